// qorn.Basis and its parts (qorn/basis.hpp), and qorn.MoSet
// (qorn/mo_set.hpp): Slater-type shells on the atoms of a molecule, and
// orbitals over such a basis.
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "python/values.h"
#include "qorn/basis.hpp"
#include "qorn/mo_set.hpp"

namespace qorn::python {

namespace {

// Indexed by l: 0 is s, 1 is p, 2 is d. Raising kMaxAngularMomentum above 2 needs more letters
// here, or shell_text() would read past them.
const char* const kAngularNames = "spd";

// Text for the repr: a 2p shell on atom 0 with one term of zeta 1.625 and weight 1 reads "atom 0
// 2p 1.000000*exp(-1.625000 r)".
std::string shell_text(const Shell& s) {
  std::string text = "atom " + std::to_string(s.atom) + " " + std::to_string(s.n);
  // A Shell can be made with any l, so the index is checked first. Values outside the table are
  // written as numbers: n = 4 and l = 3 give "4l3".
  text += (s.l >= 0 && s.l <= kMaxAngularMomentum) ? std::string(1, kAngularNames[s.l]) : "l" + std::to_string(s.l);
  for (const ExponentTerm& t : s.terms) text += " " + std::to_string(t.weight) + "*exp(-" + std::to_string(t.zeta) + " r)";
  return text;
}

// Constructor of MoSet from Python. It takes the levels by value so that they can be moved into
// the result.
MoSet mo_set_of(std::vector<double> levels, const DoubleArray& coefficients) {
  Matrix<double> c = matrix_of(coefficients, "MoSet coefficients");
  // Row i belongs to level i, so the counts must agree: 3 levels with 2 rows are refused. The
  // number of columns is not compared with anything, as no basis is at hand here.
  if (c.rows != levels.size())
    throw InputError("MoSet: expected one row of coefficients per level, found " + std::to_string(levels.size()) +
                     " levels and " + std::to_string(c.rows) + " rows");
  return MoSet{std::move(levels), std::move(c)};
}

}  // namespace

// Registers the types from the inside out, term, shell, function, basis, so that a signature finds
// the Python names of the types it mentions.
void add_basis(py::module_& module) {
  module.attr("MAX_PRINCIPAL_QUANTUM_NUMBER") = kMaxPrincipalQuantumNumber;
  module.attr("MAX_ANGULAR_MOMENTUM") = kMaxAngularMomentum;

  py::class_<ExponentTerm> term(module, "ExponentTerm",
                                "One exponent of a Slater function: zeta (1/bohr) and its weight.  A float "
                                "stands for ExponentTerm(zeta) wherever a term is expected.");
  // The default weight is read from a default-made ExponentTerm, so Python and C++ share one
  // value. Having a default is also what makes the conversion from a float below possible.
  term.def(py::init([](double zeta, double weight) { return ExponentTerm{zeta, weight}; }), py::arg("zeta"),
           py::arg("weight") = ExponentTerm{}.weight)
      .def_readonly("zeta", &ExponentTerm::zeta, "1/bohr")
      .def_readonly("weight", &ExponentTerm::weight)
      .def("__repr__", [](const ExponentTerm& t) {
        return "<qorn.ExponentTerm zeta " + std::to_string(t.zeta) + "/bohr, weight " + std::to_string(t.weight) + ">";
      });
  // The class object has a name of its own so that it can be passed on here after its members are
  // defined; the other classes do the same.
  comparable(term);
  // pybind11 converts by calling ExponentTerm with the float alone, so Shell(0, 2, 1, [1.625])
  // works with the default weight.
  py::implicitly_convertible<double, ExponentTerm>();

  py::class_<Shell> shell(module, "Shell",
                          "A shell (n, l) of real Slater functions on one atom: its 2l + 1 functions in ascending "
                          "m (p: p_y, p_z, p_x; d: d_xy, d_yz, d_z2, d_xz, d_x2-y2), each the weighted sum of "
                          "normalised Slater orbitals of its terms.");
  shell
      .def(py::init([](int atom, int n, int l, std::vector<ExponentTerm> terms) {
             // Stores the numbers without checking them; evaluable_shell() tells whether the
             // overlap engine can use the shell.
             return Shell{atom, n, l, std::move(terms)};
           }),
           py::arg("atom"), py::arg("n"), py::arg("l"), py::arg("terms"))
      .def_readonly("atom", &Shell::atom, "index (from 0) of the molecule's atom")
      .def_readonly("n", &Shell::n)
      .def_readonly("l", &Shell::l)
      .def_readonly("terms", &Shell::terms)
      .def("function_count", &Shell::function_count)
      .def("__repr__", [](const Shell& s) { return "<qorn.Shell " + shell_text(s) + ">"; });
  comparable(shell);
  // A test to call before an overlap, since the constructor also accepts shells outside these
  // limits.
  module.def("evaluable_shell", &evaluable_shell, py::arg("shell"),
             "whether the overlap engine evaluates the shell: l in 0..2, l < n <= 6, exponents above 0");

  // Without a constructor: Python gets these from basis_functions().
  py::class_<BasisFunction> function(module, "BasisFunction", "One function of a basis: its shell, atom, n, l, m.");
  function.def_readonly("shell", &BasisFunction::shell)
      .def_readonly("atom", &BasisFunction::atom)
      .def_readonly("n", &BasisFunction::n)
      .def_readonly("l", &BasisFunction::l)
      .def_readonly("m", &BasisFunction::m)
      .def("__repr__", [](const BasisFunction& f) {
        return "<qorn.BasisFunction atom " + std::to_string(f.atom) + " n " + std::to_string(f.n) + " l " +
               std::to_string(f.l) + " m " + std::to_string(f.m) + ">";
      });
  comparable(function);

  py::class_<Basis> basis(module, "Basis",
                          "Slater-type shells on the atoms of a molecule; functions are numbered shell by shell.");
  // The list of shells is moved in as given, and its order fixes the numbering of the functions.
  basis.def(py::init([](std::vector<Shell> shells) { return Basis{std::move(shells)}; }), py::arg("shells"))
      .def_readonly("shells", &Basis::shells)
      .def("size", &Basis::size, "number of functions")
      .def("__len__", &Basis::size)
      .def("__repr__", [](const Basis& b) {
        // Shows both counts, as they differ: one s and one p shell are 2 shells but 1 + 3 = 4
        // functions.
        return "<qorn.Basis of " + std::to_string(b.shells.size()) + " shells, " + std::to_string(b.size()) +
               " functions>";
      });
  comparable(basis);
  module.def("basis_functions", &basis_functions, py::arg("basis"), "every function of the basis, in basis order");

  py::class_<MoSet> mos(module, "MoSet",
                        "Molecular orbitals over a basis: levels (eV) and coefficients, row i MO i over the basis "
                        "functions.");
  // Goes through mo_set_of(), so a MoSet made in Python has as many rows as levels. The arrays
  // below are views with `self` as owner, which keeps the orbitals alive while an array is in use.
  mos.def(py::init(&mo_set_of), py::arg("levels"), py::arg("coefficients"))
      .def_property_readonly(
          "levels", [](py::object self) { return vector_view(self.cast<const MoSet&>().levels, self); }, "eV")
      .def_property_readonly(
          "coefficients",
          [](py::object self) { return matrix_view(self.cast<const MoSet&>().coefficients, self); },
          "MOs x basis functions")
      .def("__len__", [](const MoSet& m) { return m.levels.size(); })
      .def("__repr__", [](const MoSet& m) {
        return "<qorn.MoSet of " + std::to_string(m.levels.size()) + " orbitals over " +
               std::to_string(m.coefficients.cols) + " functions>";
      });
  comparable(mos);
}

}  // namespace qorn::python
