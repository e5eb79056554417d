// Coupling models: how the crystal stage makes the orbitals of each
// molecule and the matrix elements between two molecules.
//
//   eht         the extended-Hückel MOs of the standard parameter table, and
//               between molecules the same Wolfsberg-Helmholz formula with
//               the same K (1.75): the organic-conductor community's
//               convention, and the toolkit's numbers before the models.
//   calibrated  the same Hamiltonian with the p levels of N, O, F and of S
//               scaled (one factor per row of the periodic table) and their
//               s levels (one factor), and between molecules a basis of its
//               own, the valence p exponents of C, N, O, F and of S
//               lowered (longer tails; the second row's nearer carbon's,
//               sulphur's 3p by a factor of its own), over which the
//               orbitals are renormalised; its own K between molecules and
//               one scale of t_eff per orbital kind (occupied, virtual):
//               nine numbers common to the elements, fitted to
//               B3LYP/6-31G(d,p) dimer-projection couplings, and a 3d
//               shell on sulphur, which brings down the sigma* orbitals of
//               its C-S bonds as DFT has them
//               (data/coupling_models/calibrated.txt, its header and
//               docs/couplings.md give the fit and its accuracy).
// Both evaluate a minimal Slater basis with the overlap engine and solve one
// Hückel-type Hamiltonian per distinct molecule, with no self-consistency.
//   gfn1-xtb, gfn2-xtb  GFN-xTB (the xtb library, when the build has it):
//               one calculation per distinct molecule for its orbitals, one
//               per dimer for the Fock and overlap matrices between them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qorn/eht.hpp"
#include "qorn/molecule.hpp"
#include "qorn/xtb.hpp"  // xtb_available

namespace qorn {

// How a model computes its orbitals and matrix elements.
enum class CouplingMethod { extended_huckel, gfn1_xtb, gfn2_xtb };

struct CouplingModel {
  std::string name;          // "eht", "calibrated", "gfn1-xtb", "gfn2-xtb"
  std::string source;        // where its table comes from
  CouplingMethod method = CouplingMethod::extended_huckel;
  EhtParameters parameters;  // the table each molecule's MOs use (extended Hückel)
  // The basis and H_ii of S and H between the molecules of a pair, when
  // they differ from the MOs' own: the same shells per element with other
  // exponents (a diffuse tail, say), over which each MO is renormalised.
  std::optional<EhtParameters> coupling_parameters;
  double inter_k = 1.75;     // Wolfsberg-Helmholz K of H_ij between molecules
  // Factors on t_eff of occupied (HOMO-n) and virtual (LUMO+n) orbitals:
  // the minimal basis gives the two kinds the same valence tails, where a
  // Kohn-Sham pi* reaches further out than its pi.
  double occupied_scale = 1.0;
  double virtual_scale = 1.0;
  // The elements of the molecules a fitted model was fitted on; empty for a
  // model fitted on none (eht, the xTB models, a model file).  An element
  // outside them takes the standard parameters, which the fit never tried.
  std::vector<std::string> fitted_elements;
  friend bool operator==(const CouplingModel&, const CouplingModel&) = default;
};

// The names of the built-in models: the extended-Hückel ones, and the xTB
// ones when this build has the xtb library.
std::vector<std::string> coupling_model_names();


// The model every tool uses unless told otherwise.
std::string default_coupling_model();

// A built-in model by name.  Throws qorn::InputError for another name, or
// an xTB model in a build without the xtb library.
CouplingModel coupling_model(const std::string& name);

// A model file: '#' comments, the keyword lines
//   model NAME
//   inter_k K            (the Wolfsberg-Helmholz K between molecules)
//   occupied_scale F     (optional, 1 if absent: t_eff of HOMO-n times F)
//   virtual_scale F      (optional, 1 if absent: t_eff of LUMO+n times F)
// and extended-Hückel parameter lines (qorn/eht.hpp's table format) that
// replace elements of the built-in table.  A line
//   between_molecules
// ends the MOs' table: the parameter lines after it are laid over that
// table to give the coupling basis (CouplingModel::coupling_parameters),
// each element's shells as in the MOs' table (the same n and l in the same
// order).  A bad line throws qorn::InputError naming `source` and the line.
CouplingModel parse_coupling_model(const std::string& text, const std::string& source);

// The model with the parameter files over its tables (the MOs' and the
// coupling basis) in order, later files winning: what --parameters adds.
// Throws qorn::InputError for a bad file, or files given to an xTB model.
CouplingModel with_parameter_files(CouplingModel model, const std::vector<std::string>& files);

// One warning per element of `molecules` outside the model's fitted
// elements: "the calibrated model was fitted on H, C, N, O, F, S: its
// couplings of Si use the standard extended-Hückel parameters, untested
// against DFT"; none for a model without fitted elements.
std::vector<std::string> unfitted_element_warnings(const CouplingModel& model, const std::vector<Molecule>& molecules);

// Whether the model scales t_eff of some orbital kind (a factor other than 1).
bool has_orbital_scales(const CouplingModel& model);

}  // namespace qorn
