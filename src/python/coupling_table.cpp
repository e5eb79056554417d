// qorn.CouplingTable (qorn/coupling_table.hpp): the pairs with their
// couplings, the value the crystal stage makes and the tight-binding stage
// takes, and its JSON, the file qorn-crystal --json writes.
#include <optional>
#include <string>

#include <pybind11/stl.h>

#include "python/values.h"
#include "qorn/coupling_table.hpp"

namespace qorn::python {

void add_coupling_table(py::module_& module) {
  py::class_<PairCoupling> coupling(module, "PairCoupling",
                                    "The couplings of one orbital between the molecules of a pair: S, S_classic "
                                    "(dimensionless), t, J, t_eff (eV); None where a file gives none.");
  coupling.def_readonly("S", &PairCoupling::S)
      .def_readonly("S_classic", &PairCoupling::S_classic)
      .def_readonly("t", &PairCoupling::t)
      .def_readonly("J", &PairCoupling::J)
      .def_readonly("t_eff", &PairCoupling::t_eff)
      .def_readonly("sigma_eV", &PairCoupling::sigma_ev, "thermal fluctuation of t_eff (eV), with the disorder")
      .def_readonly("hbar_omega_meV", &PairCoupling::hbar_omega_mev,
                    "energy of the vibrations that drive it (meV), with the disorder");
  comparable(coupling);

  py::class_<CouplingTableMolecule> molecule(module, "CouplingTableMolecule", "A molecule of the table.");
  molecule.def_readonly("formula", &CouplingTableMolecule::formula)
      .def_property_readonly(
          "centroid",
          [](py::object self) { return triple_view(self.cast<const CouplingTableMolecule&>().centroid.data(), self); },
          "fractional")
      .def_readonly("symmetry", &CouplingTableMolecule::symmetry, "the operation that makes it")
      .def_readonly("prototype", &CouplingTableMolecule::prototype)
      .def_readonly("atoms", &CouplingTableMolecule::atoms, "number of atoms")
      .def_readonly("orbital_energies", &CouplingTableMolecule::orbital_energies, "eV, by orbital name")
      .def_readonly("line", &CouplingTableMolecule::line, "where it starts in the file read, else 0");
  comparable(molecule);

  py::class_<CouplingTableClass> pair_class(module, "CouplingTableClass", "A class of symmetry-equivalent pairs.");
  pair_class.def_readonly("label", &CouplingTableClass::label)
      .def_readonly("multiplicity", &CouplingTableClass::multiplicity, "members per unit cell")
      .def_readonly("distance", &CouplingTableClass::distance, "centroids, Å")
      .def_readonly("contact", &CouplingTableClass::contact, "closest atoms, Å")
      .def_readonly("operation", &CouplingTableClass::operation, "carries A onto B; None for different molecules");
  comparable(pair_class);

  py::class_<CouplingTablePair> pair(module, "CouplingTablePair",
                                     "Pair a -> b: molecule b moved by `translation` next to molecule a.");
  pair.def_readonly("a", &CouplingTablePair::a)
      .def_readonly("b", &CouplingTablePair::b)
      .def_readonly("translation", &CouplingTablePair::translation, "the cell of b")
      .def_readonly("pair_class", &CouplingTablePair::pair_class, "class label")
      .def_readonly("distance", &CouplingTablePair::distance, "centroids, Å")
      .def_readonly("contact", &CouplingTablePair::contact, "closest atoms, Å")
      .def_readonly("orbitals", &CouplingTablePair::orbitals, "PairCoupling by orbital name")
      .def_readonly("line", &CouplingTablePair::line, "where it starts in the file read, else 0");
  comparable(pair);

  py::class_<CouplingTableOrigin> origin(module, "CouplingTableOrigin",
                                         "What a table says of the crystal it came from.");
  origin.def_readonly("data_block", &CouplingTableOrigin::data_block)
      .def_readonly("cell", &CouplingTableOrigin::cell)
      .def_readonly("z_prime", &CouplingTableOrigin::z_prime)
      .def_readonly("cutoff_angstrom", &CouplingTableOrigin::cutoff_angstrom, "closest contact of a pair, Å")
      .def_readonly("classic_energy", &CouplingTableOrigin::classic_energy, "eV, E of t = E S")
      .def_readonly("model", &CouplingTableOrigin::model, "the coupling model")
      .def_readonly("occupied_scale", &CouplingTableOrigin::occupied_scale, "the model's factor on t_eff of HOMO-n")
      .def_readonly("virtual_scale", &CouplingTableOrigin::virtual_scale, "the model's factor on t_eff of LUMO+n")
      .def_readonly("warnings", &CouplingTableOrigin::warnings)
      .def_readonly("disorder_temperature_K", &CouplingTableOrigin::disorder_temperature_kelvin,
                    "the temperature of the dynamic disorder the table carries, else None");
  comparable(origin);

  py::class_<CouplingTable> table(module, "CouplingTable",
                                  "The neighbouring molecule pairs of a crystal with their overlaps and transfer "
                                  "integrals.  Lattice rows in Å, centroids fractional, energies in eV.  Equal "
                                  "tables (==) also start at the same lines of their files.");
  table.def_readonly("source", &CouplingTable::source, "file or structure name, for diagnostics")
      .def_readonly("origin", &CouplingTable::origin)
      .def_property_readonly(
          "lattice", [](py::object self) { return view(self.cast<const CouplingTable&>().lattice.vectors[0].data(), {3, 3}, self); },
          "rows a1, a2, a3 (Å)")
      .def_readonly("molecules", &CouplingTable::molecules)
      .def_readonly("classes", &CouplingTable::classes)
      .def_readonly("pairs", &CouplingTable::pairs)
      .def_readonly("units", &CouplingTable::units)
      .def("to_json", &coupling_table_json, "the JSON text (as qorn-crystal --json writes it)")
      .def("__repr__", [](const CouplingTable& t) {
        return "<qorn.CouplingTable " + t.source + ": " + std::to_string(t.molecules.size()) + " molecules, " +
               std::to_string(t.pairs.size()) + " pairs>";
      });
  comparable(table);

  module.def("parse_coupling_table", &parse_coupling_table, py::arg("text"), py::arg("source"),
             "the table from its JSON text; `source` names it in diagnostics");
  module.def(
      "read_coupling_table",
      [](const std::string& path) {
        py::gil_scoped_release unlocked;
        return read_coupling_table(path);
      },
      py::arg("path"), "the table from a JSON file (qorn-crystal --json)");
  module.def("coupling_table_json", &coupling_table_json, py::arg("table"),
             "the JSON text of a table, which parse_coupling_table reads back into an equal one");
  module.def("coupling_table_units", &coupling_table_units, "the units every table the toolkit writes states");
}

}  // namespace qorn::python
