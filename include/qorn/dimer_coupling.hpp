// The couplings of two placed molecules under a coupling model: the one
// kernel behind every model (qorn/coupling_model.hpp) and every caller (the
// crystal's pairs, a dimer handed over from Python, rigidly displaced
// copies for the couplings' gradients).
//
// For an orbital o (o on A with o on B), energies in eV:
//   S          MO overlap <o_A|o_B>, no distance cut-off
//   S_classic  the same with atom pairs beyond 10 bohr dropped (extended
//              Hückel; S itself under xTB, whose overlaps have no cut-off)
//   t          = E S, the classic estimate with a fixed energy E (-10 eV)
//   J          = <o_A|H|o_B>, H the dimer's Hamiltonian
//   e_A, e_B   the site energies <o_A|H|o_A>, <o_B|H|o_B> in the dimer
//   t_eff      = f (J - S (e_A + e_B)/2) / (1 - S^2), the coupling in the
//              symmetrically orthogonalised dimer basis (E. F. Valeev,
//              V. Coropceanu, D. A. da Silva Filho, S. Salman, J.-L. Brédas,
//              J. Am. Chem. Soc. 128, 9882 (2006)), f the model's factor for
//              the orbital's kind (1 but under the calibrated model)
// The Hamiltonian is the model's:
//   extended Hückel  H between the molecules by the Wolfsberg-Helmholz
//              formula with the model's K between molecules, over the
//              model's coupling basis; the dimer's block of A is A's own
//              Hamiltonian, so e_A is A's level
//   GFN-xTB    the dimer's self-consistent Fock matrix, in which the
//              partner's charges shift each molecule's levels: e_A is then
//              the diagonal element in the dimer, not the monomer's level
// The signs of S, t, J and t_eff follow the MO phases and carry meaning
// only together with them; |t_eff| is phase-free.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "qorn/basis.hpp"
#include "qorn/coupling_model.hpp"
#include "qorn/eht.hpp"
#include "qorn/mo_set.hpp"
#include "qorn/molecule.hpp"

namespace qorn {

using Rotation = std::array<std::array<double, 3>, 3>;

// E of the classic estimate t = E S, eV.
inline constexpr double kClassicEnergy_ev = -10.0;

// What a coupling run computes, whatever the model.
struct CouplingOptions {
  std::vector<std::string> orbitals{"HOMO", "LUMO"};  // HOMO, LUMO, HOMO-n, LUMO+n
  double classic_energy = kClassicEnergy_ev;          // eV, E of t = E S
  EhtOptions eht;                                      // each molecule's MOs (extended Hückel)
  friend bool operator==(const CouplingOptions&, const CouplingOptions&) = default;
};

// Whether an orbital name (HOMO-n, LUMO+n) stands for a virtual orbital.
bool is_virtual_orbital(const std::string& name);

// The level (0-based, ascending energy) an orbital name stands for, in a
// molecule with `level_count` levels whose highest occupied is `homo` and
// lowest unoccupied `lumo` (0-based).  Throws qorn::InputError for a bad
// name or a level the molecule lacks.
int orbital_level(const std::string& name, int homo, int lumo, int level_count);
int orbital_level(const std::string& name, const EhtResult& eht);

// Coefficients of the same orbitals on the molecule rotated by R
// (Cartesian): p functions (p_y, p_z, p_x) turn as the vector (x, y, z), d
// functions (d_xy, d_yz, d_z2, d_xz, d_x2-y2) as quadratic forms.
MoSet rotated_mos(const Basis& basis, const MoSet& mos, const Rotation& rotation);

// The selected orbitals of one molecule, over the basis the couplings are
// computed in: a Slater basis with its H_ii (extended Hückel), or the
// coefficients over xtb's atomic orbitals with basis and hii empty (xTB).
struct MoleculeOrbitals {
  Basis basis;
  std::vector<double> hii;  // eV, per basis function
  MoSet mos;                // one row per orbital name, in the order asked; levels in eV
  std::vector<int> indices; // the level (0-based) each row is in its molecule's calculation
  int homo = -1;            // that calculation's highest occupied level (0-based)
  friend bool operator==(const MoleculeOrbitals&, const MoleculeOrbitals&) = default;
};

// The orbitals `mos` of a molecule's EHT carried over to the coupling basis
// of `parameters` (same shells per atom, other exponents and H_ii): its
// basis and H_ii, and each orbital's coefficients divided by its norm over
// that basis, so that <o|o> = 1 there.  Throws qorn::InputError for an
// element without parameters or with other shells than the EHT's basis.
MoleculeOrbitals coupling_orbitals(const EhtResult& eht, const MoSet& mos, const EhtParameters& parameters);

// A molecule where it stands (Å) with its selected orbitals there.
struct PlacedOrbitals {
  Molecule molecule;
  MoleculeOrbitals orbitals;
  friend bool operator==(const PlacedOrbitals&, const PlacedOrbitals&) = default;
};

// The orbitals of one molecule under a model: one extended-Hückel or xTB
// calculation, the named orbitals selected (options.orbitals, in order).
// Throws qorn::InputError for an element the model lacks, a bad orbital
// name or a calculation that fails.
PlacedOrbitals molecule_orbitals(const Molecule& molecule, const CouplingModel& model,
                                 const CouplingOptions& options = {});

// A rigid motion of a molecule: turned by `rotation` (Cartesian) about
// `pivot` (Å), then moved by `translation` (Å): x -> R (x - p) + p + t.
struct RigidMotion {
  Rotation rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Vec3 pivot{};
  Vec3 translation{};
  friend bool operator==(const RigidMotion&, const RigidMotion&) = default;
};

// The rotation by `angle_rad` about the unit axis `axis` (right-handed).
Rotation axis_rotation(const Vec3& axis, double angle_rad);

// The orbitals of `placed` on the molecule turned by R (Cartesian), with no
// new calculation: extended Hückel turns them over the Slater basis
// (rotated_mos), xTB over its atomic orbitals (xtb_rotated_coefficients;
// a rotation within 1e-12 of the identity keeps them as they are, so that
// elements whose AO order is not known serve as translated copies).
MoleculeOrbitals turned_orbitals(const PlacedOrbitals& placed, const Rotation& rotation, const CouplingModel& model);

// The molecule and its orbitals carried by the motion, with no new
// calculation: the orbitals are the same functions, turned (extended Hückel:
// rotated_mos over the Slater basis; xTB: xtb_rotated_coefficients over its
// atomic orbitals).  Throws qorn::InputError for an element whose xTB
// orbitals cannot be turned.
PlacedOrbitals moved_orbitals(const PlacedOrbitals& placed, const RigidMotion& motion, const CouplingModel& model);

// Whether b is a translated copy of a: the same elements in the same order,
// every atom moved by one vector within `tolerance_angstrom`.
bool is_translated_copy(const Molecule& a, const Molecule& b, double tolerance_angstrom = 1e-4);

// The orbitals of two molecules as they stand, for dimer_coupling: A's
// from its own calculation; B's A's moved along when B is a translated
// copy of A (so that the sign of t_eff is the physical one), else from its
// own calculation, with a phase of its own.
std::array<PlacedOrbitals, 2> dimer_orbitals(const Molecule& a, const Molecule& b, const CouplingModel& model,
                                             const CouplingOptions& options = {});

struct OrbitalCoupling {
  double S = 0, S_classic = 0;     // dimensionless
  double t = 0, J = 0, t_eff = 0;  // eV
  double e_A = 0, e_B = 0;         // eV, site energies in the dimer
  friend bool operator==(const OrbitalCoupling&, const OrbitalCoupling&) = default;
};

// f (J - S (e_A + e_B)/2) / (1 - S^2), eV: the coupling in the dimer basis
// orthogonalised symmetrically (Löwdin), times the factor f.
double orthogonalised_coupling(double J, double S, double e_A, double e_B, double f = 1.0);

// The model's factor on t_eff of the orbital `name` (occupied or virtual).
double orbital_scale(const CouplingModel& model, const std::string& name);

// The couplings of two placed molecules, one per orbital of
// options.orbitals (the rows of each side's orbitals, in order).  Throws
// qorn::InputError when the sides' orbitals do not match the names or the
// model's kind (a Slater basis under extended Hückel), or when a dimer
// calculation fails.
std::vector<OrbitalCoupling> dimer_coupling(const PlacedOrbitals& a, const PlacedOrbitals& b,
                                            const CouplingModel& model, const CouplingOptions& options = {});

// The matrix elements between every orbital of A and every orbital of B
// (rows: A's orbitals in its order, columns: B's), from the same
// Hamiltonian and overlaps as dimer_coupling, whose orbital o is the
// element (o, o) here:
//   S, S_classic   <p_A|q_B> (dimensionless), S_classic without the atom
//                  pairs beyond 10 bohr (extended Hückel; S under xTB)
//   J              <p_A|H|q_B>, eV
//   e_A, e_B       the dimer Hamiltonian within each side over its orbitals
//                  (eV, square): extended Hückel the diagonal of the
//                  monomer's levels, GFN-xTB the dimer's Fock blocks (the
//                  diagonal the site energies, the off-diagonal elements the
//                  partner's mixing of one side's orbitals)
// The orbital names need not match between the sides.  t_eff of a pair is
// orthogonalised_coupling(J(p, q), S(p, q), e_A(p, p), e_B(q, q), f); a set of
// degenerate orbitals on each side has the block
// T = J - (e_A S + S e_B)/2, whose singular values do not depend on how the
// degenerate orbitals are mixed.  Of the options only options.eht is read
// (the Wolfsberg-Helmholz form between the molecules): each side brings
// its own orbitals, any number.  Throws as dimer_coupling.
struct DimerCouplingMatrices {
  Matrix<double> S, S_classic, J;  // A's orbitals x B's
  Matrix<double> e_A, e_B;         // eV, A's x A's and B's x B's
  friend bool operator==(const DimerCouplingMatrices&, const DimerCouplingMatrices&) = default;
};
DimerCouplingMatrices dimer_coupling_matrices(const PlacedOrbitals& a, const PlacedOrbitals& b,
                                              const CouplingModel& model, const CouplingOptions& options = {});

}  // namespace qorn
