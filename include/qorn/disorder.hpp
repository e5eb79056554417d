// Dynamic disorder of the couplings: how each coupling of a pair changes
// when its two molecules move as rigid bodies, and how much it fluctuates
// when the crystal's intermolecular vibrations are thermally excited.
//
// Coordinates.  A pair has twelve rigid-body coordinates, molecule A's six
// then B's (qorn/lattice_dynamics.hpp): the displacement of the centre of
// mass along x, y, z (Å) and the rotation about the principal axes of
// inertia through it (rad).  Gradients of t_eff and J are in eV/Å for
// translations and eV/rad for rotations.
//
// Gradients are central differences of the dimer kernel (dimer_coupling)
// on copies moved with moved_orbitals: each molecule keeps its orbitals,
// carried with it, so no new calculation is made and the phases stay
// those of the unmoved pair.  The error of a central difference of step h
// is (h^2/6) f''' plus the kernel's rounding over h; the default steps
// (kGradientStep_angstrom, kGradientStep_rad) balance the two for the
// single-precision overlaps (docs/disorder.md gives the measurement).
//
// Thermal fluctuation.  With C the thermal covariance of the twelve
// coordinates (pair_covariance), the linearised variance of a coupling is
//   σ² = gᵀ C g,
// that is (1/N_q) Σ_{q,ν} |g · e_qν|² (ħ/2ω_qν) coth(ħω_qν/2k_BT) in
// mass-weighted form, and the modes that drive it have the σ²-weighted
// mean energy ħω̄ = Σ ħω w / Σ w with w each mode's share of σ².
#pragma once

#include <array>
#include <string>
#include <vector>

#include "qorn/coupling_model.hpp"
#include "qorn/coupling_table.hpp"
#include "qorn/crystal_couplings.hpp"
#include "qorn/dimer_coupling.hpp"
#include "qorn/gfnff.hpp"
#include "qorn/lattice_dynamics.hpp"

namespace qorn {

// The twelve rigid-body coordinates of a pair: A's (0-5), then B's (6-11).
inline constexpr int kPairCoordinates = 2 * kRigidBodyCoordinates;
using PairVector = std::array<double, kPairCoordinates>;

// Central-difference steps: 0.01 Å, and 0.002 rad (0.01 Å at the 5 Å that
// an acene's outer atoms lie from its centre).
inline constexpr double kGradientStep_angstrom = 0.01;
inline constexpr double kGradientStep_rad = 0.002;

struct GradientSteps {
  double translation_angstrom = kGradientStep_angstrom;
  double rotation_rad = kGradientStep_rad;
  friend bool operator==(const GradientSteps&, const GradientSteps&) = default;
};

// The rigid motion of coordinates x (u in Å, θ in rad about the body's
// principal axes): x -> exp([Σ θ_k a_k]×) (r - c) + c + u.
RigidMotion rigid_body_motion(const RigidBody& body, const RigidBodyVector& x);

// Derivatives of one orbital's couplings.
struct CouplingGradient {
  std::string orbital;
  double t_eff = 0, J = 0;  // eV, at the pair as it stands
  PairVector d_t_eff{};     // eV/Å, eV/rad
  PairVector d_J{};         // eV/Å, eV/rad
  friend bool operator==(const CouplingGradient&, const CouplingGradient&) = default;
};

// The derivatives of every orbital's t_eff and J of the pair (a, b) with
// respect to its twelve rigid-body coordinates, 24 kernel evaluations.
// Throws qorn::InputError as dimer_coupling, and for steps not above 0.
std::vector<CouplingGradient> coupling_gradients(const PlacedOrbitals& a, const RigidBody& body_a,
                                                 const PlacedOrbitals& b, const RigidBody& body_b,
                                                 const CouplingModel& model, const CouplingOptions& options = {},
                                                 const GradientSteps& steps = {});

// The gradient of each orbital's t_eff with respect to every atom's
// Cartesian position (eV/Å, A's atoms then B's): the non-local
// electron-phonon coupling vector of the pair, with each atom's basis
// functions carried along and the MO coefficients held (the orbitals'
// change within a molecule is not in it).  Its sum over A's atoms is the
// translation gradient of A.  One vector per orbital name.
std::vector<std::vector<Vec3>> atomic_coupling_gradients(const PlacedOrbitals& a, const PlacedOrbitals& b,
                                                         const CouplingModel& model,
                                                         const CouplingOptions& options = {},
                                                         double step_angstrom = kGradientStep_angstrom);

// The linearised thermal fluctuation of a coupling whose gradient is g.
struct CouplingFluctuation {
  double sigma_ev = 0;         // sqrt(gᵀ C g), eV
  double mean_mode_mev = 0;    // ħω̄ of the modes that drive it, meV
  friend bool operator==(const CouplingFluctuation&, const CouplingFluctuation&) = default;
};

// σ of the coupling with gradient g between molecule i of the home cell
// and molecule j in `cell`, over the modes' mesh at temperature T (K), and
// the σ²-weighted mean mode energy.  g's rotations are about the principal
// axes of frame_i and frame_j (the bodies of the structure the gradient was
// taken on); the modes' own bodies may be turned from them (a relaxed
// structure) or have axes of the other sign: g is carried over to them
// first (the rotation vector kept, as covariance_in_frames carries C).
// Throws qorn::InputError as pair_covariance (a temperature not above 0,
// imaginary modes).
CouplingFluctuation coupling_fluctuation(const LatticeModes& modes, int i, int j, const LatticeTranslation& cell,
                                         const PairVector& gradient, const RigidBody& frame_i,
                                         const RigidBody& frame_j, double temperature_kelvin,
                                         Statistics statistics = Statistics::quantum);

// The disorder of a whole crystal: its intermolecular vibrations from
// GFN-FF (the molecules relaxed as rigid bodies in the fixed cell first,
// since the experimental structure is not the force field's minimum), and
// for every pair and orbital of a coupling run the gradients and σ.
struct DisorderOptions {
  double temperature_kelvin = 300;
  // The q mesh has ceil(L / |a_i|) points along each reciprocal axis.
  double mesh_length_angstrom = 30;
  bool relax = true;
  RigidRelaxationOptions relaxation;  // its lattice options are the force constants' (cutoff, step)
  Statistics statistics = Statistics::quantum;
  GradientSteps steps;
  friend bool operator==(const DisorderOptions&, const DisorderOptions&) = default;
};

// Throws qorn::InputError for a temperature not above 0 K (or not finite)
// and a mesh length not above 0.
void check_disorder_options(const DisorderOptions& options);

struct CrystalDisorder {
  DisorderOptions options;
  std::array<int, 3> mesh{};
  RigidRelaxation relaxation;  // converged false and no steps when not asked to relax
  LatticeModes modes;
  // Per pair of the run's table, per orbital name: the gradients at the
  // structure the couplings were computed on, and σ over the modes.
  std::vector<std::vector<CouplingGradient>> gradients;
  std::vector<std::vector<CouplingFluctuation>> fluctuations;
  friend bool operator==(const CrystalDisorder&, const CrystalDisorder&) = default;
};

// Throws qorn::InputError naming the crystal when GFN-FF cannot type a
// molecule, and when imaginary modes remain after the relaxation (listed).
CrystalDisorder crystal_disorder(const CrystalCouplings& run, const DisorderOptions& options = {},
                                 const CouplingProgress& progress = {});

// The table with σ of t_eff and the modes' ħω̄ of every pair and orbital,
// and the temperature, from the disorder of the run it was made from.
// Throws qorn::InputError when the disorder is of another table's pairs.
CouplingTable with_disorder(CouplingTable table, const CrystalDisorder& disorder);

}  // namespace qorn
