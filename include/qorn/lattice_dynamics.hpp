// Harmonic lattice dynamics of a crystal of rigid molecules: the rigid
// bodies of the cell, force constants between them, the dynamical matrix
// and its modes on a mesh of wave vectors, and the thermal covariance of the
// rigid-body coordinates with the atomic displacement tensors it gives.
//
// Rigid-body coordinates.  Each molecule has six: the displacement u of its
// centre of mass (x, y, z, Cartesian, Å) and its rotation θ_1..θ_3 (rad)
// about its principal axes of inertia through the centre of mass.  A moved
// molecule has its atoms at c + u + exp([Σ θ_k a_k]×) (r − c): the rotation
// vector θ_1 a_1 + θ_2 a_2 + θ_3 a_3 (the a_k the principal axes, Cartesian)
// turned by the exponential map.  Kinetic energy ½ m |u̇|² + ½ Σ I_k θ̇_k²,
// so the mass-weighted coordinates are sqrt(m) u and sqrt(I_k) θ_k.
//
// Units: masses in amu (atomic mass units, Da), lengths in Å, moments of
// inertia in amu Å², force constants in eV/Å² (translations), eV/rad²
// (rotations) and eV/(Å rad) (cross terms), squared angular frequencies in
// eV/(amu Å²), mode energies ħω in meV and wavenumbers in cm⁻¹,
// temperatures in K, covariances in Å², rad² and Å rad.
//
// Phase convention.  Wave vectors q are fractional in the reciprocal cell
// (q = (h, k, l) means h b_1 + k b_2 + l b_3 with a_i . b_j = 2π δ_ij), and
// a lattice translation n (integer, in cells) carries the phase
// exp(2πi q . n) = exp(i q . R_n): the phase of the cell, not of the
// molecule's position within it.
#pragma once

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "qorn/crystal.hpp"
#include "qorn/lattice.hpp"
#include "qorn/molecule.hpp"

namespace qorn {

// The rigid-body coordinates of one molecule: u_x, u_y, u_z (Å), θ_1..θ_3 (rad).
inline constexpr int kRigidBodyCoordinates = 6;
using RigidBodyVector = std::array<double, kRigidBodyCoordinates>;
using RigidBodyMatrix = std::array<std::array<double, kRigidBodyCoordinates>, kRigidBodyCoordinates>;

struct RigidBody {
  double mass_amu = 0;
  Vec3 centre_angstrom{};  // centre of mass, Cartesian
  // Principal moments of inertia (amu Å²), ascending, and their axes
  // (unit vectors, Cartesian; a right-handed frame, rows in the order of
  // the moments).
  Vec3 moments_amu_angstrom2{};
  std::array<Vec3, 3> axes{};
  friend bool operator==(const RigidBody&, const RigidBody&) = default;
};

// Standard atomic weights (amu) of the molecule's atoms make its mass,
// centre of mass and inertia tensor about it.  Throws qorn::InputError for
// a molecule without atoms or an atom whose element has no atomic weight
// here (see atomic_mass_amu in qorn/elements.hpp).
RigidBody rigid_body(const Molecule& molecule);

// The rigid bodies of the molecules of the cell, in the crystal's order.
std::vector<RigidBody> rigid_bodies(const MolecularCrystal& crystal);

// The molecule moved by the rigid-body displacement x (see above).
Molecule rigid_body_moved(const Molecule& molecule, const RigidBody& body, const RigidBodyVector& x);

// The crystal with its cell scaled by 1 + strain (every lattice vector)
// and each molecule's centre of mass carried along with it, the molecules
// themselves neither turned nor deformed.
MolecularCrystal with_scaled_cell(const MolecularCrystal& crystal, double strain);

// The same with each lattice vector scaled by its own 1 + strain (angles
// kept), each centre of mass keeping its fractional coordinates.
MolecularCrystal with_scaled_axes(const MolecularCrystal& crystal, const Vec3& strains);

// The generalised forces conjugate to the rigid-body coordinates at the
// molecule's present place: from the Cartesian energy gradient (eV/Å, one
// per atom), the total gradient (eV/Å) and the torque components along the
// principal axes, Σ ((r − c) × g) . a_k (eV/rad).  Rotations here are
// applied on top of the present place (derivative at θ = 0).
RigidBodyVector rigid_body_gradient(const Molecule& molecule, const RigidBody& body,
                                    const std::vector<Vec3>& gradient_ev_per_angstrom);

// The 3 x 6 matrix B of an atom at `position` (Å) of the body, the
// displacement u + θ × (r − c) of the atom to first order: d = B x.
std::array<RigidBodyVector, 3> atom_displacement_matrix(const RigidBody& body, const Vec3& position);

// Second derivatives of the crystal's energy: block (i, j, n) is
// ∂²E / ∂x_i(0) ∂x_j(n), molecule i of the home cell against molecule j in
// cell n, rows the coordinates of i, columns those of j.  Both directions
// of every pair are present: block (j, i, −n) is the transpose of (i, j, n).
struct ForceConstantBlock {
  int i = 0;
  int j = 0;
  LatticeTranslation cell{};
  RigidBodyMatrix phi{};
  friend bool operator==(const ForceConstantBlock&, const ForceConstantBlock&) = default;
};

struct RigidForceConstants {
  Lattice lattice;
  std::vector<RigidBody> bodies;
  std::vector<ForceConstantBlock> blocks;
  friend bool operator==(const RigidForceConstants&, const RigidForceConstants&) = default;
};

// The second derivatives (12 x 12: A's six coordinates then B's) of the
// energy of one pair, A molecule a of the home cell and B molecule b in cell
// `cell`.
struct PairHessian {
  int a = 0;
  int b = 0;
  LatticeTranslation cell{};
  std::array<std::array<double, 2 * kRigidBodyCoordinates>, 2 * kRigidBodyCoordinates> hessian{};
  friend bool operator==(const PairHessian&, const PairHessian&) = default;
};

// The force constants of a crystal whose energy is the sum of the given
// pair energies: each pair's AA and BB parts go to the self blocks of a and
// b, its AB part to (a, b, cell) and BA to (b, a, −cell).  A pair of a
// molecule with its own image (a == b, cell not 0) adds its AB and BA parts
// to the blocks of cell and −cell.  The pairs are taken once each.
RigidForceConstants force_constants_from_pairs(const Lattice& lattice, const std::vector<RigidBody>& bodies,
                                               const std::vector<PairHessian>& pairs);

// Translational invariance: for every molecule i and every coordinate α of
// it, Σ_{j,n} Φ_{iα, jt}(n) = 0 for each translation t of j.  The largest
// |Σ| over i, α and t (eV/Å² or eV/(Å rad)).
double acoustic_sum_rule_violation(const RigidForceConstants& constants);

// The same force constants with the self blocks (i, i, 0) made to obey the
// sum rule exactly: their translation rows and columns set to minus the sum
// of the other blocks (the self blocks are added where missing).
RigidForceConstants with_acoustic_sum_rule(const RigidForceConstants& constants);

// A Γ-centred mesh of n1 x n2 x n3 wave vectors, q = (k1/n1, k2/n2, k3/n3)
// with k_i in 0..n_i − 1 (fractional reciprocal units).  Throws
// qorn::InputError for a count below 1.
std::vector<Vec3> q_mesh(int n1, int n2, int n3);

// The dynamical matrix at q, 6 Z x 6 Z (coordinate α of molecule i at row
// 6 i + α), row-major, in eV/(amu Å²):
//   D_{iα, jβ}(q) = Σ_n Φ_{iα, jβ}(n) exp(2πi q . n) / sqrt(M_iα M_jβ)
// with M the mass (translations) or principal moment (rotations).
// Hermitian when every block has its transpose partner.
std::vector<std::complex<double>> dynamical_matrix(const RigidForceConstants& constants, const Vec3& q);

// The modes at one wave vector, ascending in ω².  A negative ω² (an
// unstable, imaginary mode) is reported as a negative frequency: ħω and
// the wavenumber carry the sign of ω² and the size of sqrt|ω²|.
struct ModesAtQ {
  Vec3 q{};  // fractional reciprocal units
  std::vector<double> omega_squared;     // eV/(amu Å²)
  std::vector<double> energy_mev;        // ħω, meV (negative: imaginary)
  std::vector<double> wavenumber_cm;     // ω/(2πc), cm⁻¹ (negative: imaginary)
  // Eigenvectors in mass-weighted coordinates, orthonormal: column ν of the
  // 6 Z x 6 Z matrix, stored column by column (element k of mode ν at
  // ν 6 Z + k).
  std::vector<std::complex<double>> vectors;
  friend bool operator==(const ModesAtQ&, const ModesAtQ&) = default;
};

struct LatticeModes {
  std::vector<RigidBody> bodies;
  std::vector<ModesAtQ> points;
  friend bool operator==(const LatticeModes&, const LatticeModes&) = default;
};

ModesAtQ modes_at(const RigidForceConstants& constants, const Vec3& q);

// The share of mode ν's (mass-weighted, unit) eigenvector in the
// rotations: 1 for a pure libration, 0 for a pure translation.  At Γ in a
// crystal whose molecules sit on inversion centres the modes are one or the
// other: the librations gerade (Raman), the translations ungerade (infrared).
double libration_fraction(const ModesAtQ& point, std::size_t mode);
LatticeModes lattice_modes(const RigidForceConstants& constants, const std::vector<Vec3>& qs);

// Every mode with ω² below −tolerance (eV/(amu Å²)), other than the three
// acoustic modes at Γ: "q (h, k, l) mode ν: ħω −x.xx meV (−y.y cm⁻¹)",
// one line each, empty when the crystal is stable.
std::vector<std::string> imaginary_modes(const LatticeModes& modes, double tolerance = 1e-6);

// ω² (eV/(amu Å²)) to ħω (meV) and to the wavenumber (cm⁻¹), the sign of
// ω² carried over.
double mode_energy_mev(double omega_squared);
double mode_wavenumber_cm(double omega_squared);

// Which modes of a wave vector are the three acoustic modes at Γ (those of
// smallest |ω²| there, the uniform translations of the crystal); none
// elsewhere.  The thermal sums leave them out.
std::vector<bool> acoustic_at_gamma(const ModesAtQ& point);

// How a mode's variance is weighted: quantum, (ħ/2ω) coth(ħω/2k_BT), or
// its classical limit k_BT/ω² (both in mass-weighted units).
enum class Statistics { quantum, classical };

// ⟨Q²⟩ of a mass-weighted normal coordinate (amu Å²) of squared frequency
// ω² (eV/(amu Å²), above 0) at temperature T (K): ε/ω² with ε the mean
// energy (ħω/2) coth(ħω/2k_BT) (quantum) or k_BT (classical).
double mode_variance(double omega_squared, double temperature_kelvin, Statistics statistics);

// The thermal covariance of the 12 rigid-body coordinates of a pair,
// molecule i of the home cell (rows and columns 0-5) and molecule j in cell
// n (6-11), un-mass-weighted (Å², rad², Å rad):
//   C_ab = (1/N_q) Σ_{q,ν} Re[e_a e_b*] ⟨Q²_qν⟩ / sqrt(M_a M_b)
// with the phase exp(2πi q . n) on j's components, over every mode of the
// mesh except the three acoustic modes at Γ (the uniform translation of the
// whole crystal, which moves no molecule against another).  The mesh
// should be Γ-centred and closed under q -> −q (q_mesh is).  Throws
// qorn::InputError for a temperature not above 0 and for imaginary modes
// (imaginary_modes lists them in the message).  For j == i and n == 0 the
// two 6 x 6 diagonal blocks are molecule i's own covariance.
using PairCovariance = std::array<std::array<double, 2 * kRigidBodyCoordinates>, 2 * kRigidBodyCoordinates>;
PairCovariance pair_covariance(const LatticeModes& modes, int i, int j, const LatticeTranslation& cell,
                               double temperature_kelvin, Statistics statistics = Statistics::quantum);

// Every mode of the mesh as the pair (molecule i of the home cell, molecule
// j in `cell`) sees it: ω², ħω (meV) and the displacement of the pair's
// twelve rigid-body coordinates per unit normal coordinate,
// e_a / sqrt(M_a), j's part with the phase exp(2πi q . n); Γ's three
// acoustic modes left out.  What pair_covariance sums, for callers that
// weigh the modes one by one.  Throws qorn::InputError as pair_covariance
// (indices, imaginary or zero modes).
struct PairMode {
  double omega_squared = 0;  // eV/(amu Å²)
  double energy_mev = 0;     // ħω
  std::array<std::complex<double>, 2 * kRigidBodyCoordinates> e{};
};
std::vector<PairMode> pair_modes(const LatticeModes& modes, int i, int j, const LatticeTranslation& cell);

// The same covariance in the rigid-body frames of other bodies (to_i,
// to_j, e.g. those of the structure as given, where coupling gradients are
// taken, against from_i, from_j of the modes): the rotation vector
// Σ θ_k a_k is kept and re-expressed on the new axes, θ' = A'ᵀ A θ, the
// translations unchanged: C' = T C Tᵀ.  Principal axes carry an arbitrary
// sign, and a relaxed molecule's are turned a little: compare gradients
// and covariances only in one frame.
PairCovariance covariance_in_frames(const PairCovariance& c, const RigidBody& from_i, const RigidBody& from_j,
                                    const RigidBody& to_i, const RigidBody& to_j);

// Molecule i's own 6 x 6 covariance (the upper left block of pair_covariance(i, i, 0)).
RigidBodyMatrix molecule_covariance(const LatticeModes& modes, int i, double temperature_kelvin,
                                    Statistics statistics = Statistics::quantum);

// Anisotropic displacement tensors U = ⟨d dᵀ⟩ (Å², Cartesian) of the atoms
// of a molecule moving as a rigid body with rigid-body covariance C:
// d = B x (atom_displacement_matrix), U = B C Bᵀ.  One per atom, in order.
using DisplacementTensor = std::array<Vec3, 3>;
std::vector<DisplacementTensor> atomic_displacement_tensors(const Molecule& molecule, const RigidBody& body,
                                                            const RigidBodyMatrix& covariance);

}  // namespace qorn
