// The pairs stage (qorn/pair_table.hpp, qorn/pair_couplings.hpp): the
// neighbouring molecule pairs of a crystal in symmetry classes, the
// frontier orbitals of its molecules and the couplings of each pair.
#include <optional>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "python/values.h"
#include "qorn/coupling_model.hpp"
#include "qorn/pair_couplings.hpp"
#include "qorn/pair_table.hpp"

namespace qorn::python {

void add_pairs(py::module_& module) {
  const PairOptions pair_defaults;
  py::class_<PairOptions>(module, "PairOptions", "Options of find_pairs; the defaults are the library's.")
      .def(py::init([](double cutoff) { return PairOptions{cutoff}; }), py::arg("cutoff_angstrom") = pair_defaults.cutoff_angstrom)
      .def_readonly("cutoff_angstrom", &PairOptions::cutoff_angstrom, "closest atom-atom contact of a pair (Å)")
      .def("__repr__", [](const PairOptions& o) { return "<qorn.PairOptions cutoff " + std::to_string(o.cutoff_angstrom) + " Å>"; });

  py::class_<MoleculePair> pair(module, "MoleculePair",
                                "Molecule a of the reference cell and molecule b placed in the cell `translation`.");
  pair.def_readonly("a", &MoleculePair::a)
      .def_readonly("b", &MoleculePair::b)
      .def_readonly("translation", &MoleculePair::translation, "cell of b")
      .def_readonly("pair_class", &MoleculePair::pair_class, "index into PairTable.classes")
      .def_readonly("distance", &MoleculePair::distance, "between centroids (Å)")
      .def_readonly("contact", &MoleculePair::contact, "closest atom-atom distance (Å)")
      .def("__repr__", [](const MoleculePair& p) {
        return "<qorn.MoleculePair " + std::to_string(p.a) + " -> " + std::to_string(p.b) + " (" +
               std::to_string(p.translation[0]) + " " + std::to_string(p.translation[1]) + " " +
               std::to_string(p.translation[2]) + "), class " + std::to_string(p.pair_class) + ">";
      });
  comparable(pair);

  py::class_<PairClass> pair_class(module, "PairClass", "A class of symmetry-equivalent pairs.");
  pair_class.def_readonly("label", &PairClass::label, "D1, D2, ... by centroid distance")
      .def_readonly("representative", &PairClass::representative, "index into PairTable.pairs of its first member")
      .def_readonly("multiplicity", &PairClass::multiplicity, "members per unit cell")
      .def_readonly("distance", &PairClass::distance, "Å")
      .def_readonly("contact", &PairClass::contact, "Å")
      .def_readonly("operation", &PairClass::operation, "the operation carrying A onto B, -1 for different molecules")
      .def_readonly("operation_translation", &PairClass::operation_translation)
      .def("__repr__", [](const PairClass& c) {
        return "<qorn.PairClass " + c.label + " x" + std::to_string(c.multiplicity) + ", " + std::to_string(c.distance) +
               " Å>";
      });
  comparable(pair_class);

  py::class_<PairTable> table(module, "PairTable", "The neighbouring pairs of a crystal, class by class.");
  table.def_readonly("cutoff_angstrom", &PairTable::cutoff_angstrom, "closest atom-atom contact of a pair (Å)")
      .def_readonly("classes", &PairTable::classes)
      .def_readonly("pairs", &PairTable::pairs)
      .def("__repr__", [](const PairTable& t) {
        return "<qorn.PairTable " + std::to_string(t.pairs.size()) + " pairs in " + std::to_string(t.classes.size()) +
               " classes>";
      });
  comparable(table);
  module.def(
      "find_pairs",
      [](const MolecularCrystal& crystal, std::optional<PairOptions> options) {
        py::gil_scoped_release unlocked;
        return find_pairs(crystal, options.value_or(PairOptions{}));
      },
      py::arg("crystal"), py::arg("options") = py::none(),
      "every pair of molecules with a contact within the cut-off; options default to PairOptions()");

  const CouplingOptions coupling_defaults;
  py::class_<CouplingOptions>(module, "CouplingOptions",
                              "Options of the pair couplings; the defaults are the library's.")
      .def(py::init([](std::vector<std::string> orbitals, double classic_energy, const EhtOptions& eht,
                       std::string model, double inter_k, double occupied_scale, double virtual_scale,
                       std::optional<EhtParameters> coupling_parameters) {
             return CouplingOptions{std::move(orbitals), classic_energy,  eht,
                                    std::move(model),    inter_k,         occupied_scale,
                                    virtual_scale,       std::move(coupling_parameters)};
           }),
           py::arg("orbitals") = coupling_defaults.orbitals, py::arg("classic_energy") = coupling_defaults.classic_energy,
           py::arg("eht") = coupling_defaults.eht, py::arg("model") = coupling_defaults.model,
           py::arg("inter_k") = coupling_defaults.inter_k,
           py::arg("occupied_scale") = coupling_defaults.occupied_scale,
           py::arg("virtual_scale") = coupling_defaults.virtual_scale, py::arg("coupling_parameters") = py::none())
      .def_readonly("orbitals", &CouplingOptions::orbitals, "HOMO, LUMO, HOMO-n, LUMO+n")
      .def_readonly("classic_energy", &CouplingOptions::classic_energy, "E of t = E S (eV)")
      .def_readonly("eht", &CouplingOptions::eht, "EhtOptions of the molecules' orbitals")
      .def_readonly("model", &CouplingOptions::model, "the coupling model the table names")
      .def_readonly("inter_k", &CouplingOptions::inter_k, "Wolfsberg-Helmholz K between the molecules of a pair")
      .def_readonly("occupied_scale", &CouplingOptions::occupied_scale, "factor on t_eff of HOMO-n")
      .def_readonly("virtual_scale", &CouplingOptions::virtual_scale, "factor on t_eff of LUMO+n")
      .def_readonly("coupling_parameters", &CouplingOptions::coupling_parameters,
                    "EhtParameters of the basis and H_ii between molecules; None: the orbitals' own");

  py::class_<CouplingModel>(module, "CouplingModel",
                            "A coupling model (coupling_model): its name, the source of its table, the EHT "
                            "parameters of each molecule's MOs, those of the basis between molecules (None: the "
                            "same), the Wolfsberg-Helmholz K between molecules and the factors on t_eff per orbital "
                            "kind.")
      .def_readonly("name", &CouplingModel::name)
      .def_readonly("source", &CouplingModel::source)
      .def_readonly("parameters", &CouplingModel::parameters)
      .def_readonly("coupling_parameters", &CouplingModel::coupling_parameters,
                    "EhtParameters of the basis and H_ii between molecules; None: the MOs' own")
      .def_readonly("inter_k", &CouplingModel::inter_k)
      .def_readonly("occupied_scale", &CouplingModel::occupied_scale, "factor on t_eff of HOMO-n")
      .def_readonly("virtual_scale", &CouplingModel::virtual_scale, "factor on t_eff of LUMO+n")
      .def("__repr__", [](const CouplingModel& m) { return "<qorn.CouplingModel " + m.name + ">"; });
  module.def("coupling_model", &coupling_model, py::arg("name"), "a built-in coupling model: \"eht\" or \"calibrated\"");
  module.def("parse_coupling_model", &parse_coupling_model, py::arg("text"), py::arg("source"),
             "the model of a model file's text (its shells over the standard table); source names it in errors");
  module.def("coupling_model_names", &coupling_model_names, "the names of the built-in coupling models");
  module.def("default_coupling_model", &default_coupling_model, "the model the tools use unless told otherwise");
  module.def(
      "coupling_options", [](const CouplingModel& model, std::optional<CouplingOptions> options) {
        return coupling_options(model, options.value_or(CouplingOptions{}));
      },
      py::arg("model"), py::arg("options") = py::none(),
      "the options computing under the model (its name, K between molecules, factors and coupling basis); its "
      "parameters go to crystal_orbitals");
  module.def(
      "coupling_orbitals", &coupling_orbitals, py::arg("eht"), py::arg("mos"), py::arg("parameters"),
      "the orbitals mos of a molecule's EhtResult carried over to the coupling basis of parameters: its basis, "
      "H_ii and the coefficients renormalised there");

  py::class_<MoleculeOrbitals>(module, "MoleculeOrbitals", "The selected orbitals of one molecule of the cell.")
      .def_readonly("basis", &MoleculeOrbitals::basis)
      .def_property_readonly(
          "hii", [](py::object self) { return vector_view(self.cast<const MoleculeOrbitals&>().hii, self); }, "eV")
      .def_readonly("mos", &MoleculeOrbitals::mos, "one row per orbital name, in the order asked");

  py::class_<CrystalOrbitals>(module, "CrystalOrbitals",
                              "The EHT of each prototype and its orbitals placed on every molecule of the cell.")
      .def_readonly("names", &CrystalOrbitals::names)
      .def_property_readonly(
          "prototypes",
          [](py::object self) {
            py::list list;
            for (const EhtResult& r : self.cast<const CrystalOrbitals&>().prototypes) list.append(reference(r, self));
            return list;
          },
          "one EhtResult per symmetry-distinct molecule")
      .def_property_readonly(
          "molecules",
          [](py::object self) {
            py::list list;
            for (const MoleculeOrbitals& m : self.cast<const CrystalOrbitals&>().molecules)
              list.append(reference(m, self));
            return list;
          },
          "MoleculeOrbitals per molecule of the cell");
  module.def(
      "crystal_orbitals",
      [](const MolecularCrystal& crystal, std::optional<EhtParameters> parameters, std::optional<CouplingOptions> options) {
        py::gil_scoped_release unlocked;
        return crystal_orbitals(crystal, parameters ? *parameters : default_eht_parameters(),
                                options.value_or(CouplingOptions{}));
      },
      py::arg("crystal"), py::arg("parameters") = py::none(), py::arg("options") = py::none(),
      "runs the EHT on each prototype and places its orbitals on every copy");

  py::class_<OrbitalCoupling> coupling(module, "OrbitalCoupling",
                                       "Couplings of one orbital between the molecules of a pair: S, S_classic "
                                       "(dimensionless), t, J, t_eff (eV).");
  coupling.def_readonly("S", &OrbitalCoupling::S)
      .def_readonly("S_classic", &OrbitalCoupling::S_classic)
      .def_readonly("t", &OrbitalCoupling::t)
      .def_readonly("J", &OrbitalCoupling::J)
      .def_readonly("t_eff", &OrbitalCoupling::t_eff)
      .def("__repr__", [](const OrbitalCoupling& c) {
        return "<qorn.OrbitalCoupling S " + std::to_string(c.S) + ", t_eff " + std::to_string(c.t_eff) + " eV>";
      });
  comparable(coupling);
  module.def(
      "pair_coupling",
      [](const MolecularCrystal& crystal, const CrystalOrbitals& orbitals, const MoleculePair& pair,
         std::optional<CouplingOptions> options) {
        py::gil_scoped_release unlocked;
        return pair_coupling(crystal, orbitals, pair, options.value_or(CouplingOptions{}));
      },
      py::arg("crystal"), py::arg("orbitals"), py::arg("pair"), py::arg("options") = py::none(),
      "couplings of one pair for every orbital name, in the order of the names");
  module.def(
      "coupling_table",
      [](const Crystal& crystal, const MolecularCrystal& molecules, const PairTable& table,
         const CrystalOrbitals& orbitals, const std::vector<std::vector<OrbitalCoupling>>& couplings,
         std::optional<CouplingOptions> options) {
        return coupling_table(crystal, molecules, table, orbitals, couplings, options.value_or(CouplingOptions{}));
      },
      py::arg("crystal"), py::arg("molecules"), py::arg("table"), py::arg("orbitals"), py::arg("couplings"),
      py::arg("options") = py::none(),
      "the CouplingTable of the pairs with their couplings (couplings[p] for pair p)");
}

}  // namespace qorn::python
