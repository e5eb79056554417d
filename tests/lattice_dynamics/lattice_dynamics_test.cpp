// Lattice dynamics of rigid molecules against closed forms: rigid-body
// geometry against finite differences, a chain of rigid molecules joined by
// springs (its dispersion and its classical and quantum covariances), the
// acoustic sum rule on arbitrary force constants, and the displacement
// tensors of pure translations and rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "qorn/errors.hpp"
#include "qorn/lattice_dynamics.hpp"
#include "qorn/units.hpp"

namespace qorn {
namespace {

constexpr double kPi = std::numbers::pi;

// A small molecule with three different principal moments.
Molecule asymmetric_molecule() {
  Molecule m;
  m.atoms = {{"C", {1.2, 0.1, 0.0}}, {"C", {-1.3, 0.0, 0.2}}, {"O", {0.1, 1.1, -0.1}},
             {"H", {0.3, -0.9, 0.8}}, {"N", {0.0, 0.2, -1.0}}};
  return m;
}

double distance(const Vec3& a, const Vec3& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(RigidBody, MassCentreAndMomentsOfASquareOfCarbonAtoms) {
  // Four C atoms at (±1, ±1, 0) + (2, 3, 4): I_x = I_y = 4 m, I_z = 8 m.
  Molecule square;
  for (double x : {-1.0, 1.0})
    for (double y : {-1.0, 1.0}) square.atoms.push_back({"C", {2 + x, 3 + y, 4}});
  const RigidBody body = rigid_body(square);
  const double m = 12.011;
  EXPECT_NEAR(body.mass_amu, 4 * m, 1e-12);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(body.centre_angstrom[k], (Vec3{2, 3, 4})[k], 1e-12);
  EXPECT_NEAR(body.moments_amu_angstrom2[0], 4 * m, 1e-9);
  EXPECT_NEAR(body.moments_amu_angstrom2[1], 4 * m, 1e-9);
  EXPECT_NEAR(body.moments_amu_angstrom2[2], 8 * m, 1e-9);
  EXPECT_NEAR(std::abs(body.axes[2][2]), 1, 1e-12);  // the largest moment about the normal
}

TEST(RigidBody, AxesAreARightHandedOrthonormalFrame) {
  const RigidBody body = rigid_body(asymmetric_molecule());
  const auto& a = body.axes;
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) {
      const double dot = a[i][0] * a[j][0] + a[i][1] * a[j][1] + a[i][2] * a[j][2];
      EXPECT_NEAR(dot, i == j ? 1 : 0, 1e-12);
    }
  const Vec3 cross{a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2],
                   a[0][0] * a[1][1] - a[0][1] * a[1][0]};
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(cross[k], a[2][k], 1e-12);
  EXPECT_LT(body.moments_amu_angstrom2[0], body.moments_amu_angstrom2[1]);
  EXPECT_LT(body.moments_amu_angstrom2[1], body.moments_amu_angstrom2[2]);
}

TEST(RigidBody, UnknownElementsAndEmptyMoleculesAreRejected) {
  EXPECT_THROW(rigid_body(Molecule{}), InputError);
  Molecule odd;
  odd.atoms = {{"C", {0, 0, 0}}, {"Xx", {1, 0, 0}}};
  try {
    rigid_body(odd);
    FAIL() << "expected an InputError";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("atom 2: 'Xx'"), std::string::npos) << e.what();
  }
}

TEST(RigidBody, MovesKeepTheShapeAndAgreeWithTheLinearDisplacement) {
  const Molecule molecule = asymmetric_molecule();
  const RigidBody body = rigid_body(molecule);
  const RigidBodyVector x{0.3, -0.2, 0.1, 0.4, -0.7, 0.25};
  const Molecule moved = rigid_body_moved(molecule, body, x);
  for (std::size_t p = 0; p < molecule.atoms.size(); ++p)
    for (std::size_t q = 0; q < molecule.atoms.size(); ++q)
      EXPECT_NEAR(distance(moved.atoms[p].position, moved.atoms[q].position),
                  distance(molecule.atoms[p].position, molecule.atoms[q].position), 1e-12);
  // The moved centre of mass is the old one plus u.
  const RigidBody after = rigid_body(moved);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(after.centre_angstrom[k], body.centre_angstrom[k] + x[k], 1e-12);
  // To first order each atom moves by B x.
  const double h = 1e-6;
  RigidBodyVector small{};
  for (std::size_t k = 0; k < 6; ++k) small[k] = h * x[k];
  const Molecule nudged = rigid_body_moved(molecule, body, small);
  for (std::size_t p = 0; p < molecule.atoms.size(); ++p) {
    const auto b = atom_displacement_matrix(body, molecule.atoms[p].position);
    for (std::size_t c = 0; c < 3; ++c) {
      double linear = 0;
      for (std::size_t k = 0; k < 6; ++k) linear += b[c][k] * x[k];
      EXPECT_NEAR((nudged.atoms[p].position[c] - molecule.atoms[p].position[c]) / h, linear, 1e-6);
    }
  }
}

// Scaling the cell carries each molecule's centre of mass along (its
// fractional coordinates kept) and neither turns nor deforms the molecule.
TEST(RigidBody, ScaledCellsMoveTheMoleculesRigidly) {
  MolecularCrystal crystal;
  crystal.lattice.vectors = {Vec3{7, 0, 0}, Vec3{1, 6, 0}, Vec3{0.5, -1, 8}};
  CellMolecule m;
  m.molecule = asymmetric_molecule();
  for (Atom& atom : m.molecule.atoms)
    for (std::size_t k = 0; k < 3; ++k) atom.position[k] += (Vec3{3, 2, 4})[k];
  crystal.molecules = {m};
  const RigidBody before = rigid_body(m.molecule);
  const Vec3 fractional = to_fractional(crystal.lattice, before.centre_angstrom);
  for (const Vec3& strains : {Vec3{-0.05, -0.05, -0.05}, Vec3{-0.08, 0.02, -0.01}}) {
    const MolecularCrystal scaled = strains[0] == strains[1] ? with_scaled_cell(crystal, strains[0])
                                                             : with_scaled_axes(crystal, strains);
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(scaled.lattice.vectors[k][c], crystal.lattice.vectors[k][c] * (1 + strains[k]), 1e-12);
    const Molecule& moved = scaled.molecules[0].molecule;
    const RigidBody after = rigid_body(moved);
    const Vec3 f = to_fractional(scaled.lattice, after.centre_angstrom);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(f[k], fractional[k], 1e-12);
    // Every atom moved by the same vector: no rotation, no deformation.
    for (std::size_t p = 0; p < moved.atoms.size(); ++p)
      for (std::size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(moved.atoms[p].position[c] - m.molecule.atoms[p].position[c],
                    after.centre_angstrom[c] - before.centre_angstrom[c], 1e-12);
  }
}

// E = Σ_atoms f_atom . r + ½ k |r − r0|² for fixed per-atom vectors: the
// rigid-body gradient from the Cartesian one against finite differences of
// E over moved copies.
TEST(RigidBody, GradientIsTheDerivativeOfTheEnergyOverMoves) {
  const Molecule molecule = asymmetric_molecule();
  const RigidBody body = rigid_body(molecule);
  const std::vector<Vec3> f = {{0.3, -1.0, 0.2}, {-0.5, 0.4, 0.9}, {1.1, 0.0, -0.3}, {0.2, 0.7, 0.6}, {-0.8, -0.1, 0.4}};
  const Vec3 anchor{0.4, -0.3, 0.2};
  auto energy = [&](const Molecule& m) {
    double e = 0;
    for (std::size_t p = 0; p < m.atoms.size(); ++p)
      for (std::size_t c = 0; c < 3; ++c) {
        e += f[p][c] * m.atoms[p].position[c];
        e += 0.5 * 0.7 * std::pow(m.atoms[p].position[c] - anchor[c], 2);
      }
    return e;
  };
  std::vector<Vec3> g;
  for (std::size_t p = 0; p < molecule.atoms.size(); ++p) {
    Vec3 gp{};
    for (std::size_t c = 0; c < 3; ++c) gp[c] = f[p][c] + 0.7 * (molecule.atoms[p].position[c] - anchor[c]);
    g.push_back(gp);
  }
  const RigidBodyVector analytic = rigid_body_gradient(molecule, body, g);
  const double h = 1e-5;
  for (std::size_t k = 0; k < 6; ++k) {
    RigidBodyVector plus{}, minus{};
    plus[k] = h;
    minus[k] = -h;
    const double numeric =
        (energy(rigid_body_moved(molecule, body, plus)) - energy(rigid_body_moved(molecule, body, minus))) / (2 * h);
    EXPECT_NEAR(analytic[k], numeric, 1e-7) << "coordinate " << k;
  }
}

// A chain along a (one molecule per cell, a = 5 Å, b and c wide): springs
// K_α between the translations α of neighbours, rotational springs κ_k
// between their rotations about principal axis k and an on-site rotational
// stiffness κ0_k (a restoring torque from the surroundings).  Closed forms
// at q = (h, 0, 0):
//   translations  ω² = (4 K_α / m) sin²(π h)
//   rotations     ω² = (κ0_k + 4 κ_k sin²(π h)) / I_k.
struct Chain {
  Vec3 springs_ev_per_angstrom2{1.5, 0.6, 0.9};
  Vec3 rotational_springs_ev{0.4, 0.2, 0.3};
  Vec3 onsite_ev{0.5, 0.8, 0.3};
};

RigidForceConstants chain_constants(const Chain& chain) {
  const Molecule molecule = asymmetric_molecule();
  const RigidBody body = rigid_body(molecule);
  Lattice lattice;
  lattice.vectors = {Vec3{5, 0, 0}, Vec3{0, 20, 0}, Vec3{0, 0, 20}};
  // E = ½ Σ_α K_α (x_Bα − x_Aα)² for each spring: H_AA = H_BB = K, H_AB = −K.
  PairHessian pair;
  pair.a = 0;
  pair.b = 0;
  pair.cell = {1, 0, 0};
  for (std::size_t alpha = 0; alpha < 6; ++alpha) {
    const double k = alpha < 3 ? chain.springs_ev_per_angstrom2[alpha] : chain.rotational_springs_ev[alpha - 3];
    pair.hessian[alpha][alpha] = k;
    pair.hessian[6 + alpha][6 + alpha] = k;
    pair.hessian[alpha][6 + alpha] = -k;
    pair.hessian[6 + alpha][alpha] = -k;
  }
  RigidForceConstants constants = force_constants_from_pairs(lattice, {body}, {pair});
  for (ForceConstantBlock& block : constants.blocks)
    if (block.cell == LatticeTranslation{0, 0, 0})
      for (std::size_t k = 0; k < 3; ++k) block.phi[3 + k][3 + k] += chain.onsite_ev[k];
  return constants;
}

TEST(Chain, DispersionIsTheClosedForm) {
  const Chain chain;
  const RigidForceConstants constants = chain_constants(chain);
  EXPECT_LT(acoustic_sum_rule_violation(constants), 1e-14);
  const RigidBody& body = constants.bodies[0];
  const LatticeModes modes = lattice_modes(constants, q_mesh(8, 1, 1));
  ASSERT_EQ(modes.points.size(), 8u);
  for (const ModesAtQ& point : modes.points) {
    const double s2 = std::pow(std::sin(kPi * point.q[0]), 2);
    std::vector<double> expected;
    for (std::size_t k = 0; k < 3; ++k) expected.push_back(4 * chain.springs_ev_per_angstrom2[k] / body.mass_amu * s2);
    for (std::size_t k = 0; k < 3; ++k)
      expected.push_back((chain.onsite_ev[k] + 4 * chain.rotational_springs_ev[k] * s2) /
                         body.moments_amu_angstrom2[k]);
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(point.omega_squared.size(), 6u);
    for (std::size_t v = 0; v < 6; ++v) {
      EXPECT_NEAR(point.omega_squared[v], expected[v], 1e-12) << "h " << point.q[0] << " mode " << v;
      // ω(q) = 2 sqrt(K/m) |sin(qa/2)| for the translations, in meV.
      EXPECT_NEAR(point.energy_mev[v], mode_energy_mev(expected[v]), 1e-9);
    }
    // The branches do not mix: three pure translations, three pure
    // librations (degenerate pairs may mix within their own kind only).
    double librations = 0;
    for (std::size_t v = 0; v < 6; ++v) {
      const double f = libration_fraction(point, v);
      EXPECT_TRUE(f < 1e-12 || f > 1 - 1e-12) << "h " << point.q[0] << " mode " << v << ": " << f;
      librations += f;
    }
    EXPECT_NEAR(librations, 3, 1e-12);
  }
}

// ħω in meV from ω² in eV/(amu Å²) by SI units throughout (CODATA 2018),
// and 1 meV = 8.065544 cm⁻¹.
TEST(Units, ModeEnergiesAndWavenumbersFollowFromSIConstants) {
  const double hbar_js = 1.054571817e-34, ev_j = 1.602176634e-19, amu_kg = 1.66053906660e-27;
  for (double w2 : {1e-4, 0.01, 0.37}) {
    const double omega = std::sqrt(w2 * ev_j / (amu_kg * 1e-20));  // rad/s
    EXPECT_NEAR(mode_energy_mev(w2), hbar_js * omega / ev_j * 1e3, 1e-9 * mode_energy_mev(w2));
    EXPECT_NEAR(mode_energy_mev(-w2), -mode_energy_mev(w2), 0);
  }
  EXPECT_NEAR(kInverseCmPerMeV, 8.065544, 1e-6);
  EXPECT_NEAR(mode_wavenumber_cm(0.01), mode_energy_mev(0.01) * 8.065544, 1e-5);
}

// Classically ⟨(u_{n+1} − u_n)²⟩ = k_B T / K for each translation.  On a
// mesh of N points without the acoustic modes at Γ the sum over the other
// N − 1 gives (N − 1)/N of it exactly: (1/N) Σ_{q≠0} k_BT |e^{iqa} − 1|² /
// (m ω_q²) with m ω_q² = K |e^{iqa} − 1|².  The rotations, stiffened on
// site, keep their Γ modes: ⟨θ_k²⟩ = k_BT/κ0_k when κ_k = 0.
TEST(Chain, ClassicalCovarianceOfNeighboursIsKTOverK) {
  Chain chain;
  chain.rotational_springs_ev = {0, 0, 0};
  const RigidForceConstants constants = chain_constants(chain);
  for (int n : {5, 8, 16})
    for (double temperature : {50.0, 300.0}) {
      const LatticeModes modes = lattice_modes(constants, q_mesh(n, 1, 1));
      const PairCovariance c = pair_covariance(modes, 0, 0, {1, 0, 0}, temperature, Statistics::classical);
      const double kt_ev = kBoltzmannInMeVPerKelvin * temperature * 1e-3;
      for (std::size_t a = 0; a < 3; ++a) {
        const double relative = c[a][a] + c[6 + a][6 + a] - 2 * c[a][6 + a];
        EXPECT_NEAR(relative, double(n - 1) / n * kt_ev / chain.springs_ev_per_angstrom2[a], 1e-12)
            << "N " << n << " T " << temperature << " axis " << a;
      }
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(c[3 + k][3 + k], kt_ev / chain.onsite_ev[k], 1e-12) << "N " << n << " rotation " << k;
      // The two copies are the same molecule: the blocks agree and C is symmetric.
      for (std::size_t a = 0; a < 12; ++a)
        for (std::size_t b = 0; b < 12; ++b) EXPECT_NEAR(c[a][b], c[b][a], 1e-15);
      for (std::size_t a = 0; a < 6; ++a) EXPECT_NEAR(c[a][a], c[6 + a][6 + a], 1e-15);
    }
}

// ħ/2ω, independently in SI units: the T -> 0 limit of the quantum variance.
double zero_point_variance(double omega_squared) {
  const double hbar_js = 1.054571817e-34, ev_j = 1.602176634e-19, amu_kg = 1.66053906660e-27;
  const double omega = std::sqrt(omega_squared * ev_j / (amu_kg * 1e-20));
  return hbar_js / (2 * omega) / (amu_kg * 1e-20);  // amu Å²
}

TEST(ModeVariance, QuantumGoesToZeroPointAtLowAndToClassicalAtHighTemperature) {
  for (double w2 : {1e-3, 0.02, 0.3}) {
    EXPECT_NEAR(mode_variance(w2, 1e-3, Statistics::quantum), zero_point_variance(w2),
                1e-9 * zero_point_variance(w2));
    // coth x = 1/x + x/3 - ...: the quantum variance exceeds the classical
    // one by the factor 1 + x²/3 with x = ħω/2k_BT.
    const double t = 1e5;
    const double x = mode_energy_mev(w2) / (2 * kBoltzmannInMeVPerKelvin * t);
    const double classical = mode_variance(w2, t, Statistics::classical);
    EXPECT_NEAR(mode_variance(w2, t, Statistics::quantum) / classical, 1 + x * x / 3, 1e-8);
    EXPECT_GT(mode_variance(w2, 10, Statistics::quantum), mode_variance(w2, 10, Statistics::classical));
  }
}

TEST(Chain, QuantumCovarianceApproachesBothLimits) {
  Chain chain;
  const RigidForceConstants constants = chain_constants(chain);
  const LatticeModes modes = lattice_modes(constants, q_mesh(8, 1, 1));
  const PairCovariance hot = pair_covariance(modes, 0, 0, {1, 0, 0}, 1e5, Statistics::quantum);
  const PairCovariance classical = pair_covariance(modes, 0, 0, {1, 0, 0}, 1e5, Statistics::classical);
  for (std::size_t a = 0; a < 12; ++a)
    for (std::size_t b = 0; b < 12; ++b) EXPECT_NEAR(hot[a][b], classical[a][b], 1e-5 * std::abs(classical[a][a]));
  // Near T = 0 the relative motion of neighbours along x is the zero-point
  // sum (1/N) Σ_{q≠0} |e^{iqa} − 1|² ħ/(2 m ω_q) of the x branch alone.
  const PairCovariance cold = pair_covariance(modes, 0, 0, {1, 0, 0}, 1e-3, Statistics::quantum);
  const double m = constants.bodies[0].mass_amu;
  double expected = 0;
  for (int k = 1; k < 8; ++k) {
    const double s2 = std::pow(std::sin(kPi * k / 8.0), 2);
    expected += 4 * s2 * zero_point_variance(4 * chain.springs_ev_per_angstrom2[0] / m * s2) / m;
  }
  expected /= 8;
  // Rounding: the difference of three sums of eight modes each.
  EXPECT_NEAR(cold[0][0] + cold[6][6] - 2 * cold[0][6], expected, 1e-8 * expected);
}

// Two molecules per cell, pair Hessians arbitrary but for the invariance
// of each pair's energy under a common translation of both molecules (a
// random symmetric matrix projected off the three joint translations),
// with noise of 1e-3 eV/Å² on the self parts as numerical second
// derivatives leave it.  Once the sum rule is imposed, D(Γ) has three zero
// modes, the uniform translations, and D(q) is Hermitian everywhere.
TEST(AcousticSumRule, ImposedOnArbitraryForceConstantsGivesThreeZeroModesAtGamma) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(-1, 1);
  Lattice lattice;
  lattice.vectors = {Vec3{7, 0, 0}, Vec3{1, 6, 0}, Vec3{0.5, -1, 8}};
  Molecule second = asymmetric_molecule();
  for (Atom& atom : second.atoms) atom.position = {atom.position[1] + 3, -atom.position[0] + 2, atom.position[2]};
  const std::vector<RigidBody> bodies = {rigid_body(asymmetric_molecule()), rigid_body(second)};
  std::vector<PairHessian> pairs;
  const std::vector<std::tuple<int, int, LatticeTranslation>> which = {
      {0, 1, {0, 0, 0}}, {0, 1, {1, 0, 0}}, {0, 0, {0, 1, 0}}, {1, 1, {1, 1, 0}}, {1, 0, {0, 0, 1}}};
  for (const auto& [a, b, cell] : which) {
    double m[12][12];
    for (std::size_t r = 0; r < 12; ++r)
      for (std::size_t c = 0; c <= r; ++c) m[r][c] = m[c][r] = uniform(random);
    // P = 1 − Σ_t e_t e_tᵀ with e_t = (δ_t, δ_t)/√2, the joint translations.
    double p[12][12] = {};
    for (std::size_t r = 0; r < 12; ++r) p[r][r] = 1;
    for (std::size_t t = 0; t < 3; ++t)
      for (std::size_t r : {t, 6 + t})
        for (std::size_t c : {t, 6 + t}) p[r][c] -= 0.5;
    PairHessian pair;
    pair.a = a;
    pair.b = b;
    pair.cell = cell;
    for (std::size_t r = 0; r < 12; ++r)
      for (std::size_t c = 0; c < 12; ++c)
        for (std::size_t k = 0; k < 12; ++k)
          for (std::size_t l = 0; l < 12; ++l) pair.hessian[r][c] += p[r][k] * m[k][l] * p[l][c];
    for (std::size_t r = 0; r < 12; ++r)
      for (std::size_t c = 0; c <= r; ++c)
        if ((r < 6) == (c < 6)) {
          const double noise = 1e-3 * uniform(random);
          pair.hessian[r][c] += noise;
          if (c != r) pair.hessian[c][r] += noise;
        }
    pairs.push_back(pair);
  }
  const RigidForceConstants raw = force_constants_from_pairs(lattice, bodies, pairs);
  EXPECT_GT(acoustic_sum_rule_violation(raw), 1e-4);
  const RigidForceConstants fixed = with_acoustic_sum_rule(raw);
  EXPECT_LT(acoustic_sum_rule_violation(fixed), 1e-13);
  for (const Vec3& q : {Vec3{0.1, 0.2, -0.3}, Vec3{0.5, 0, 0.25}}) {
    const auto d = dynamical_matrix(fixed, q);
    for (std::size_t r = 0; r < 12; ++r)
      for (std::size_t c = 0; c < 12; ++c) EXPECT_NEAR(std::abs(d[r * 12 + c] - std::conj(d[c * 12 + r])), 0, 1e-14);
  }
  const ModesAtQ gamma = modes_at(fixed, {0, 0, 0});
  std::vector<double> sizes;
  for (double w2 : gamma.omega_squared) sizes.push_back(std::abs(w2));
  std::sort(sizes.begin(), sizes.end());
  for (int k = 0; k < 3; ++k) EXPECT_LT(sizes[std::size_t(k)], 1e-13);
  EXPECT_GT(sizes[3], 1e-4);
  // The uniform translation along x, mass-weighted, is a null vector of D(Γ).
  const auto d = dynamical_matrix(fixed, {0, 0, 0});
  for (std::size_t r = 0; r < 12; ++r) {
    std::complex<double> dv = 0;
    for (std::size_t i = 0; i < 2; ++i) dv += d[r * 12 + 6 * i] * std::sqrt(bodies[i].mass_amu);
    EXPECT_LT(std::abs(dv), 1e-13);
  }
}

TEST(Stability, ImaginaryModesAreReportedAndRefused) {
  Chain chain;
  chain.onsite_ev = {0.5, -0.4, 0.3};  // an unstable rotation
  const RigidForceConstants constants = chain_constants(chain);
  const LatticeModes modes = lattice_modes(constants, q_mesh(4, 1, 1));
  EXPECT_LT(modes.points[0].energy_mev[0], 0);
  EXPECT_LT(modes.points[0].wavenumber_cm[0], 0);
  const std::vector<std::string> unstable = imaginary_modes(modes);
  ASSERT_FALSE(unstable.empty());
  EXPECT_NE(unstable[0].find("q (0, 0, 0) mode 1"), std::string::npos) << unstable[0];
  try {
    pair_covariance(modes, 0, 0, {1, 0, 0}, 300);
    FAIL() << "expected an InputError";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("imaginary"), std::string::npos) << e.what();
  }
  const LatticeModes stable = lattice_modes(chain_constants(Chain{}), q_mesh(4, 1, 1));
  EXPECT_TRUE(imaginary_modes(stable).empty());
  for (double t : {0.0, -10.0}) EXPECT_THROW(pair_covariance(stable, 0, 0, {1, 0, 0}, t), InputError);
  EXPECT_THROW(pair_covariance(stable, 0, 1, {1, 0, 0}, 300), InputError);
  EXPECT_THROW(q_mesh(0, 1, 1), InputError);
  // Free rotations: modes of zero frequency beyond Γ's acoustic three have
  // no bounded variance and are refused as well.
  Chain free;
  free.onsite_ev = {0, 0, 0};
  free.rotational_springs_ev = {0, 0, 0};
  const LatticeModes floppy = lattice_modes(chain_constants(free), q_mesh(4, 1, 1));
  EXPECT_TRUE(imaginary_modes(floppy).empty());
  try {
    pair_covariance(floppy, 0, 0, {1, 0, 0}, 300);
    FAIL() << "expected an InputError";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("without restoring force"), std::string::npos) << e.what();
  }
}

// Re-expressing a covariance on other axes keeps what it says of the
// atoms: the displacement tensors are the same from either frame, and a
// frame with an axis reversed flips the signs of that axis's entries.
TEST(Covariance, OtherFramesDescribeTheSameMotion) {
  const RigidForceConstants constants = chain_constants(Chain{});
  const LatticeModes modes = lattice_modes(constants, q_mesh(6, 1, 1));
  const PairCovariance c = pair_covariance(modes, 0, 0, {1, 0, 0}, 200);
  const RigidBody& body = constants.bodies[0];
  RigidBody flipped = body;
  for (std::size_t x = 0; x < 3; ++x) {
    flipped.axes[0][x] = -body.axes[0][x];
    flipped.axes[1][x] = -body.axes[1][x];
  }
  const PairCovariance d = covariance_in_frames(c, body, body, flipped, body);
  for (std::size_t a = 0; a < 12; ++a)
    for (std::size_t b = 0; b < 12; ++b) {
      const double sa = (a == 3 || a == 4) ? -1 : 1, sb = (b == 3 || b == 4) ? -1 : 1;
      EXPECT_NEAR(d[a][b], sa * sb * c[a][b], 1e-15);
    }
  RigidBodyMatrix own{}, own_flipped{};
  for (std::size_t a = 0; a < 6; ++a)
    for (std::size_t b = 0; b < 6; ++b) own[a][b] = c[a][b], own_flipped[a][b] = d[a][b];
  const Molecule molecule = asymmetric_molecule();
  const auto u = atomic_displacement_tensors(molecule, body, own);
  const auto v = atomic_displacement_tensors(molecule, flipped, own_flipped);
  for (std::size_t p = 0; p < u.size(); ++p)
    for (std::size_t r = 0; r < 3; ++r)
      for (std::size_t s2 = 0; s2 < 3; ++s2) EXPECT_NEAR(u[p][r][s2], v[p][r][s2], 1e-15);
}

// A pure translation covariance moves every atom alike; a pure rotation
// about principal axis k with variance s gives U = s (a_k × r)(a_k × r)ᵀ.
TEST(DisplacementTensors, TranslationsAndRotationsGiveTheirClosedForms) {
  const Molecule molecule = asymmetric_molecule();
  const RigidBody body = rigid_body(molecule);
  RigidBodyMatrix translation{};
  translation[0][0] = 0.01;
  translation[1][1] = 0.02;
  translation[2][2] = 0.03;
  translation[0][1] = translation[1][0] = 0.005;
  for (const DisplacementTensor& u : atomic_displacement_tensors(molecule, body, translation))
    for (std::size_t r = 0; r < 3; ++r)
      for (std::size_t s = 0; s < 3; ++s) EXPECT_NEAR(u[r][s], translation[r][s], 1e-15);
  for (std::size_t k = 0; k < 3; ++k) {
    RigidBodyMatrix rotation{};
    rotation[3 + k][3 + k] = 0.004;  // rad²
    const auto tensors = atomic_displacement_tensors(molecule, body, rotation);
    for (std::size_t p = 0; p < molecule.atoms.size(); ++p) {
      const Vec3& a = body.axes[k];
      Vec3 r{};
      for (std::size_t c = 0; c < 3; ++c) r[c] = molecule.atoms[p].position[c] - body.centre_angstrom[c];
      const Vec3 v{a[1] * r[2] - a[2] * r[1], a[2] * r[0] - a[0] * r[2], a[0] * r[1] - a[1] * r[0]};
      for (std::size_t r1 = 0; r1 < 3; ++r1)
        for (std::size_t s = 0; s < 3; ++s) EXPECT_NEAR(tensors[p][r1][s], 0.004 * v[r1] * v[s], 1e-15);
    }
  }
}

}  // namespace
}  // namespace qorn
