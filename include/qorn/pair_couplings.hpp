// Frontier-orbital couplings of neighbouring molecules in a crystal.
//
// Orbitals are extended-Hückel MOs of each symmetry-distinct molecule; its
// symmetry copies carry the same MOs rotated with the operation, so that a
// molecule has one phase wherever it appears.  For a pair A -> B and an
// orbital o (o on A with o on B), energies in eV:
//   S          MO overlap <o_A|o_B>, no distance cut-off
//   S_classic  the same with atom pairs beyond 10 bohr dropped
//   t          = E S, the classic estimate with a fixed energy E (-10 eV)
//   J          = <o_A|H|o_B>, H_ij of the dimer by the Wolfsberg-Helmholz
//              formula of the EHT with the model's K between molecules
//              (CouplingOptions::inter_k), over basis pairs between A and B
//   t_eff      = f (J - S (e_A + e_B)/2) / (1 - S^2), the coupling in an
//              orthogonalised dimer basis (E. F. Valeev, V. Coropceanu,
//              D. A. da Silva Filho, S. Salman, J.-L. Brédas, J. Am. Chem.
//              Soc. 128, 9882 (2006)), f the model's factor for the
//              orbital's kind (CouplingOptions::occupied_scale for HOMO-n,
//              virtual_scale for LUMO+n; 1 under the eht model)
// The signs of S, t, J and t_eff follow the MO phases and carry meaning
// only together with them; |t_eff| is phase-free.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "qorn/basis.hpp"
#include "qorn/coupling_table.hpp"
#include "qorn/crystal.hpp"
#include "qorn/eht.hpp"
#include "qorn/mo_set.hpp"
#include "qorn/pair_table.hpp"

namespace qorn {

using Rotation = std::array<std::array<double, 3>, 3>;

struct CouplingOptions {
  std::vector<std::string> orbitals{"HOMO", "LUMO"};  // HOMO, LUMO, HOMO-n, LUMO+n
  double classic_energy = -10.0;                       // eV, E of t = E S
  EhtOptions eht;                                      // each molecule's MOs
  // The coupling model (qorn/coupling_model.hpp) the table names, and its
  // Wolfsberg-Helmholz K of H_ij between the molecules of a pair.
  std::string model = "eht";
  double inter_k = EhtOptions{}.k;
  double occupied_scale = 1.0;  // factor on t_eff of HOMO-n
  double virtual_scale = 1.0;   // factor on t_eff of LUMO+n
  // The table of the basis and H_ii of S and H between molecules
  // (CouplingModel::coupling_parameters); absent: the MOs' own.
  std::optional<EhtParameters> coupling_parameters;
};

// Whether an orbital name (HOMO-n, LUMO+n) stands for a virtual orbital.
bool is_virtual_orbital(const std::string& name);

// Whether the options scale t_eff of some orbital kind (a factor other than 1).
bool has_orbital_scales(const CouplingOptions& options);

// The level (0-based, ascending energy) an orbital name stands for.
// Throws qorn::InputError for a bad name or a level the molecule lacks.
int orbital_level(const std::string& name, const EhtResult& eht);

// Coefficients of the same orbitals on the molecule rotated by R
// (Cartesian): p functions (p_y, p_z, p_x) turn as the vector (x, y, z), d
// functions (d_xy, d_yz, d_z2, d_xz, d_x2-y2) as quadratic forms.
MoSet rotated_mos(const Basis& basis, const MoSet& mos, const Rotation& rotation);

// The selected orbitals of one molecule of the cell.
struct MoleculeOrbitals {
  Basis basis;
  std::vector<double> hii;  // eV, per basis function
  MoSet mos;                // one row per orbital name, in the order asked
  friend bool operator==(const MoleculeOrbitals&, const MoleculeOrbitals&) = default;
};

// The orbitals `mos` of a molecule's EHT carried over to the coupling basis
// of `parameters` (same shells per atom, other exponents and H_ii): its
// basis and H_ii, and each orbital's coefficients divided by its norm over
// that basis, so that <o|o> = 1 there.  Throws qorn::InputError for an
// element without parameters or with other shells than the EHT's basis.
MoleculeOrbitals coupling_orbitals(const EhtResult& eht, const MoSet& mos, const EhtParameters& parameters);

struct CrystalOrbitals {
  std::vector<std::string> names;
  std::vector<EhtResult> prototypes;         // one EHT run per distinct molecule
  std::vector<MoleculeOrbitals> molecules;   // per molecule of the cell
};

// Runs the EHT on each prototype and places its orbitals on every copy,
// carried over to options.coupling_parameters when they are set.  Throws
// qorn::InputError for an element without parameters or a bad orbital name.
CrystalOrbitals crystal_orbitals(const MolecularCrystal& crystal, const EhtParameters& parameters,
                                 const CouplingOptions& options);

struct OrbitalCoupling {
  double S = 0, S_classic = 0;  // dimensionless
  double t = 0, J = 0, t_eff = 0;  // eV
  friend bool operator==(const OrbitalCoupling&, const OrbitalCoupling&) = default;
};

// Couplings of one pair for every orbital name, in the order of the names.
std::vector<OrbitalCoupling> pair_coupling(const MolecularCrystal& crystal,
                                           const CrystalOrbitals& orbitals,
                                           const MoleculePair& pair,
                                           const CouplingOptions& options);

// The couplings stage's value: every pair of `table` with the couplings
// computed for it (`couplings[p]` for pair p, one per orbital name of
// `orbitals`), the molecules with their centroids and orbital energies,
// and what the crystal says of itself (data block, cell, warnings).
// Throws qorn::InputError when the parts do not match: orbitals for other
// than the cell's molecules, couplings for other than the table's pairs or
// orbital names.
CouplingTable coupling_table(const Crystal& crystal, const MolecularCrystal& molecules, const PairTable& table,
                             const CrystalOrbitals& orbitals,
                             const std::vector<std::vector<OrbitalCoupling>>& couplings,
                             const CouplingOptions& options);

}  // namespace qorn
