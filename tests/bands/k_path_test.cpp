// k paths: the --path text, the default path, the sampling along it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fixtures.h"
#include "qorn/errors.hpp"
#include "qorn/k_path.hpp"

namespace qorn::testing {
namespace {

TEST(KPathText, ReadsLabelledFractionalPoints) {
  const KPath path = parse_k_path(" G 0 0 0, X 0.5 0 0 ,M 0.5 0.5 0,  Z' -0.25 1e-1 .5 ");
  ASSERT_EQ(path.size(), 4u);
  EXPECT_EQ(path[0].label, "G");
  EXPECT_EQ(path[3].label, "Z'");
  EXPECT_TRUE(path[2].k.isApprox(Eigen::Vector3d(0.5, 0.5, 0)));
  EXPECT_TRUE(path[3].k.isApprox(Eigen::Vector3d(-0.25, 0.1, 0.5)));
}

TEST(KPathText, RefusesEmptyShortAndMalformedPaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "--path is empty"},
      {"   ", "--path is empty"},
      {"G 0 0 0", "--path has one point (G), expected at least two"},
      {"G 0 0 0, G' 0 0 0", "--path stays at one k point"},
      {"G 0 0 0, X 0.5 0", "point 2 \"X 0.5 0\": found 2 coordinates, expected three"},
      {"G 0 0 0, X 0.5 0 0 0", "found 4 coordinates"},
      {"G 0 0 0, X half 0 0", "coordinate \"half\" is not a number"},
      {"G 0 0 0, X 0.5x 0 0", "coordinate \"0.5x\" is not a number"},
      {"0 0 0, X 0.5 0 0", "point 1 \"0 0 0\": no label"},
      {"G 0 0 0,, X 0.5 0 0", "point 2 is empty"},
      {"G 0 0 0, X 0.5 0 0,", "--path ends with a comma"},
  };
  for (const auto& [text, diagnostic] : cases) {
    try {
      parse_k_path(text);
      ADD_FAILURE() << "\"" << text << "\" accepted";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(diagnostic), std::string::npos) << text << "\n  " << e.what();
    }
  }
}

TEST(DefaultKPath, RunsThroughGammaAndTheFaceAndEdgeCentresOfThePlaneOfLargestDispersion) {
  // A chain along b with a weaker coupling along c: the plane is b*c*, its
  // normal a*.
  Fixture f = orthorhombic(10, 4, 12);
  f.pairs = {{0, 0, {0, 1, 0}, -0.1}, {0, 0, {0, 0, 1}, -0.01}};
  const KPath path = default_k_path(model_of(f));
  std::string labels;
  for (const KPathPoint& p : path) labels += p.label + " ";
  EXPECT_EQ(labels, "G Y M G Z M' G X ");
  EXPECT_TRUE(path[2].k.isApprox(Eigen::Vector3d(0, 0.5, 0.5)));
  EXPECT_TRUE(path[5].k.isApprox(Eigen::Vector3d(0, -0.5, 0.5)));
  EXPECT_TRUE(path[7].k.isApprox(Eigen::Vector3d(0.5, 0, 0)));
}

TEST(BandsAlongPath, SampleEveryCornerAtItsCartesianDistance) {
  const TightBindingModel model = model_of(square(5.0, -0.05));
  const KPath path = parse_k_path("G 0 0 0, X 0.5 0 0, M 0.5 0.5 0, G 0 0 0");
  const BandPath bands = bands_along_path(model, path, 100);
  const double x = std::numbers::pi / 5.0;  // |½ b1| in 1/Å
  const double expected[] = {0, x, 2 * x, 2 * x + std::sqrt(2.0) * x};
  ASSERT_EQ(bands.ticks.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(bands.ticks[i].distance, expected[i], 1e-12) << bands.ticks[i].label;
    // The sample at each tick is the corner itself.
    bool found = false;
    for (const PathSample& s : bands.samples)
      if (std::abs(s.distance - bands.ticks[i].distance) < 1e-12) found = (s.k - path[i].k).norm() < 1e-12;
    EXPECT_TRUE(found) << bands.ticks[i].label;
  }
  // Corner energies of the square lattice: 4t at Γ, 0 at X, −4t at M.
  EXPECT_NEAR(bands.samples.front().energies[0], -0.2, 1e-12);
  EXPECT_NEAR(bands.samples.back().energies[0], -0.2, 1e-12);
  for (size_t i = 1; i < bands.samples.size(); ++i) EXPECT_GT(bands.samples[i].distance, bands.samples[i - 1].distance);
}

}  // namespace
}  // namespace qorn::testing
