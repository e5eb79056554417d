// Band edges and widths, the density of states and the Fermi energy against
// closed forms and conservation laws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "fixtures.h"
#include "qorn/band_structure.hpp"
#include "qorn/errors.hpp"

namespace qorn::testing {
namespace {

constexpr double kPi = std::numbers::pi;

std::vector<BandRange> ranges_of(const TightBindingModel& model, int mesh_divisions) {
  const MeshBands mesh = mesh_bands(model, qorn::mesh_divisions(model, mesh_divisions));
  return band_ranges(mesh, bands_along_path(model, default_k_path(model), 60));
}

// Extrema at Γ and at zone-boundary corners the default path passes:
// the ranges are exact to rounding.
TEST(BandRanges, MatchTheClosedFormEdges) {
  struct Case {
    const char* name;
    Fixture fixture;
    std::vector<std::pair<double, double>> edges;  // eV
  };
  const Case cases[] = {
      {"chain, width 4|t|", chain(4.0, -0.1, -5.0), {{-5.2, -4.8}}},
      {"square, width 8|t|", square(5.0, 0.05), {{-0.2, 0.2}}},
      // E± = −5.15 + 0.08 cos 2πk_b ± sqrt(0.15² + (0.12 cos πk_a cos πk_b)²)
      {"two molecules", two_molecules(8.5, 6.0, -5.0, -5.3, 0.04, -0.03),
       {{-5.38, -5.22}, {-5.08, -5.07 + std::sqrt(0.15 * 0.15 + 0.12 * 0.12)}}},
  };
  for (const Case& c : cases) {
    const std::vector<BandRange> ranges = ranges_of(model_of(c.fixture), 24);
    ASSERT_EQ(ranges.size(), c.edges.size()) << c.name;
    for (size_t n = 0; n < ranges.size(); ++n) {
      EXPECT_NEAR(ranges[n].min, c.edges[n].first, 1e-12) << c.name << ", band " << n + 1;
      EXPECT_NEAR(ranges[n].max, c.edges[n].second, 1e-12) << c.name << ", band " << n + 1;
    }
  }
}

TEST(MeshDivisions, LeaveUncoupledAxesAtOnePoint) {
  EXPECT_EQ(mesh_divisions(model_of(chain(4, 0.1)), 30), (std::array<int, 3>{30, 1, 1}));
  EXPECT_EQ(mesh_divisions(model_of(square(5, 0.1)), 30), (std::array<int, 3>{30, 30, 1}));
}

TEST(DensityOfStates, HoldsTwoElectronsPerMoleculeAroundTheMeanLevel) {
  // Mean energy of all states = trace of H / number of molecules: the mean
  // on-site level, whatever the couplings.
  const MeshBands mesh = mesh_bands(model_of(two_molecules(8.5, 6.0, -5.0, -5.3, 0.04, -0.03)), {40, 40, 1});
  const DensityOfStates dos = density_of_states(mesh, 0.01);
  const double step = dos.energies[1] - dos.energies[0];
  double count = 0, first_moment = 0;
  for (size_t i = 0; i < dos.states.size(); ++i) {
    count += dos.states[i] * step;
    first_moment += dos.states[i] * dos.energies[i] * step;
  }
  EXPECT_NEAR(count, 2.0, 1e-12);
  EXPECT_NEAR(first_moment / count, -5.15, 1e-9);
}

// One-dimensional band: g(E) = (2/π) / sqrt(4t² − E²) per molecule (both
// spins), 1/(π|t|) at the band centre where the broadening changes little.
TEST(DensityOfStates, FollowsTheChainClosedFormAtTheBandCentre) {
  const double t = -0.1;
  const MeshBands mesh = mesh_bands(model_of(chain(4.0, t)), {20000, 1, 1});
  const DensityOfStates dos = density_of_states(mesh, 0.002);
  size_t centre = 0;
  for (size_t i = 0; i < dos.energies.size(); ++i)
    if (std::abs(dos.energies[i]) < std::abs(dos.energies[centre])) centre = i;
  const double expected = 2 / (kPi * std::sqrt(4 * t * t - std::pow(dos.energies[centre], 2)));
  EXPECT_NEAR(dos.states[centre], expected, 0.005 * expected);  // 0.5 %: mesh and broadening
}

TEST(FermiEnergy, FillsTheChainUpToTheClosedFormLevel) {
  // x electrons per molecule fill |k| < x/4: E_F = −2|t| cos(πx/2).
  const double t = -0.1;
  const MeshBands mesh = mesh_bands(model_of(chain(4.0, t)), {4000, 1, 1});
  for (const double x : {0.25, 0.5, 1.0, 1.5, 1.9}) {
    const double expected = -2 * std::abs(t) * std::cos(kPi * x / 2);
    // The mesh spacing 1/4000 times the largest slope 4π|t| bounds the error.
    EXPECT_NEAR(fermi_energy(mesh, x), expected, 4 * kPi * std::abs(t) / 4000) << "x = " << x;
  }
}

TEST(FermiEnergy, IsZeroAtHalfFillingOfTheSquareLatticeAndTheTopWhenFull) {
  const MeshBands mesh = mesh_bands(model_of(square(5.0, -0.05)), {64, 64, 1});
  EXPECT_NEAR(fermi_energy(mesh, 1.0), 0.0, 1e-12);  // particle-hole symmetric band
  EXPECT_DOUBLE_EQ(fermi_energy(mesh, 2.0), mesh.energies.maxCoeff());
}

TEST(FermiEnergy, RefusesAFillingOutsideZeroToTwo) {
  const MeshBands mesh = mesh_bands(model_of(chain(4.0, -0.1)), {16, 1, 1});
  for (const double x : {0.0, -0.5, 2.0001, 3.0, std::numeric_limits<double>::quiet_NaN()}) {
    try {
      fermi_energy(mesh, x);
      ADD_FAILURE() << x << " accepted";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find("expected 0 < x ≤ 2"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace qorn::testing
