// Fermi-surface sections and the zone boundary against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "fixtures.h"
#include "qorn/band_structure.hpp"
#include "qorn/errors.hpp"
#include "qorn/fermi_surface.hpp"

namespace qorn::testing {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(ZoneSection, IsTheSquareAndTheHexagonOfTheClosedForms) {
  // Square lattice a = 5 Å: corners (±π/a, ±π/a).
  const std::vector<Eigen::Vector2d> square_zone = zone_section(model_of(square(5.0, 0.1)), KPlane{0, 1, 0});
  ASSERT_EQ(square_zone.size(), 4u);
  for (const Eigen::Vector2d& p : square_zone) {
    EXPECT_NEAR(std::abs(p.x()), kPi / 5, 1e-12);
    EXPECT_NEAR(std::abs(p.y()), kPi / 5, 1e-12);
  }
  // Hexagonal lattice a = 4 Å: six corners at 4π/(3a) from Γ.
  Fixture hexagonal = orthorhombic(4, 4, 30);
  hexagonal.lattice[1] = {2.0, 2.0 * std::sqrt(3.0), 0};
  const std::vector<Eigen::Vector2d> hexagon = zone_section(model_of(hexagonal), KPlane{0, 1, 0});
  ASSERT_EQ(hexagon.size(), 6u);
  for (const Eigen::Vector2d& p : hexagon) EXPECT_NEAR(p.norm(), 4 * kPi / (3 * 4.0), 1e-12);
}

// At half filling E = 2t(cos k_x a + cos k_y a) = 0 on |k_x| + |k_y| = π/a:
// a square through the X points.
TEST(FermiSection, IsTheSquareOfTheHalfFilledSquareLattice) {
  const FermiSection section = fermi_section(model_of(square(5.0, -0.05)), KPlane{0, 1, 0}, 0.0, 60);
  ASSERT_EQ(section.sheets.size(), 1u);
  double covered = 0;
  for (const auto& segment : section.sheets[0].segments) {
    for (const Eigen::Vector2d& p : segment)
      // Crossings are solved on the cell edges: on the square to rounding.
      EXPECT_NEAR(std::abs(p.x()) + std::abs(p.y()), kPi / 5, 1e-9) << p.transpose();
    covered += (segment[1] - segment[0]).norm();
  }
  // The perimeter of the square, short by corner cells the saddle points at
  // X cut across: at most a few cells of 2π/(5·60) /Å.
  EXPECT_NEAR(covered, 4 * std::sqrt(2.0) * kPi / 5, 0.01);
}

// A chain filled with x electrons per molecule: two lines k_a = ±x/4 b1
// across the a*b* section.
TEST(FermiSection, IsTwoLinesForTheChain) {
  const double x = 0.6;
  const TightBindingModel model = model_of(chain(4.0, -0.1));
  const double fermi = -2 * 0.1 * std::cos(kPi * x / 2);
  const FermiSection section = fermi_section(model, KPlane{0, 1, 0}, fermi, 50);
  ASSERT_EQ(section.sheets.size(), 1u);
  const double line = x / 4 * 2 * kPi / 4.0;  // 1/Å
  for (const auto& segment : section.sheets[0].segments)
    for (const Eigen::Vector2d& p : segment) EXPECT_NEAR(std::abs(p.x()), line, 1e-9) << p.transpose();
}

TEST(FermiSection, HasASheetForEveryBandThatCrossesOnThePlane) {
  const TightBindingModel model = model_of(two_molecules(8.5, 6.0, -5.0, -5.0, 0.045, -0.035));
  const MeshBands mesh = mesh_bands(model, {60, 60, 1});
  const double fermi = fermi_energy(mesh, 1.5);
  const FermiSection section = fermi_section(model, default_k_plane(model), fermi, 60);
  std::set<int> bands;
  for (const FermiSheet& sheet : section.sheets) {
    bands.insert(sheet.band);
    // Every contour point lies on its band's level (crossings solved on the
    // cell edges).
    const KPlaneFrame frame = k_plane_frame(model, section.plane);
    for (const auto& segment : sheet.segments)
      for (const Eigen::Vector2d& p : segment) {
        const Eigen::Vector3d k = fractional_k(model, p.x() * frame.e1 + p.y() * frame.e2);
        EXPECT_NEAR(band_energies(model, k)[sheet.band], fermi, 1e-10) << "band " << sheet.band;
      }
  }
  EXPECT_EQ(bands, (std::set<int>{0, 1}));
}

TEST(KPlaneText, NamesTwoDistinctAxes) {
  EXPECT_EQ(parse_k_plane("ca").u, 0);
  EXPECT_EQ(parse_k_plane("ca").v, 2);
  for (const char* bad : {"aa", "ad", "abc", ""}) EXPECT_THROW(parse_k_plane(bad), InputError) << bad;
}

}  // namespace
}  // namespace qorn::testing
