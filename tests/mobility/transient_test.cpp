// Transient localisation: the squared length L² of a dimer against its
// closed form, and on model lattices its growth as the disorder vanishes,
// its isotropy, its independence of the supercell and the conversion to a
// mobility, each against the statistical error of the realisations.
#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "qorn/errors.hpp"
#include "qorn/mobility.hpp"
#include "tables.h"

namespace qorn::testing {
namespace {

// A dimer of on-site energies 0 and Δ and coupling t along r has one pair of
// states split by √(Δ² + 4t²), and ⟨+|J|−⟩ = i t r (u₊ᵀ [[0,1],[−1,0]] u₋ is
// ±1 for any orthonormal pair), so at every temperature
//   L²_αβ = 2 t² r_α r_β / (ω² + Δ² + 4t²).
TEST(TransientLocalisation, DimerMatchesItsClosedForm) {
  struct Case {
    double t, delta, omega, kt;
    Eigen::Vector3d r;
  };
  const Case cases[] = {
      {0.05, 0.0, 0.005, 0.025, {3.5, 0, 0}},
      {-0.08, 0.0, 0.010, 0.010, {0, 4.0, 0}},
      {0.03, 0.02, 0.005, 0.050, {2.0, -1.0, 3.0}},
      {0.10, -0.15, 0.001, 0.2, {0, 0, 6.0}},
  };
  for (const Case& c : cases) {
    const Eigen::Matrix3d l2 = transient_length_squared({0.0, c.delta}, {{0, 1, c.t, c.r}}, c.kt, c.omega);
    const Eigen::Matrix3d expected =
        2 * c.t * c.t * c.r * c.r.transpose() / (c.omega * c.omega + c.delta * c.delta + 4 * c.t * c.t);
    EXPECT_LT((l2 - expected).norm(), 1e-12 * expected.norm()) << "t " << c.t << " delta " << c.delta << "\n"
                                                                 << l2 << "\nexpected\n" << expected;
  }
}

// On an open cluster the position operator exists, and ⟨n|[H, X]|m⟩ =
// (ε_n − ε_m) X_nm: L² from the eigenvectors' position matrix elements must
// equal L² from the bond currents.  A random cluster of sites in the plane
// with random levels and couplings, every pair within reach bonded.
TEST(TransientLocalisation, BondCurrentsMatchThePositionOperatorOnAnOpenCluster) {
  std::mt19937_64 engine(3);
  std::uniform_real_distribution<double> unit(0, 1);
  const int n = 14;
  std::vector<Eigen::Vector3d> positions;
  std::vector<double> onsite;
  for (int i = 0; i < n; ++i) {
    positions.emplace_back(12 * unit(engine), 9 * unit(engine), 2 * unit(engine));
    onsite.push_back(0.04 * (unit(engine) - 0.5));
  }
  std::vector<SupercellBond> bonds;
  Eigen::MatrixXd h = Eigen::MatrixXd::Zero(n, n);
  for (int i = 0; i < n; ++i) {
    h(i, i) = onsite[static_cast<size_t>(i)];
    for (int j = i + 1; j < n; ++j)
      if ((positions[static_cast<size_t>(j)] - positions[static_cast<size_t>(i)]).norm() < 6) {
        const double t = 0.08 * (unit(engine) - 0.5);
        bonds.push_back({i, j, t, positions[static_cast<size_t>(j)] - positions[static_cast<size_t>(i)]});
        h(i, j) = h(j, i) = t;
      }
  }
  const double kt = 0.025, omega = 0.006;
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(h);
  const Eigen::VectorXd& e = solver.eigenvalues();
  const Eigen::MatrixXd& c = solver.eigenvectors();
  Eigen::Matrix3d expected = Eigen::Matrix3d::Zero();
  double z = 0;
  for (int k = 0; k < n; ++k) z += std::exp(-(e(k) - e(0)) / kt);
  for (int alpha = 0; alpha < 3; ++alpha)
    for (int beta = 0; beta < 3; ++beta) {
      Eigen::MatrixXd xa = Eigen::MatrixXd::Zero(n, n), xb = Eigen::MatrixXd::Zero(n, n);
      for (int i = 0; i < n; ++i) {
        xa(i, i) = positions[static_cast<size_t>(i)](alpha);
        xb(i, i) = positions[static_cast<size_t>(i)](beta);
      }
      const Eigen::MatrixXd pa = c.transpose() * xa * c, pb = c.transpose() * xb * c;
      for (int k = 0; k < n; ++k)
        for (int m = 0; m < n; ++m) {
          const double gap = e(m) - e(k);
          expected(alpha, beta) += std::exp(-(e(k) - e(0)) / kt) / z * gap * gap * pa(k, m) * pb(k, m) * 2 /
                                   (omega * omega + gap * gap);
        }
    }
  ASSERT_GT(bonds.size(), static_cast<size_t>(n));
  const Eigen::Matrix3d l2 = transient_length_squared(onsite, bonds, kt, omega);
  EXPECT_LT((l2 - expected).norm(), 1e-9 * expected.norm()) << l2 << "\nexpected\n" << expected;
}

TransientOptions options(double ratio, int realisations, Eigen::Vector3i cells) {
  TransientOptions o;
  o.disorder_ratio = ratio;
  o.realisations = realisations;
  o.supercell = cells;
  o.seed = 11;
  return o;
}

TightBindingModel model_of(const CouplingTable& table) {
  return tight_binding_model(table, TightBindingOptions{"HOMO", CouplingKind::kTEff, OnsiteEnergies::kLevels});
}

// A perfect chain has no transient-localisation length (L² grows with the
// supercell); with less disorder the carrier spreads further before the
// fluctuations localise it.
TEST(TransientLocalisation, LengthGrowsAsTheDisorderVanishes) {
  const TightBindingModel chain = model_of(make_table(orthorhombic(5, 12, 12), {{}}, {{0, 0, {1, 0, 0}, 0.04}}));
  double previous = 0, previous_error = 0;
  for (const double ratio : {0.8, 0.4, 0.2}) {
    const TransientLocalisation tl = transient_localisation(chain, true, 300, options(ratio, 16, {240, 1, 1}));
    const double l2 = tl.length_squared(0, 0);
    const double error = tl.length_squared_error(0, 0);
    EXPECT_GT(l2 - previous, 4 * std::hypot(error, previous_error)) << "s = " << ratio;
    // Only the chain's direction carries current.
    EXPECT_EQ(tl.length_squared(1, 1), 0);
    EXPECT_EQ(tl.length_squared(2, 2), 0);
    previous = l2;
    previous_error = error;
  }
}

CouplingTable square_lattice() {
  return make_table(orthorhombic(5, 5, 12), {{}}, {{0, 0, {1, 0, 0}, 0.03}, {0, 0, {0, 1, 0}, 0.03}});
}

// A table that carries the crystal's disorder is taken as it stands: σ_ij
// of each bond set to s |t_ij| gives, realisation by realisation, the
// lengths of the ratio s; ħ/τ_in is the σ²-weighted mean of the bonds' ħω̄;
// and --disorder-ratio and --omega override both.
TEST(TransientLocalisation, TheTablesOwnDisorderIsTakenUnlessOverridden) {
  CouplingTable table = make_table(orthorhombic(5, 6, 12), {{}}, {{0, 0, {1, 0, 0}, 0.04}, {0, 0, {0, 1, 0}, -0.01}});
  const double ratio = 0.3;
  const std::vector<double> hw{4.0, 8.0};  // meV, per bond
  for (std::size_t p = 0; p < table.pairs.size(); ++p) {
    PairCoupling& c = table.pairs[p].orbitals.at("HOMO");
    c.sigma_ev = ratio * std::abs(*c.t_eff);
    c.hbar_omega_mev = hw[p];
  }
  const double expected_omega = (0.04 * 0.04 * 4.0 + 0.01 * 0.01 * 8.0) / (0.04 * 0.04 + 0.01 * 0.01);
  TransientOptions from_table = options(0.9, 8, {16, 8, 1});
  from_table.omega_meV = 99;  // not used: the table has its own
  const TransientLocalisation a = transient_localisation(model_of(table), true, 300, from_table);
  EXPECT_TRUE(a.sigma_from_table);
  EXPECT_TRUE(a.omega_from_table);
  EXPECT_NEAR(a.omega_meV, expected_omega, 1e-12);
  TransientOptions by_ratio = options(ratio, 8, {16, 8, 1});
  by_ratio.omega_meV = expected_omega;
  by_ratio.table_sigma = by_ratio.table_omega = false;
  const TransientLocalisation b = transient_localisation(model_of(table), true, 300, by_ratio);
  EXPECT_FALSE(b.sigma_from_table);
  EXPECT_FALSE(b.omega_from_table);
  EXPECT_LT((a.length_squared - b.length_squared).norm(), 1e-12 * b.length_squared.norm());
  // A table without σ keeps to the ratio and ħ/τ_in given.
  const CouplingTable plain = make_table(orthorhombic(5, 6, 12), {{}}, {{0, 0, {1, 0, 0}, 0.04}});
  const TransientLocalisation c = transient_localisation(model_of(plain), true, 300, from_table);
  EXPECT_FALSE(c.sigma_from_table);
  EXPECT_EQ(c.omega_meV, 99);
}

TEST(TransientLocalisation, SquareLatticeIsIsotropic) {
  const TransientLocalisation tl = transient_localisation(model_of(square_lattice()), true, 300, options(0.5, 40, {14, 14, 1}));
  const Eigen::Matrix3d& l2 = tl.length_squared;
  const Eigen::Matrix3d& e = tl.length_squared_error;
  EXPECT_GT(l2(0, 0), 0);
  EXPECT_LT(std::abs(l2(0, 0) - l2(1, 1)), 4 * std::hypot(e(0, 0), e(1, 1))) << l2 << "\n+/-\n" << e;
  EXPECT_LT(std::abs(l2(0, 1)), 4 * e(0, 1) + 1e-9 * l2(0, 0)) << l2 << "\n+/-\n" << e;
  EXPECT_EQ(l2(2, 2), 0);
}

TEST(TransientLocalisation, ConvergedSupercellsAgreeWithinTheirErrors) {
  const TightBindingModel square = model_of(square_lattice());
  const TransientLocalisation small = transient_localisation(square, true, 300, options(0.5, 40, {10, 10, 1}));
  const TransientLocalisation large = transient_localisation(square, true, 300, options(0.5, 24, {16, 16, 1}));
  for (int i = 0; i < 2; ++i)
    EXPECT_LT(std::abs(small.length_squared(i, i) - large.length_squared(i, i)),
              4 * std::hypot(small.length_squared_error(i, i), large.length_squared_error(i, i)))
        << small.length_squared << "\n" << large.length_squared;
  EXPECT_EQ(small.sites, 100);
  EXPECT_EQ(large.supercell, Eigen::Vector3i(16, 16, 1));
}

// μ = e L² / (2 τ_in k_B T) with τ_in = ħ/ω, the constants written here.
TEST(TransientLocalisation, MobilityIsTheLengthOverTwiceTheTimeAndTemperature) {
  TransientOptions o = options(0.5, 6, {8, 8, 1});
  o.omega_meV = 7;
  const double temperature = 250;
  const TransientLocalisation tl = transient_localisation(model_of(square_lattice()), false, temperature, o);
  const double tau = kTestHbar_eVs / 7e-3;  // s
  const double kt = kTestBoltzmann_eV_per_K * temperature;
  const Eigen::Matrix3d expected = tl.length_squared * 1e-16 / (2 * tau * kt);
  EXPECT_LT((tl.mobility.tensor - expected).norm(), 1e-12 * expected.norm());
  EXPECT_LT((*tl.mobility.tensor_error - tl.length_squared_error * 1e-16 / (2 * tau * kt)).norm(),
            1e-12 * expected.norm());
}

TEST(TransientLocalisation, BadParametersAreRefused) {
  const CouplingTable table = square_lattice();
  struct Case {
    double ratio, omega, temperature;
    int realisations;
    Eigen::Vector3i cells;
    std::string diagnostic;
  };
  const Case cases[] = {
      {0, 5, 300, 10, {4, 4, 1}, "--disorder-ratio 0: expected a disorder ratio sd(t)/|t| from 0.001 to 10"},
      {-0.3, 5, 300, 10, {4, 4, 1}, "--disorder-ratio -0.3: expected"},
      {1e308, 5, 300, 10, {4, 4, 1}, "--disorder-ratio 1e+308: expected"},
      {0.5, 0, 300, 10, {4, 4, 1}, "--omega 0: expected an energy hbar/tau_in from 0.01 to 1000 meV"},
      {0.5, -2, 300, 10, {4, 4, 1}, "--omega -2: expected"},
      {0.5, 1e-320, 300, 10, {4, 4, 1}, "--omega 9.99989e-321: expected"},
      {0.5, 5, 0, 10, {4, 4, 1}, "--temperature 0: expected a temperature from 1 to 10000 K"},
      {0.5, 5, -10, 10, {4, 4, 1}, "--temperature -10: expected"},
      {0.5, 5, 1e308, 10, {4, 4, 1}, "--temperature 1e+308: expected"},
      {0.5, 5, 300, 1, {4, 4, 1}, "at least 2"},
      {0.5, 5, 300, 10, {0, 4, 1}, "at least one cell"},
      {0.5, 5, 300, 10, {100, 100, 1}, "at most 4096"},
  };
  for (const Case& c : cases) {
    MobilityOptions o;
    o.model = MobilityModel::kTransient;
    o.temperature = c.temperature;
    o.transient = options(c.ratio, c.realisations, c.cells);
    o.transient->omega_meV = c.omega;
    try {
      carrier_mobility(table, o);
      ADD_FAILURE() << "accepted: " << c.diagnostic;
    } catch (const InputError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("fixture.json"), std::string::npos) << message;
      EXPECT_NE(message.find(c.diagnostic), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace qorn::testing
