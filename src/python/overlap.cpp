// The overlap engine (qorn/overlap.hpp): single Slater pairs, basis
// overlap matrices and MO overlaps between two molecules, B placed at +t
// (Å).  Results in single precision, as the engine computes them.
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "python/values.h"
#include "qorn/overlap.hpp"

namespace qorn::python {

namespace {

OverlapOptions options_or_default(const std::optional<OverlapOptions>& options) { return options.value_or(OverlapOptions{}); }

}  // namespace

void add_overlap(py::module_& module) {
  module.attr("CLASSIC_CUTOFF_BOHR") = kClassicCutoffBohr;
  module.attr("NO_CUTOFF") = kNoCutoff;

  py::class_<OverlapOptions>(module, "OverlapOptions", "Options of the overlap engine.")
      .def(py::init([](float cutoff_bohr) { return OverlapOptions{cutoff_bohr}; }),
           py::arg("cutoff_bohr") = OverlapOptions{}.cutoff_bohr)
      .def_readonly("cutoff_bohr", &OverlapOptions::cutoff_bohr,
                    "atom pairs farther apart (bohr) count as not overlapping; CLASSIC_CUTOFF_BOHR is the "
                    "classic program's 10 bohr, NO_CUTOFF (the default) none")
      .def("__repr__", [](const OverlapOptions& o) {
        return "<qorn.OverlapOptions cutoff_bohr " + std::to_string(o.cutoff_bohr) + ">";
      });

  py::class_<SlaterFunction>(module, "SlaterFunction",
                             "One normalised real Slater orbital: n, l, m (as in Shell) and zeta (1/bohr).")
      .def(py::init([](int n, int l, int m, double zeta) { return SlaterFunction{n, l, m, zeta}; }),
           py::arg("n") = SlaterFunction{}.n, py::arg("l") = SlaterFunction{}.l, py::arg("m") = SlaterFunction{}.m,
           py::arg("zeta") = SlaterFunction{}.zeta)
      .def_readonly("n", &SlaterFunction::n)
      .def_readonly("l", &SlaterFunction::l)
      .def_readonly("m", &SlaterFunction::m)
      .def_readonly("zeta", &SlaterFunction::zeta, "1/bohr");

  py::class_<PairOverlap>(module, "PairOverlap",
                          "<a|b> of two Slater orbitals, or why the engine could not evaluate it.")
      .def_readonly("value", &PairOverlap::value)
      .def_readonly("evaluated", &PairOverlap::evaluated)
      .def_property_readonly(
          "reason", [](const PairOverlap& p) -> std::optional<std::string> {
            if (p.evaluated) return std::nullopt;
            return describe(p.reason);
          },
          "None when evaluated")
      .def("__float__", [](const PairOverlap& p) { return p.value; })
      .def("__repr__", [](const PairOverlap& p) {
        return p.evaluated ? "<qorn.PairOverlap " + std::to_string(p.value) + ">"
                           : std::string("<qorn.PairOverlap not evaluated: ") + describe(p.reason) + ">";
      });

  py::class_<RejectedPair>(module, "RejectedPair",
                           "A pair of functions (from 0 in their bases) the engine could not evaluate; it "
                           "contributes nothing.")
      .def_readonly("function_a", &RejectedPair::function_a)
      .def_readonly("function_b", &RejectedPair::function_b)
      .def_property_readonly("reason", [](const RejectedPair& r) { return std::string(describe(r.reason)); })
      .def("__repr__", [](const RejectedPair& r) {
        return "<qorn.RejectedPair " + std::to_string(r.function_a) + ", " + std::to_string(r.function_b) + ": " +
               describe(r.reason) + ">";
      });

  py::class_<BasisOverlap>(module, "BasisOverlap", "Overlaps of the functions of A with those of B.")
      .def_property_readonly(
          "S", [](py::object self) { return matrix_view(self.cast<const BasisOverlap&>().S, self); },
          "functions of A x functions of B, float32")
      .def_readonly("rejected", &BasisOverlap::rejected, "pairs not evaluated, in evaluation order");

  py::class_<MoOverlapResult>(module, "MoOverlapResult", "Overlaps of the MOs of A with those of B.")
      .def_property_readonly(
          "S", [](py::object self) { return matrix_view(self.cast<const MoOverlapResult&>().S, self); },
          "MOs of A x MOs of B, float32")
      .def_readonly("rejected", &MoOverlapResult::rejected, "pairs not evaluated, in evaluation order");

  module.def(
      "slater_overlap",
      [](const SlaterFunction& a, const Vec3& ra, const SlaterFunction& b, const Vec3& rb) {
        return slater_overlap(a, ra, b, rb);
      },
      py::arg("a"), py::arg("ra"), py::arg("b"), py::arg("rb"),
      "<a|b> of two normalised real Slater orbitals centred at ra and rb (Å)");

  module.def(
      "overlap_matrix",
      [](const Molecule& molecule_a, const Basis& basis_a, const Molecule& molecule_b, const Basis& basis_b,
         const Vec3& t, const std::optional<OverlapOptions>& options) {
        py::gil_scoped_release unlocked;
        return overlap_matrix(molecule_a, basis_a, molecule_b, basis_b, t, options_or_default(options));
      },
      py::arg("molecule_a"), py::arg("basis_a"), py::arg("molecule_b"), py::arg("basis_b"), py::arg("t") = Vec3{},
      py::arg("options") = py::none(),
      "S(i, j) = <i of A | j of B placed at +t (Å)>, summed over the functions' exponent terms");
  module.def(
      "overlap_matrix",
      [](const Molecule& molecule, const Basis& basis, const std::optional<OverlapOptions>& options) {
        py::gil_scoped_release unlocked;
        return overlap_matrix(molecule, basis, options_or_default(options));
      },
      py::arg("molecule"), py::arg("basis"), py::arg("options") = py::none(),
      "the overlap matrix of a basis with itself");

  module.def(
      "atom_distances_bohr",
      [](const Molecule& molecule_a, const Molecule& molecule_b, const Vec3& t) {
        Matrix<float> d;
        {
          py::gil_scoped_release unlocked;
          d = atom_distances_bohr(molecule_a, molecule_b, t);
        }
        return owned_array(std::move(d));
      },
      py::arg("molecule_a"), py::arg("molecule_b"), py::arg("t") = Vec3{},
      "distance (bohr, float32) of every atom of A to every atom of B placed at +t (Å), as the engine "
      "measures it against OverlapOptions.cutoff_bohr");

  module.def(
      "mo_overlap",
      [](const Molecule& molecule_a, const Basis& basis_a, const MoSet& mos_a, const Molecule& molecule_b,
         const Basis& basis_b, const MoSet& mos_b, const Vec3& t, const std::optional<OverlapOptions>& options) {
        py::gil_scoped_release unlocked;
        return mo_overlap(molecule_a, basis_a, mos_a, molecule_b, basis_b, mos_b, t, options_or_default(options));
      },
      py::arg("molecule_a"), py::arg("basis_a"), py::arg("mos_a"), py::arg("molecule_b"), py::arg("basis_b"),
      py::arg("mos_b"), py::arg("t") = Vec3{}, py::arg("options") = py::none(),
      "S(i, j) = <MO i of A | MO j of B placed at +t (Å)> = sum C_A(i, a) C_B(j, b) s(a, b)");
}

}  // namespace qorn::python
