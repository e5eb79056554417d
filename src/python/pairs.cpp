// The pairs stage (qorn/pair_table.hpp) and the couplings stage
// (qorn/coupling_model.hpp, qorn/dimer_coupling.hpp,
// qorn/crystal_couplings.hpp): the neighbouring molecule pairs of a crystal
// in symmetry classes, the coupling models, the orbitals of molecules, the
// dimer kernel and the couplings of each pair.
#include <optional>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "python/values.h"
#include "qorn/coupling_model.hpp"
#include "qorn/crystal_couplings.hpp"
#include "qorn/dimer_coupling.hpp"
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
  py::class_<CouplingOptions> coupling_options(module, "CouplingOptions",
                                               "What a coupling run computes, whatever the model; the defaults are "
                                               "the library's.");
  coupling_options
      .def(py::init([](std::vector<std::string> orbitals, double classic_energy, const EhtOptions& eht) {
             return CouplingOptions{std::move(orbitals), classic_energy, eht};
           }),
           py::arg("orbitals") = coupling_defaults.orbitals, py::arg("classic_energy") = coupling_defaults.classic_energy,
           py::arg("eht") = coupling_defaults.eht)
      .def_readonly("orbitals", &CouplingOptions::orbitals, "HOMO, LUMO, HOMO-n, LUMO+n")
      .def_readonly("classic_energy", &CouplingOptions::classic_energy, "E of t = E S (eV)")
      .def_readonly("eht", &CouplingOptions::eht, "EhtOptions of the molecules' orbitals (extended Hückel)");
  comparable(coupling_options);

  py::enum_<CouplingMethod>(module, "CouplingMethod", "How a coupling model computes its orbitals and matrix elements.")
      .value("extended_huckel", CouplingMethod::extended_huckel)
      .value("gfn1_xtb", CouplingMethod::gfn1_xtb)
      .value("gfn2_xtb", CouplingMethod::gfn2_xtb);

  py::class_<CouplingModel>(module, "CouplingModel",
                            "A coupling model (coupling_model): its name, the source of its table, the EHT "
                            "parameters of each molecule's MOs, those of the basis between molecules (None: the "
                            "same), the Wolfsberg-Helmholz K between molecules and the factors on t_eff per orbital "
                            "kind.")
      .def_readonly("name", &CouplingModel::name)
      .def_readonly("source", &CouplingModel::source)
      .def_readonly("method", &CouplingModel::method)
      .def_readonly("parameters", &CouplingModel::parameters)
      .def_readonly("coupling_parameters", &CouplingModel::coupling_parameters,
                    "EhtParameters of the basis and H_ii between molecules; None: the MOs' own")
      .def_readonly("inter_k", &CouplingModel::inter_k)
      .def_readonly("occupied_scale", &CouplingModel::occupied_scale, "factor on t_eff of HOMO-n")
      .def_readonly("virtual_scale", &CouplingModel::virtual_scale, "factor on t_eff of LUMO+n")
      .def_readonly("fitted_elements", &CouplingModel::fitted_elements,
                    "the elements the model was fitted on (empty: fitted on none); others take the standard table")
      .def("__repr__", [](const CouplingModel& m) { return "<qorn.CouplingModel " + m.name + ">"; });
  module.def("coupling_model", &coupling_model, py::arg("name"),
             "a built-in coupling model: \"eht\", \"calibrated\", \"gfn1-xtb\" or \"gfn2-xtb\" (with the xtb library)");
  module.def("xtb_available", &xtb_available, "whether this build computes GFN-xTB (the xtb library was found)");
  module.def("parse_coupling_model", &parse_coupling_model, py::arg("text"), py::arg("source"),
             "the model of a model file's text (its shells over the standard table); source names it in errors");
  module.def("coupling_model_names", &coupling_model_names, "the names of the built-in coupling models");
  module.def("default_coupling_model", &default_coupling_model, "the model the tools use unless told otherwise");
  module.def(
      "coupling_orbitals", &coupling_orbitals, py::arg("eht"), py::arg("mos"), py::arg("parameters"),
      "the orbitals mos of a molecule's EhtResult carried over to the coupling basis of parameters: its basis, "
      "H_ii and the coefficients renormalised there");

  py::class_<MoleculeOrbitals> orbitals(module, "MoleculeOrbitals",
                                        "The selected orbitals of one molecule: over a Slater basis with its H_ii "
                                        "(extended Hückel), or over xtb's atomic orbitals with basis and hii empty.");
  orbitals.def_readonly("basis", &MoleculeOrbitals::basis)
      .def_property_readonly(
          "hii", [](py::object self) { return vector_view(self.cast<const MoleculeOrbitals&>().hii, self); }, "eV")
      .def_readonly("mos", &MoleculeOrbitals::mos, "one row per orbital name, in the order asked")
      .def_readonly("indices", &MoleculeOrbitals::indices, "the level (0-based) each row is in its calculation")
      .def_readonly("homo", &MoleculeOrbitals::homo, "that calculation's highest occupied level (0-based)");
  comparable(orbitals);

  py::class_<PlacedOrbitals> placed(module, "PlacedOrbitals", "A molecule where it stands (Å) with its orbitals there.");
  placed.def(py::init([](Molecule molecule, MoleculeOrbitals orbitals) {
               return PlacedOrbitals{std::move(molecule), std::move(orbitals)};
             }),
             py::arg("molecule"), py::arg("orbitals"))
      .def_readonly("molecule", &PlacedOrbitals::molecule)
      .def_readonly("orbitals", &PlacedOrbitals::orbitals);
  comparable(placed);

  py::class_<RigidMotion> motion(module, "RigidMotion",
                                 "x -> R (x - pivot) + pivot + translation (Å; R Cartesian, a rotation).");
  motion
      .def(py::init([](const DoubleArray& rotation, const DoubleArray& pivot, const DoubleArray& translation) {
             RigidMotion m;
             const Eigen::Matrix3d r = matrix3_of(rotation, "RigidMotion rotation");
             for (int i = 0; i < 3; ++i)
               for (int j = 0; j < 3; ++j) m.rotation[std::size_t(i)][std::size_t(j)] = r(i, j);
             m.pivot = vec3_of(pivot, "RigidMotion pivot");
             m.translation = vec3_of(translation, "RigidMotion translation");
             return m;
           }),
           py::arg("rotation"), py::arg("pivot"), py::arg("translation"))
      .def_property_readonly(
          "rotation", [](py::object self) { return view(self.cast<const RigidMotion&>().rotation[0].data(), {3, 3}, self); })
      .def_property_readonly(
          "pivot", [](py::object self) { return triple_view(self.cast<const RigidMotion&>().pivot.data(), self); }, "Å")
      .def_property_readonly(
          "translation",
          [](py::object self) { return triple_view(self.cast<const RigidMotion&>().translation.data(), self); }, "Å");
  module.def(
      "axis_rotation", [](const DoubleArray& axis, double angle) {
        const Rotation r = axis_rotation(vec3_of(axis, "axis"), angle);
        py::array_t<double> out({3, 3});
        for (std::size_t i = 0; i < 3; ++i)
          for (std::size_t j = 0; j < 3; ++j) out.mutable_at(i, j) = r[i][j];
        return out;
      },
      py::arg("axis"), py::arg("angle_rad"), "the rotation by angle_rad about the unit axis (right-handed), 3 x 3");

  module.def(
      "molecule_orbitals",
      [](const Molecule& molecule, const CouplingModel& model, std::optional<CouplingOptions> options) {
        py::gil_scoped_release unlocked;
        return molecule_orbitals(molecule, model, options.value_or(CouplingOptions{}));
      },
      py::arg("molecule"), py::arg("model"), py::arg("options") = py::none(),
      "the orbitals of one molecule under the model (one calculation), as PlacedOrbitals");
  module.def(
      "moved_orbitals",
      [](const PlacedOrbitals& placed, const RigidMotion& motion, const CouplingModel& model) {
        py::gil_scoped_release unlocked;
        return moved_orbitals(placed, motion, model);
      },
      py::arg("placed"), py::arg("motion"), py::arg("model"),
      "the molecule and its orbitals carried by the rigid motion, with no new calculation");

  py::class_<CrystalOrbitals>(module, "CrystalOrbitals",
                              "The orbitals of each prototype placed on every molecule of the cell.")
      .def_readonly("names", &CrystalOrbitals::names)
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
      [](const MolecularCrystal& crystal, const CouplingModel& model, std::optional<CouplingOptions> options) {
        py::gil_scoped_release unlocked;
        return crystal_orbitals(crystal, model, options.value_or(CouplingOptions{}));
      },
      py::arg("crystal"), py::arg("model"), py::arg("options") = py::none(),
      "one calculation per prototype under the model, its orbitals turned onto every copy");

  py::class_<OrbitalCoupling> coupling(module, "OrbitalCoupling",
                                       "Couplings of one orbital between two molecules: S, S_classic "
                                       "(dimensionless), t, J, t_eff and the site energies e_A, e_B (eV).");
  coupling.def_readonly("S", &OrbitalCoupling::S)
      .def_readonly("S_classic", &OrbitalCoupling::S_classic)
      .def_readonly("t", &OrbitalCoupling::t)
      .def_readonly("J", &OrbitalCoupling::J)
      .def_readonly("t_eff", &OrbitalCoupling::t_eff)
      .def_readonly("e_A", &OrbitalCoupling::e_A)
      .def_readonly("e_B", &OrbitalCoupling::e_B)
      .def("__repr__", [](const OrbitalCoupling& c) {
        return "<qorn.OrbitalCoupling S " + std::to_string(c.S) + ", t_eff " + std::to_string(c.t_eff) + " eV>";
      });
  comparable(coupling);
  module.def(
      "placed_dimer_coupling",
      [](const PlacedOrbitals& a, const PlacedOrbitals& b, const CouplingModel& model,
         std::optional<CouplingOptions> options) {
        py::gil_scoped_release unlocked;
        return dimer_coupling(a, b, model, options.value_or(CouplingOptions{}));
      },
      py::arg("a"), py::arg("b"), py::arg("model"), py::arg("options") = py::none(),
      "the couplings of two placed molecules under the model, one OrbitalCoupling per orbital name");
  py::class_<DimerCouplingMatrices> matrices(
      module, "DimerCouplingMatrices",
      "Matrix elements between every orbital of A (rows) and every orbital of B (columns): S, S_classic "
      "(dimensionless) and J (eV); e_A and e_B the dimer Hamiltonian within each side over its orbitals (eV, "
      "square; extended Hückel: the diagonal of the monomer's levels).");
  matrices
      .def_property_readonly(
          "S", [](py::object self) { return matrix_view(self.cast<const DimerCouplingMatrices&>().S, self); })
      .def_property_readonly(
          "S_classic",
          [](py::object self) { return matrix_view(self.cast<const DimerCouplingMatrices&>().S_classic, self); },
          "S without the atom pairs beyond 10 bohr (extended Hückel)")
      .def_property_readonly(
          "J", [](py::object self) { return matrix_view(self.cast<const DimerCouplingMatrices&>().J, self); }, "eV")
      .def_property_readonly(
          "e_A", [](py::object self) { return matrix_view(self.cast<const DimerCouplingMatrices&>().e_A, self); },
          "eV, A's orbitals x A's")
      .def_property_readonly(
          "e_B", [](py::object self) { return matrix_view(self.cast<const DimerCouplingMatrices&>().e_B, self); },
          "eV, B's orbitals x B's")
      .def("__repr__", [](const DimerCouplingMatrices& m) {
        return "<qorn.DimerCouplingMatrices " + std::to_string(m.S.rows) + " x " + std::to_string(m.S.cols) + ">";
      });
  comparable(matrices);
  module.def(
      "dimer_coupling_matrices",
      [](const PlacedOrbitals& a, const PlacedOrbitals& b, const CouplingModel& model,
         std::optional<CouplingOptions> options) {
        py::gil_scoped_release unlocked;
        return dimer_coupling_matrices(a, b, model, options.value_or(CouplingOptions{}));
      },
      py::arg("a"), py::arg("b"), py::arg("model"), py::arg("options") = py::none(),
      "S, S_classic, J and the site-energy blocks between every orbital of a and every orbital of b under the "
      "model (one evaluation of the dimer); element (o, o) is placed_dimer_coupling's orbital o when both sides "
      "carry the same names; of the options only eht is read");
  module.def("orthogonalised_coupling", &orthogonalised_coupling, py::arg("J"), py::arg("S"), py::arg("e_A"),
             py::arg("e_B"), py::arg("f") = 1.0,
             "f (J - S (e_A + e_B)/2) / (1 - S^2), eV: the coupling in the Loewdin-orthogonalised dimer basis");
  module.def(
      "dimer_orbitals",
      [](const Molecule& a, const Molecule& b, const CouplingModel& model, std::optional<CouplingOptions> options) {
        py::gil_scoped_release unlocked;
        return dimer_orbitals(a, b, model, options.value_or(CouplingOptions{}));
      },
      py::arg("a"), py::arg("b"), py::arg("model"), py::arg("options") = py::none(),
      "the two molecules' PlacedOrbitals; b a translated copy of a carries a's orbitals");
  module.def(
      "pair_coupling",
      [](const MolecularCrystal& crystal, const CrystalOrbitals& orbitals, const MoleculePair& pair,
         const CouplingModel& model, std::optional<CouplingOptions> options) {
        py::gil_scoped_release unlocked;
        return pair_coupling(crystal, orbitals, pair, model, options.value_or(CouplingOptions{}));
      },
      py::arg("crystal"), py::arg("orbitals"), py::arg("pair"), py::arg("model"), py::arg("options") = py::none(),
      "couplings of one pair for every orbital name, in the order of the names");
  module.def(
      "coupling_table",
      [](const Crystal& crystal, const MolecularCrystal& molecules, const PairTable& table,
         const CrystalOrbitals& orbitals, const std::vector<std::vector<OrbitalCoupling>>& couplings,
         const CouplingModel& model, std::optional<CouplingOptions> options) {
        return coupling_table(crystal, molecules, table, orbitals, couplings, model,
                              options.value_or(CouplingOptions{}));
      },
      py::arg("crystal"), py::arg("molecules"), py::arg("table"), py::arg("orbitals"), py::arg("couplings"),
      py::arg("model"), py::arg("options") = py::none(),
      "the CouplingTable of the pairs with their couplings (couplings[p] for pair p)");
}

}  // namespace qorn::python
