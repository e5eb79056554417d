// The couplings' gradients and fluctuations against closed forms: two
// hydrogen atoms, whose extended-Hückel coupling is a known function of
// their distance; a chain of rigid molecules, whose neighbours' classical
// relative displacement is k_B T / K; and on a crystal pair, the step's
// truncation error and the atomic gradients' sum.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "qorn/crystal_couplings.hpp"
#include "qorn/disorder.hpp"
#include "qorn/errors.hpp"
#include "qorn/structure.hpp"
#include "qorn/units.hpp"

namespace qorn {
namespace {

// A point body at `at`: the mass of hydrogen, unit moments, Cartesian axes.
RigidBody point_body(const Vec3& at) {
  RigidBody body;
  body.mass_amu = 1.008;
  body.centre_angstrom = at;
  body.moments_amu_angstrom2 = {1, 1, 1};
  body.axes = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
  return body;
}

// Two H atoms at distance R, each one 1s Slater function of exponent ζ:
//   S = e^{-ρ} (1 + ρ + ρ²/3), ρ = ζ R (R in bohr),
// and with equal H_ii the weighted Wolfsberg-Helmholz K' is K, so
//   J = K S H_ii,  t_eff = S H_ii (K - 1) / (1 - S²).
TEST(CouplingGradients, OfTwoHydrogenAtomsFollowTheClosedForm) {
  const CouplingModel model = coupling_model("eht");
  const EhtElement& h = model.parameters.elements.at("H");
  const double zeta = h.shells[0].terms[0].zeta, hii = h.shells[0].hii, k = model.inter_k;
  CouplingOptions options;
  options.orbitals = {"HOMO"};
  for (double r : {1.5, 2.5, 3.5}) {
    const Molecule a{{{"H", {0, 0, 0}}}}, b{{{"H", {r, 0, 0}}}};
    const PlacedOrbitals pa = molecule_orbitals(a, model, options), pb = molecule_orbitals(b, model, options);
    const double rho = zeta * r * kAngstromToBohr;
    const double s = std::exp(-rho) * (1 + rho + rho * rho / 3);
    const double ds = -std::exp(-rho) * rho * (1 + rho) / 3 * zeta * kAngstromToBohr;  // dS/dR, per Å
    const double t = s * hii * (k - 1) / (1 - s * s);
    const double dt = hii * (k - 1) * (1 + s * s) / ((1 - s * s) * (1 - s * s)) * ds;
    const std::vector<CouplingGradient> g =
        coupling_gradients(pa, point_body(a.atoms[0].position), pb, point_body(b.atoms[0].position), model, options);
    ASSERT_EQ(g.size(), 1u);
    // The engine's overlaps are single precision: a few 1e-6 relative.
    EXPECT_NEAR(std::abs(g[0].t_eff), std::abs(t), 5e-6 * std::abs(t)) << "R " << r;
    // Phases: the sign of t_eff and of its gradient go together.
    const double sign = g[0].t_eff / t;
    EXPECT_NEAR(sign * g[0].d_t_eff[6], dt, 2e-4 * std::abs(dt)) << "R " << r;  // B along x
    EXPECT_NEAR(sign * g[0].d_t_eff[0], -dt, 2e-4 * std::abs(dt)) << "R " << r;  // A along x
    EXPECT_NEAR(sign * g[0].d_J[6], k * hii * ds, 2e-4 * std::abs(k * hii * ds));
    // Across the bond and turning an s function: no change.
    for (int c : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}) EXPECT_NEAR(g[0].d_t_eff[std::size_t(c)], 0, 1e-6 * std::abs(dt)) << c;
  }
}

MolecularCrystal anthracene() {
  return build_molecules(read_cif(std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene_COD5000168.cif"));
}

struct ClosestPair {
  PlacedOrbitals a, b;
  RigidBody body_a, body_b;
};

ClosestPair closest_pair(const MolecularCrystal& m, const CouplingModel& model, const CouplingOptions& options) {
  const PairTable table = find_pairs(m);
  const MoleculePair& pair = table.pairs[std::size_t(table.classes[0].representative)];
  const CrystalOrbitals orbitals = crystal_orbitals(m, model, options);
  ClosestPair out{placed_molecule(m, orbitals, pair.a), placed_molecule(m, orbitals, pair.b, pair.translation), {}, {}};
  out.body_a = rigid_body(out.a.molecule);
  out.body_b = rigid_body(out.b.molecule);
  return out;
}

// Halving the step changes a central difference by 3/4 of its truncation
// error (h²/6) f''', and f''' of each coordinate is measured here with a
// coarser stencil: the change must stay within that error, plus the
// kernel's single-precision rounding over the step.
TEST(CouplingGradients, HalvingTheStepChangesThemByNoMoreThanTheTruncationError) {
  const CouplingModel model = coupling_model("eht");
  CouplingOptions options;
  const ClosestPair p = closest_pair(anthracene(), model, options);
  const GradientSteps full;
  const GradientSteps half{full.translation_angstrom / 2, full.rotation_rad / 2};
  const std::vector<CouplingGradient> g1 = coupling_gradients(p.a, p.body_a, p.b, p.body_b, model, options, full);
  const std::vector<CouplingGradient> g2 = coupling_gradients(p.a, p.body_a, p.b, p.body_b, model, options, half);
  for (int k = 0; k < kPairCoordinates; ++k) {
    const std::size_t alpha = std::size_t(k % kRigidBodyCoordinates);
    const double h = alpha < 3 ? full.translation_angstrom : full.rotation_rad;
    // f''' by the five-point stencil of step 5h.
    const double H = 5 * h;
    std::vector<std::vector<OrbitalCoupling>> at;
    for (double s : {2.0, 1.0, -1.0, -2.0}) {
      RigidBodyVector x{};
      x[alpha] = s * H;
      at.push_back(k < kRigidBodyCoordinates
                       ? dimer_coupling(moved_orbitals(p.a, rigid_body_motion(p.body_a, x), model), p.b, model, options)
                       : dimer_coupling(p.a, moved_orbitals(p.b, rigid_body_motion(p.body_b, x), model), model, options));
    }
    for (std::size_t o = 0; o < g1.size(); ++o) {
      const double third = (at[0][o].t_eff - 2 * at[1][o].t_eff + 2 * at[2][o].t_eff - at[3][o].t_eff) / (2 * H * H * H);
      const double truncation = h * h / 6 * std::abs(third);
      // The kernel's rounding, some 1e-6 of t_eff for single-precision
      // overlaps, over each step.
      const double rounding = 5e-6 * std::abs(g1[o].t_eff) / h;
      const double change = std::abs(g1[o].d_t_eff[std::size_t(k)] - g2[o].d_t_eff[std::size_t(k)]);
      EXPECT_LE(change, 1.5 * truncation + rounding) << g1[o].orbital << " coordinate " << k;
    }
  }
  // The translations of the pair as a whole change nothing: the gradients
  // of A's and B's translations are opposite.
  for (const CouplingGradient& g : g1)
    for (std::size_t c = 0; c < 3; ++c)
      EXPECT_NEAR(g.d_t_eff[c], -g.d_t_eff[6 + c], 1e-3 * std::abs(g.d_t_eff[6 + c]) + 1e-7) << g.orbital;
}

// With the orbitals' coefficients held, moving every atom of A by δ is A's
// translation: the atomic gradients over A's atoms add up to it.
TEST(CouplingGradients, AtomicGradientsAddUpToTheTranslations) {
  const CouplingModel model = coupling_model("eht");
  CouplingOptions options;
  const ClosestPair p = closest_pair(anthracene(), model, options);
  const std::vector<CouplingGradient> g = coupling_gradients(p.a, p.body_a, p.b, p.body_b, model, options);
  const std::vector<std::vector<Vec3>> atomic = atomic_coupling_gradients(p.a, p.b, model, options);
  ASSERT_EQ(atomic.size(), g.size());
  const std::size_t na = p.a.molecule.atoms.size();
  for (std::size_t o = 0; o < g.size(); ++o)
    for (std::size_t c = 0; c < 3; ++c) {
      double on_a = 0, on_b = 0;
      for (std::size_t i = 0; i < atomic[o].size(); ++i) (i < na ? on_a : on_b) += atomic[o][i][c];
      EXPECT_NEAR(on_a, g[o].d_t_eff[c], 2e-3 * std::abs(g[o].d_t_eff[c]) + 1e-6) << g[o].orbital << " " << c;
      EXPECT_NEAR(on_b, g[o].d_t_eff[6 + c], 2e-3 * std::abs(g[o].d_t_eff[6 + c]) + 1e-6) << g[o].orbital << " " << c;
    }
  EXPECT_THROW(atomic_coupling_gradients(p.a, p.b, model, options, 0.0), InputError);
  EXPECT_THROW(coupling_gradients(p.a, p.body_a, p.b, p.body_b, model, options, {-1, 0.002}), InputError);
}

// A chain of point molecules along x (a = 5 Å, one per cell) joined by
// springs K along x and K_perp across, with rotations held by on-site
// springs.  A coupling that changes by c per Å of the neighbours' relative
// displacement along x has, classically, σ² = c² ⟨(u_{n+1} - u_n)²⟩ =
// c² (k_B T / K) (N - 1)/N on a mesh of N wave vectors (Γ's acoustic modes
// left out), and every wave vector weighs alike, so ħω̄ is the mean of
// ħω(q) = 2 ħ sqrt(K/m) |sin(π k / N)| over k = 1..N-1.
TEST(CouplingFluctuation, OfAChainIsTheClosedForm) {
  const double k_x = 0.8, k_perp = 0.3, onsite = 0.5;  // eV/Å², eV/rad²
  RigidForceConstants f;
  f.lattice.vectors = {{{5, 0, 0}, {0, 30, 0}, {0, 0, 30}}};
  f.bodies = {point_body({0, 0, 0})};
  f.bodies[0].mass_amu = 100;
  f.bodies[0].moments_amu_angstrom2 = {200, 300, 400};
  for (int n : {-1, 1}) {
    ForceConstantBlock block;
    block.cell = {n, 0, 0};
    block.phi[0][0] = -k_x;
    block.phi[1][1] = block.phi[2][2] = -k_perp;
    f.blocks.push_back(block);
  }
  ForceConstantBlock self;
  self.phi[0][0] = 2 * k_x;
  self.phi[1][1] = self.phi[2][2] = 2 * k_perp;
  for (std::size_t r = 3; r < 6; ++r) self.phi[r][r] = onsite;
  f.blocks.push_back(self);
  const int n = 8;
  const LatticeModes modes = lattice_modes(f, q_mesh(n, 1, 1));
  const double temperature = 300, c = 0.05;  // K, eV/Å
  PairVector g{};
  g[0] = -c;
  g[6] = c;
  const CouplingFluctuation classical =
      coupling_fluctuation(modes, 0, 0, {1, 0, 0}, g, f.bodies[0], f.bodies[0], temperature, Statistics::classical);
  const double kt_ev = kBoltzmannInMeVPerKelvin * temperature / kMeVPerEV;
  EXPECT_NEAR(classical.sigma_ev, c * std::sqrt(kt_ev / k_x * (n - 1) / n), 1e-9);
  double mean = 0;
  for (int q = 1; q < n; ++q)
    mean += 2 * std::sqrt(k_x / f.bodies[0].mass_amu) * std::abs(std::sin(std::numbers::pi * q / n));
  mean = mode_energy_mev(1.0) * mean / (n - 1);  // ħ sqrt(1 eV/(amu Å²)) in meV times the mean of sqrt(ω²)
  EXPECT_NEAR(classical.mean_mode_mev, mean, 1e-6 * mean);
  // Quantum statistics only raise each mode's variance.
  const CouplingFluctuation quantum = coupling_fluctuation(modes, 0, 0, {1, 0, 0}, g, f.bodies[0], f.bodies[0], temperature);
  EXPECT_GT(quantum.sigma_ev, classical.sigma_ev);
  EXPECT_LT(quantum.sigma_ev, 1.1 * classical.sigma_ev);  // ħω < k_B T for these modes
  EXPECT_THROW(coupling_fluctuation(modes, 0, 0, {1, 0, 0}, g, f.bodies[0], f.bodies[0], 0.0), InputError);

  // A gradient with rotations about other axes (turned and of the other
  // sign) is carried to the modes' frames: its σ² is gᵀ C' g with C' the
  // covariance brought to its frames.
  RigidBody turned = f.bodies[0];
  const double c30 = std::cos(0.5), s30 = std::sin(0.5);
  turned.axes = {Vec3{c30, s30, 0}, Vec3{s30, -c30, 0}, Vec3{0, 0, -1}};
  PairVector h = g;
  h[3] = 0.02, h[4] = -0.01, h[11] = 0.03;  // eV/rad
  const PairCovariance in_frames = covariance_in_frames(pair_covariance(modes, 0, 0, {1, 0, 0}, temperature),
                                                        f.bodies[0], f.bodies[0], turned, turned);
  double expected_variance = 0;
  for (std::size_t a = 0; a < h.size(); ++a)
    for (std::size_t b = 0; b < h.size(); ++b) expected_variance += h[a] * in_frames[a][b] * h[b];
  const CouplingFluctuation carried = coupling_fluctuation(modes, 0, 0, {1, 0, 0}, h, turned, turned, temperature);
  EXPECT_NEAR(carried.sigma_ev, std::sqrt(expected_variance), 1e-12);
}

// The linearisation σ² = gᵀ C g against direct sampling: rigid-body
// displacements drawn from a Gaussian of covariance C (thermal-sized: 0.05 Å
// along each axis, 0.02 rad about each principal axis, independent), the
// coupling recomputed on every sample.  The closest anthracene pair's t_eff
// falls off as e^{-βd} with β ≈ 2-3 / Å, so at these amplitudes the
// quadratic term changes σ by a few per cent; 400 samples know σ to 3.5 %.
TEST(CouplingFluctuation, TheLinearisationAgreesWithSampling) {
  const CouplingModel model = coupling_model("eht");
  CouplingOptions options;
  options.orbitals = {"HOMO"};
  const ClosestPair p = closest_pair(anthracene(), model, options);
  const std::vector<CouplingGradient> g = coupling_gradients(p.a, p.body_a, p.b, p.body_b, model, options);
  const std::array<double, kRigidBodyCoordinates> amplitude{0.05, 0.05, 0.05, 0.02, 0.02, 0.02};
  double linear = 0;
  for (int k = 0; k < kPairCoordinates; ++k) {
    const double a = amplitude[std::size_t(k % kRigidBodyCoordinates)];
    linear += g[0].d_t_eff[std::size_t(k)] * g[0].d_t_eff[std::size_t(k)] * a * a;
  }
  linear = std::sqrt(linear);
  std::mt19937_64 engine(7);
  std::normal_distribution<double> normal;
  const int samples = 400;
  double sum = 0, sum2 = 0;
  for (int n = 0; n < samples; ++n) {
    RigidBodyVector xa{}, xb{};
    for (std::size_t k = 0; k < std::size_t(kRigidBodyCoordinates); ++k) {
      xa[k] = amplitude[k] * normal(engine);
      xb[k] = amplitude[k] * normal(engine);
    }
    const double t = dimer_coupling(moved_orbitals(p.a, rigid_body_motion(p.body_a, xa), model),
                                    moved_orbitals(p.b, rigid_body_motion(p.body_b, xb), model), model, options)[0]
                         .t_eff;
    sum += t;
    sum2 += t * t;
  }
  const double mean = sum / samples;
  const double sampled = std::sqrt((sum2 - samples * mean * mean) / (samples - 1));
  EXPECT_GT(linear, 0.3 * std::abs(g[0].t_eff)) << "a coupling that fluctuates";
  EXPECT_NEAR(sampled, linear, 0.12 * linear) << "sampled " << sampled << " eV, linear " << linear << " eV";
}

}  // namespace
}  // namespace qorn
