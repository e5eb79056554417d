// The hopping model against closed forms (chains, the square lattice),
// the Boltzmann occupations and its own kinetic Monte Carlo.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qorn/errors.hpp"
#include "qorn/mobility.hpp"
#include "tables.h"

namespace qorn::testing {
namespace {

constexpr double kLambda = 0.2;  // eV
constexpr double kT = 300;       // K

double kt() { return kTestBoltzmann_eV_per_K * kT; }

// The Marcus rate written out again (1/s), eV in.
double rate(double t, double delta_e) {
  return 2 * std::numbers::pi / kTestHbar_eVs * t * t / std::sqrt(4 * std::numbers::pi * kLambda * kt()) *
         std::exp(-(delta_e + kLambda) * (delta_e + kLambda) / (4 * kLambda * kt()));
}

MobilityOptions hopping(const std::string& orbital = "HOMO") {
  MobilityOptions options;
  options.orbital = orbital;
  options.temperature = kT;
  options.lambda = kLambda;
  return options;
}

MobilityTensor exact(const CouplingTable& table, const MobilityOptions& options) {
  return hopping_mobility(hopping_network(table, options));
}

// A chain of spacing a with nearest-neighbour rate k: a random walk with
// D = k a², μ = e k a²/(k_BT), nothing across the chain.
TEST(HoppingMobility, ChainOfOneMoleculePerCellGivesKaSquaredOverKT) {
  const double a = 4.5, t = 0.03;
  const CouplingTable table = make_table(orthorhombic(a, 12, 15), {{}}, {{0, 0, {1, 0, 0}, t}});
  const MobilityTensor mu = exact(table, hopping());
  const double expected = rate(t, 0) * (a * 1e-8) * (a * 1e-8) / kt();
  EXPECT_NEAR(mu.tensor(0, 0), expected, 1e-10 * expected);
  EXPECT_NEAR(mu.axes(0), expected, 1e-10 * expected);
  EXPECT_NEAR(mu.principal[0].value, expected, 1e-10 * expected);
  EXPECT_NEAR(std::abs(mu.principal[0].direction(0)), 1, 1e-12);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i || j) {
        EXPECT_EQ(mu.tensor(i, j), 0) << i << j;
      }
}

// A chain of two molecules per cell of length a, A at 0 and B at a/2 with
// site energies apart: hops A→B at k1 and B→A at k2 in both directions.
// Each hop is ±a/2 at random, the carrier waits 1/(2k1) on A and 1/(2k2)
// on B, so D = a² k1 k2 / (2 (k1 + k2)).
TEST(HoppingMobility, ChainOfTwoInequivalentMoleculesFollowsTheAlternatingWalk) {
  const double a = 7, t = 0.04, offset = 0.03;  // Å, eV, eV (HOMO of B above A's)
  for (const std::string orbital : {"HOMO", "LUMO"}) {
    const CouplingTable table = make_table(orthorhombic(a, 12, 15), {{{0, 0, 0}, -5.0, -1.0}, {{0.5, 0, 0}, -5.0 + offset, -1.0 + offset}},
                                           {{0, 1, {0, 0, 0}, t}, {0, 1, {-1, 0, 0}, t}});
    // Holes: ε = −E_HOMO, so B lies lower for holes; electrons: ε = E_LUMO.
    const double de = orbital == "HOMO" ? -offset : offset;  // ε_B − ε_A
    const double k1 = rate(t, de), k2 = rate(t, -de);
    const double expected = (a * 1e-8) * (a * 1e-8) * k1 * k2 / (2 * (k1 + k2)) / kt();
    const MobilityTensor mu = exact(table, hopping(orbital));
    EXPECT_NEAR(mu.tensor(0, 0), expected, 1e-9 * expected) << orbital;
    EXPECT_NEAR(mu.tensor(1, 1), 0, 1e-12 * expected) << orbital;
  }
}

// Holes sit lowest on the molecule of highest HOMO, electrons on the one
// of lowest LUMO: the occupations are Boltzmann's in ε = −E_HOMO (holes)
// or E_LUMO (electrons).
TEST(HoppingMobility, StationaryOccupationsAreBoltzmannInTheCarriersSiteEnergy) {
  const CouplingTable table =
      make_table(orthorhombic(6, 6, 15), {{{0, 0, 0}, -5.00, -1.00}, {{0.5, 0.5, 0}, -5.04, -1.05}, {{0.5, 0, 0}, -4.98, -1.02}},
                 {{0, 1, {0, 0, 0}, 0.03}, {1, 2, {0, 0, 0}, 0.02}, {2, 0, {1, 0, 0}, 0.05}, {1, 0, {1, 1, 0}, 0.01}});
  struct Case {
    std::string orbital;
    std::array<double, 3> energy;  // ε, eV
  };
  for (const Case& c : {Case{"HOMO", {5.00, 5.04, 4.98}}, Case{"LUMO", {-1.00, -1.05, -1.02}}}) {
    const Eigen::VectorXd p = stationary_occupations(hopping_network(table, hopping(c.orbital)));
    double z = 0;
    for (const double e : c.energy) z += std::exp(-e / kt());
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(p(i), std::exp(-c.energy[static_cast<size_t>(i)] / kt()) / z, 1e-12) << c.orbital << " site " << i;
  }
}

// One square lattice written in two orientations: isotropic in the plane,
// the same tensor in the frame of a along x, symmetric.
TEST(HoppingMobility, SquareLatticeIsIsotropicInAnyOrientationOfTheTable) {
  const double a = 5, t = 0.02;
  const std::vector<BondSpec> bonds{{0, 0, {1, 0, 0}, t}, {0, 0, {0, 1, 0}, t}};
  const MobilityTensor upright = exact(make_table(orthorhombic(a, a, 20), {{}}, bonds), hopping());
  const double s = std::sqrt(0.5);
  const std::array<std::array<double, 3>, 3> turned{{{0, a * s, a * s}, {0, -a * s, a * s}, {20, 0, 0}}};
  const MobilityTensor rotated = exact(make_table(turned, {{}}, bonds), hopping());
  const double expected = rate(t, 0) * (a * 1e-8) * (a * 1e-8) / kt();
  EXPECT_NEAR(upright.tensor(0, 0), expected, 1e-10 * expected);
  EXPECT_NEAR(upright.tensor(1, 1), expected, 1e-10 * expected);
  EXPECT_NEAR(upright.tensor(0, 1), 0, 1e-12 * expected);
  EXPECT_NEAR(upright.principal[1].value, expected, 1e-10 * expected);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(rotated.tensor(i, j), upright.tensor(i, j), 1e-10 * expected) << i << j;
}

// An oblique cell of two inequivalent molecules with couplings of every
// sign and length: the exact linear response and a kinetic Monte Carlo of
// the same network (diffusion through the Einstein relation) agree within
// the walk's statistics, and the tensor is symmetric (Onsager).
TEST(HoppingMobility, MasterEquationAgreesWithKineticMonteCarloForInequivalentSites) {
  const std::array<std::array<double, 3>, 3> oblique{{{7.0, 0, 0}, {1.5, 5.5, 0}, {-1.0, 0.5, 12.0}}};
  const CouplingTable table =
      make_table(oblique, {{{0, 0, 0}, -5.00, -1.0}, {{0.4, 0.3, 0.1}, -5.04, -1.0}},
                 {{0, 1, {0, 0, 0}, 0.05}, {0, 1, {-1, 0, 0}, -0.02}, {0, 1, {0, -1, 0}, 0.015},
                  {0, 0, {0, 1, 0}, 0.01}, {1, 1, {1, 0, 0}, 0.03}, {0, 1, {0, 0, -1}, 0.005}});
  const HoppingNetwork network = hopping_network(table, hopping());
  const MobilityTensor mu = hopping_mobility(network);
  EXPECT_NEAR(mu.tensor(0, 1), mu.tensor(1, 0), 1e-10 * mu.principal[0].value);
  EXPECT_NEAR(mu.tensor(0, 2), mu.tensor(2, 0), 1e-10 * mu.principal[0].value);
  EXPECT_NEAR(mu.tensor(1, 2), mu.tensor(2, 1), 1e-10 * mu.principal[0].value);

  const MobilityTensor walked = kinetic_monte_carlo_mobility(network, {4000, 400, 17});
  ASSERT_TRUE(walked.tensor_error && walked.axes_error);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double error = (*walked.tensor_error)(i, j);
      EXPECT_GT(error, 0) << i << j;
      EXPECT_NEAR(walked.tensor(i, j), mu.tensor(i, j), 4 * error + 1e-3 * mu.principal[0].value) << i << j;
    }
    EXPECT_NEAR(walked.axes(i), mu.axes(i), 4 * (*walked.axes_error)(i) + 1e-3 * mu.principal[0].value) << i;
  }
  // The error falls as one over the square root of the walks.
  const MobilityTensor longer = kinetic_monte_carlo_mobility(network, {16000, 400, 17});
  EXPECT_NEAR((*longer.axes_error)(0) / (*walked.axes_error)(0), 0.5, 0.1);
  // The same seed, the same walks.
  EXPECT_EQ(kinetic_monte_carlo_mobility(network, {100, 50, 5}), kinetic_monte_carlo_mobility(network, {100, 50, 5}));
}

// Networks a carrier cannot cross: no coupling at all, or a dimer of two
// molecules coupled only to each other in one cell.
TEST(HoppingMobility, NetworkThatDoesNotPercolateIsRefused) {
  const std::vector<CouplingTable> tables{
      make_table(orthorhombic(5, 5, 5), {{}}, {{0, 0, {1, 0, 0}, 0.0}, {0, 0, {0, 1, 0}, 0.0}}),
      make_table(orthorhombic(8, 8, 8), {{{0, 0, 0}}, {{0.3, 0, 0}}}, {{0, 1, {0, 0, 0}, 0.05}}),
  };
  for (const CouplingTable& table : tables) {
    const HoppingNetwork network = hopping_network(table, hopping());
    EXPECT_THROW(hopping_mobility(network), InputError);
    EXPECT_THROW(kinetic_monte_carlo_mobility(network, {}), InputError);
  }
}

// λ from the molecules of the table: the mean of a bond's two; a missing
// or non-positive one refused, naming the molecule.
TEST(HoppingMobility, ReorganisationEnergiesOfTheTableAreTheMeanOfABondsMolecules) {
  CouplingTable table = make_table(orthorhombic(5, 12, 12), {{{0, 0, 0}}, {{0.5, 0, 0}}},
                                   {{0, 1, {0, 0, 0}, 0.03}, {0, 1, {-1, 0, 0}, 0.03}});
  table.molecules[0].reorganisation = Reorganisation{0.15, 0.30};
  table.molecules[1].reorganisation = Reorganisation{0.25, 0.10};
  MobilityOptions own = hopping();
  own.lambda.reset();
  EXPECT_EQ(exact(table, own), exact(table, hopping()));  // holes: (0.15 + 0.25)/2 = 0.2 eV

  table.molecules[1].reorganisation->hole.reset();
  try {
    hopping_network(table, own);
    ADD_FAILURE() << "a molecule without λ was taken";
  } catch (const InputError& error) {
    EXPECT_NE(std::string(error.what()).find("molecule 1"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("--lambda"), std::string::npos) << error.what();
  }
  table.molecules[1].reorganisation->hole = -0.1;
  EXPECT_THROW(hopping_network(table, own), InputError);
  // A molecule in no pair still needs its λ: the report lists every one.
  table.molecules[1].reorganisation->hole = 0.25;
  CouplingTableMolecule lone = table.molecules[0];
  lone.reorganisation.reset();
  lone.centroid = {0, 0.5, 0.5};
  table.molecules.push_back(lone);
  try {
    hopping_network(table, own);
    ADD_FAILURE() << "a molecule in no pair without λ was taken";
  } catch (const InputError& error) {
    EXPECT_NE(std::string(error.what()).find("molecule 2"), std::string::npos) << error.what();
  }
  table.molecules.pop_back();
  // Electrons take the "electron" values.
  own.orbital = "LUMO";
  table.molecules[0].reorganisation->electron = 0.2;
  table.molecules[1].reorganisation->electron = 0.2;
  EXPECT_EQ(exact(table, own), exact(table, hopping("LUMO")));
}

TEST(HoppingMobility, OptionsOutsideTheirRangeAreRefused) {
  const CouplingTable table = make_table(orthorhombic(5, 12, 15), {{}}, {{0, 0, {1, 0, 0}, 0.03}});
  std::vector<MobilityOptions> bad(5, hopping());
  bad[0].temperature = 0;
  bad[1].temperature = -20;
  bad[2].lambda = 0;
  bad[3].lambda = -0.1;
  bad[4].orbital = "HOMO-1";
  for (const MobilityOptions& options : bad) EXPECT_THROW(hopping_network(table, options), InputError);
}

// Each setting belongs to one model: options that hold another model's
// setting are contradictory, and refused before any work.
TEST(MobilityOptions, SettingsOfAnotherModelAreRefused) {
  struct Case {
    MobilityModel model;
    bool lambda, kmc, tau, transient;
    const char* diagnostic;
  };
  const std::vector<Case> cases{
      {MobilityModel::kBand, true, false, true, false, "λ belongs to the hopping model, expected none with the band model"},
      {MobilityModel::kTransient, false, true, false, true, "kinetic Monte Carlo belongs to the hopping model"},
      {MobilityModel::kHopping, true, false, true, false, "τ belongs to the band model"},
      {MobilityModel::kTransient, false, false, true, true, "τ belongs to the band model"},
      {MobilityModel::kHopping, true, false, false, true, "settings belong to the transient model"},
      {MobilityModel::kBand, false, false, true, true, "expected none with the band model"},
  };
  for (const Case& c : cases) {
    MobilityOptions o;
    o.model = c.model;
    if (c.lambda) o.lambda = kLambda;
    if (c.kmc) o.kmc = KineticMonteCarloOptions{};
    if (c.tau) o.tau_fs = 10;
    if (c.transient) o.transient = TransientOptions{};
    try {
      check_mobility_options(o, "run");
      ADD_FAILURE() << "accepted: " << c.diagnostic;
    } catch (const InputError& error) {
      EXPECT_NE(std::string(error.what()).find(c.diagnostic), std::string::npos) << error.what();
    }
  }
  // The same settings with their own model pass.
  MobilityOptions walks = hopping();
  walks.kmc = KineticMonteCarloOptions{};
  EXPECT_NO_THROW(check_mobility_options(walks, "run"));
  walks.kmc->trajectories = 1;
  EXPECT_THROW(check_mobility_options(walks, "run"), InputError);
}

}  // namespace
}  // namespace qorn::testing
