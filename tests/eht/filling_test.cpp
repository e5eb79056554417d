// Electrons in levels: pairs from the bottom, a lone electron, degenerate
// levels sharing what is left.
#include <gtest/gtest.h>

#include <vector>

#include "eht/filling.h"

namespace qorn::eht {
namespace {

TEST(EhtFilling, LevelsFillTwoByTwoAndDegenerateLevelsShare) {
  struct Case {
    const char* name;
    std::vector<double> levels;
    double electrons;
    std::vector<double> occupations;
    int homo, lumo;
  };
  const Case cases[] = {
      {"closed shell", {-20, -15, -10, -5}, 4, {2, 2, 0, 0}, 1, 2},
      {"odd count", {-20, -15, -10, -5}, 5, {2, 2, 1, 0}, 2, 2},
      {"no electrons", {-20, -15}, 0, {0, 0}, -1, 0},
      {"all levels full", {-20, -15}, 4, {2, 2}, 1, -1},
      {"degenerate pair, two electrons", {-20, -10, -10, -5}, 4, {2, 1, 1, 0}, 2, 1},
      {"degenerate pair, three electrons", {-20, -10, -10, -5}, 5, {2, 1.5, 1.5, 0}, 2, 1},
      {"degenerate pair filled", {-20, -10, -10, -5}, 6, {2, 2, 2, 0}, 2, 3},
      {"triple within 1e-6 eV", {-20, -10, -10 + 4e-7, -10 + 8e-7}, 4, {2, 2.0 / 3, 2.0 / 3, 2.0 / 3}, 3, 1},
      {"levels 2e-6 eV apart are distinct", {-20, -10, -10 + 2e-6}, 3, {2, 1, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> occupations = fill_levels(c.levels, c.electrons);
    ASSERT_EQ(occupations.size(), c.occupations.size());
    for (std::size_t i = 0; i < occupations.size(); ++i) EXPECT_NEAR(occupations[i], c.occupations[i], 1e-12) << i;
    EXPECT_EQ(highest_occupied(occupations), c.homo);
    EXPECT_EQ(lowest_unfilled(occupations), c.lumo);
  }
}

}  // namespace
}  // namespace qorn::eht
