// qorn.Atom and qorn.Molecule (qorn/molecule.hpp): element symbols and
// Cartesian positions in Å; the XYZ reader (qorn/structure.hpp) and the
// hartree in eV (qorn/units.hpp).
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "python/values.h"
#include "qorn/molecule.hpp"
#include "qorn/structure.hpp"
#include "qorn/units.hpp"

namespace qorn::python {

namespace {

Molecule molecule_of(const std::vector<std::string>& symbols, const DoubleArray& positions) {
  const std::vector<Vec3> rows = rows_of_three(positions, "Molecule positions");
  if (rows.size() != symbols.size())
    throw InputError("Molecule: expected one position (x, y, z in Å) per atom symbol, found " +
                     std::to_string(symbols.size()) + " symbols and " + std::to_string(rows.size()) + " positions");
  Molecule molecule;
  for (std::size_t a = 0; a < symbols.size(); ++a) molecule.atoms.push_back({symbols[a], rows[a]});
  return molecule;
}

std::string atom_text(const Atom& a) {
  return a.element + " (" + std::to_string(a.position[0]) + ", " + std::to_string(a.position[1]) + ", " +
         std::to_string(a.position[2]) + ")";
}

}  // namespace

void add_molecule(py::module_& module) {
  py::class_<Atom> atom(module, "Atom", "An atom: element symbol and Cartesian position (Å).");
  atom.def(py::init([](std::string element, const Vec3& position) { return Atom{std::move(element), position}; }),
           py::arg("element"), py::arg("position"))
      .def_readonly("element", &Atom::element, "symbol as written (\"C\", \"H\")")
      .def_property_readonly(
          "position", [](py::object self) { return triple_view(self.cast<const Atom&>().position.data(), self); },
          "x, y, z (Å)")
      .def("__repr__", [](const Atom& a) { return "<qorn.Atom " + atom_text(a) + ">"; });
  comparable(atom);

  py::class_<Molecule> molecule(module, "Molecule",
                                "A molecule: atoms with element symbols and Cartesian positions (Å).  From an "
                                "ase.Atoms: Molecule(atoms.get_chemical_symbols(), atoms.positions).");
  molecule.def(py::init(&molecule_of), py::arg("symbols"), py::arg("positions"),
               "symbols: element symbols; positions: n x 3 (Å), one row per symbol")
      .def(py::init([](std::vector<Atom> atoms) { return Molecule{std::move(atoms)}; }), py::arg("atoms"))
      .def_property_readonly(
          "atoms",
          [](py::object self) {
            py::list atoms;
            for (const Atom& a : self.cast<const Molecule&>().atoms)
              atoms.append(py::cast(&a, py::return_value_policy::reference_internal, self));
            return atoms;
          },
          "the atoms in order (views into the molecule)")
      .def_property_readonly(
          "symbols",
          [](const Molecule& m) {
            std::vector<std::string> symbols;
            for (const Atom& a : m.atoms) symbols.push_back(a.element);
            return symbols;
          },
          "element symbols in order")
      .def_property_readonly(
          "positions",
          [](py::object self) {
            // Each Atom holds its position: a strided view over the atoms.
            const std::vector<Atom>& atoms = self.cast<const Molecule&>().atoms;
            const double* first = atoms.empty() ? nullptr : atoms.front().position.data();
            return view(first, {static_cast<py::ssize_t>(atoms.size()), 3},
                        {static_cast<py::ssize_t>(sizeof(Atom)), static_cast<py::ssize_t>(sizeof(double))}, self);
          },
          "n x 3 Cartesian positions (Å)")
      .def("__len__", [](const Molecule& m) { return m.atoms.size(); })
      .def("__repr__", [](const Molecule& m) {
        std::string text = "<qorn.Molecule of " + std::to_string(m.atoms.size()) + " atoms";
        for (std::size_t a = 0; a < m.atoms.size() && a < 3; ++a) text += (a ? ", " : ": ") + atom_text(m.atoms[a]);
        return text + (m.atoms.size() > 3 ? ", ...>" : ">");
      });
  comparable(molecule);
  module.def("translated", &translated, py::arg("molecule"), py::arg("t"), "the molecule shifted by t (Å)");

  py::class_<XyzMolecule>(module, "XyzMolecule", "A molecule read from an XYZ file.")
      .def_readonly("file", &XyzMolecule::file, "the file as named")
      .def_readonly("comment", &XyzMolecule::comment, "line 2")
      .def_readonly("molecule", &XyzMolecule::molecule, "symbols in their usual case, positions in Å")
      .def_readonly("lines", &XyzMolecule::lines, "the line (1-based) of each atom")
      .def("__repr__", [](const XyzMolecule& x) {
        return "<qorn.XyzMolecule " + x.file + ": " + std::to_string(x.molecule.atoms.size()) + " atoms>";
      });
  module.def("read_xyz", &read_xyz, py::arg("path"),
             "an XYZ file (count, comment, then 'symbol x y z' in Å); a bad line raises ValueError naming the "
             "file and the line");
  module.def("parse_xyz", &parse_xyz, py::arg("text"), py::arg("file"),
             "the same from the text, `file` naming it in errors");
  module.attr("HARTREE_IN_EV") = kHartreeInEV;
}

}  // namespace qorn::python
