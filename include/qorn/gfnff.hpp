// The GFN-FF force field through the xtb library (xtb_loadGFNFF): energies
// and gradients of molecules and clusters, the interaction of two
// molecules, and the rigid-body force constants and rigid-body relaxation
// of a molecular crystal from its neighbouring pairs
// (qorn/lattice_dynamics.hpp).
//
// The library evaluates GFN-FF for molecules and clusters, not for periodic
// cells: the crystal's energy here is the sum over the neighbouring pairs
// (closest contact within a cutoff, qorn::find_pairs) of each pair's
// interaction energy E_AB − E_A − E_B.  Many-body terms beyond the pair
// (the polarisation of a molecule by several neighbours at once, the
// three-body dispersion) are left out.
//
// Units: positions in Å, energies in eV, gradients in eV/Å (Cartesian) and
// eV/rad (rotations), second derivatives as in qorn/lattice_dynamics.hpp.
// Calculations run one at a time under the lock of qorn/xtb.hpp, the
// library's threads set to one.  The library's GFN-FF set-up writes the
// files gfnff_topo and gfnff_adjacency into the working directory (xtb
// 6.5.1 offers no way to stop it through its C interface; the files are
// never read back).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "qorn/crystal.hpp"
#include "qorn/lattice_dynamics.hpp"
#include "qorn/molecule.hpp"
#include "qorn/pair_table.hpp"

namespace qorn {

struct GfnffEnergy {
  double energy_ev = 0;
  std::vector<Vec3> gradient_ev_per_angstrom;  // one per atom
  friend bool operator==(const GfnffEnergy&, const GfnffEnergy&) = default;
};

// One GFN-FF single point of a neutral molecule or cluster.  Throws
// qorn::InputError for a molecule without atoms, an element outside H..Rn,
// and a failure of the library (a structure GFN-FF cannot type among
// them) with xtb's message.
GfnffEnergy gfnff_energy(const Molecule& molecule);

// E_AB − E_A − E_B (eV) of molecules a and b as placed (Å).
double gfnff_interaction_energy(const Molecule& a, const Molecule& b);

struct GfnffPairOptions {
  // Central differences of the analytic gradient: a translation by this
  // step (Å) and a rotation that moves the atom farthest from the centre
  // of mass by the same length.  Halving it changes the Hessian of
  // anthracene's closest pair by 1.3e-4 of its largest element, a quarter
  // of the change from 2h to h, as O(h²) errors do (docs/disorder.md,
  // tests/xtb/gfnff_test.cpp).
  double step_angstrom = 0.01;
  friend bool operator==(const GfnffPairOptions&, const GfnffPairOptions&) = default;
};

// The second derivatives of the interaction energy of molecule a (rigid
// body body_a) and molecule b (body_b, both placed as the molecules are)
// with respect to the 12 rigid-body coordinates, A's then B's: central
// differences of the analytic GFN-FF gradient of the dimer, 24 gradients,
// symmetrised.  The monomers' own energies do not change under rigid
// moves, so the dimer's energy alone is differentiated.  With the
// rotations as qorn/lattice_dynamics.hpp moves them (the exponential map
// about fixed axes), the symmetric part of the differences of the torques
// is the exact Hessian: their antisymmetric part, ½ τ . (a_j × a_k), is a
// property of the parametrisation, not a curvature.  Throws as
// gfnff_energy, naming the molecule ("A", "B" or "the dimer").
PairHessian gfnff_pair_hessian(const Molecule& a, const RigidBody& body_a, const Molecule& b, const RigidBody& body_b,
                               const GfnffPairOptions& options = {});

// The rigid-body gradient (12: A's six, then B's) of the interaction
// energy of the pair, from one dimer gradient (eV/Å, eV/rad).
std::array<double, 2 * kRigidBodyCoordinates> gfnff_pair_gradient(const Molecule& a, const RigidBody& body_a,
                                                                  const Molecule& b, const RigidBody& body_b);

struct GfnffLatticeOptions {
  // Closest atom-atom contact of the pairs summed: anthracene's Γ
  // frequencies change by under 0.5 cm⁻¹ from 8 to 12 Å (docs/disorder.md).
  double cutoff_angstrom = 8.0;
  GfnffPairOptions pair;
  friend bool operator==(const GfnffLatticeOptions&, const GfnffLatticeOptions&) = default;
};

// Progress callback: pairs done, pairs in all.
using GfnffProgress = std::function<void(std::size_t, std::size_t)>;

// The crystal's rigid-body force constants from GFN-FF.
struct GfnffLattice {
  PairTable pairs;                  // the pairs summed
  std::vector<PairHessian> hessians;  // one per pair of `pairs`, in order
  // The force constants with the acoustic sum rule imposed on the self
  // blocks, and the largest violation before (eV/Å², eV/(Å rad)): the
  // numerical error of the differences.
  RigidForceConstants constants;
  double sum_rule_violation = 0;
  friend bool operator==(const GfnffLattice&, const GfnffLattice&) = default;
};

// Throws qorn::InputError naming the crystal and the molecule ("molecule 3
// (C14H10)") when GFN-FF cannot compute it.
GfnffLattice gfnff_lattice(const MolecularCrystal& crystal, const GfnffLatticeOptions& options = {},
                           const GfnffProgress& progress = {});

// The lattice energy per cell (eV, the sum of the pairs' interaction
// energies, each pair once) and its rigid-body gradient on every molecule
// of the cell (every image of a molecule moving with it).
struct GfnffPairSum {
  double energy_ev = 0;
  std::vector<RigidBodyVector> gradient;  // per molecule: eV/Å, eV/rad
  friend bool operator==(const GfnffPairSum&, const GfnffPairSum&) = default;
};
GfnffPairSum gfnff_pair_sum(const MolecularCrystal& crystal, const PairTable& pairs);

// The cell of the relaxation: the structure file's, or the one of lowest
// pair-sum energy among its isotropic scalings (with_scaled_cell), the
// force field's own density.  At an X-ray cell GFN-FF's pair sum holds the
// crystal under a large stress (anthracene: 0.05-0.08 eV/cell per 1 % of
// linear strain), which turns the molecules and softens the acoustic branches to
// imaginary near Γ (docs/disorder.md).
//
// CellTreatment::axes scales the three lattice vectors each on its own
// (angles kept), one golden-section search per vector in turn.
enum class CellTreatment { fixed, isotropic, axes };

struct RigidRelaxationOptions {
  GfnffLatticeOptions lattice;
  CellTreatment cell = CellTreatment::isotropic;
  int max_steps = 16;
  // Converged when no molecule's force exceeds this (eV/Å) and no torque
  // the same in eV/rad.
  double gradient_tolerance = 2e-3;
  // A step moves no centre of mass by more than this (Å) and turns no
  // molecule by more than this (rad).
  double max_shift_angstrom = 0.1;
  double max_rotation_rad = 0.05;
  friend bool operator==(const RigidRelaxationOptions&, const RigidRelaxationOptions&) = default;
};

// The molecules moved as rigid bodies to a minimum of the pair-sum energy,
// in the given cell (CellTreatment::fixed) or in its isotropic scaling of
// lowest energy (the default: the strain found, the molecules relaxed
// there, both once more): Newton steps with the Hessian at Γ (made anew
// only when a step fails to halve the largest gradient; the three
// uniform translations left out; a direction of negative curvature taken
// downhill, by the size of its curvature), the steps limited as the
// options say.  With the scaled cell the molecules keep their orientations
// within a few degrees (anthracene 2.3°), so the modes' rigid-body
// coordinates (about each molecule's principal axes) carry over to the
// structure as given.
struct RigidRelaxation {
  // The molecules moved and, unless the cell is fixed, the lattice scaled;
  // everything else as given (centroid_fractional kept).
  MolecularCrystal crystal;
  GfnffLattice lattice;              // the force constants at the last structure
  // The pair-sum energy before each step and at the end, and the largest
  // force or torque component at the same points (the last round).
  std::vector<double> energies_ev;
  std::vector<double> largest_gradient;
  double largest_shift_angstrom = 0;  // of a centre of mass, from the start
  double largest_rotation_rad = 0;    // of a molecule, from the start
  double cell_strain = 0;             // the linear strain of the cell (0 when fixed; axes: their mean)
  Vec3 axis_strains{};                // the strain of each lattice vector
  bool converged = false;
  friend bool operator==(const RigidRelaxation&, const RigidRelaxation&) = default;
};

// The isotropic linear strain of lowest pair-sum energy (molecules as
// they are, each pair table found anew at its cutoff), by golden-section
// search between `low` and `high` to 1e-3 (0.1 % of every length).
double gfnff_isotropic_strain(const MolecularCrystal& crystal, const GfnffLatticeOptions& options = {},
                              double low = -0.15, double high = 0.05);

// The strain of lattice vector `axis` (0 for a) alone of lowest pair-sum
// energy, the same way.
double gfnff_axis_strain(const MolecularCrystal& crystal, int axis, const GfnffLatticeOptions& options = {},
                         double low = -0.15, double high = 0.05);

RigidRelaxation gfnff_relax_rigid(const MolecularCrystal& crystal, const RigidRelaxationOptions& options = {},
                                  const GfnffProgress& progress = {});

}  // namespace qorn
