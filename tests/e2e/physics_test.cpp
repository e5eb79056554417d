// Physics cross-check of whole runs: with MOs that are unit vectors on
// single basis functions, the S table prints the raw two-centre overlaps of
// the basis functions, which are compared with values derived independently.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "classic_support/deck_builder.h"
#include "classic_support/report_text.h"
#include "classic_support/run_qorn.h"

namespace qorn::testing {
namespace {

constexpr double kBohrPerAngstrom = 1.8897269;

std::vector<MoSpec> unit_vector_mos(int count) {
  std::vector<MoSpec> mos;
  for (int j = 1; j <= count; ++j) {
    std::vector<float> c(static_cast<size_t>(count), 0.0f);
    c[static_cast<size_t>(j - 1)] = 1.0f;
    mos.push_back({j, -10.0f - static_cast<float>(j), 0, c});
  }
  return mos;
}

std::vector<std::vector<double>> s_table(const RunResult& r) {
  const std::vector<std::string> block = interaction_block(r.report, 1);
  std::vector<std::vector<double>> rows;
  for (size_t i = 4; i < block.size() && block[i].rfind(" |S|", 0) != 0; ++i) {
    rows.push_back(row_values(block[i]));
  }
  return rows;
}

TEST(PhysicsCrossCheck, HydrogenLikeOneSOverlapsFollowTheClosedForm) {
  // 1s-1s with equal exponents: S = exp(-rho) (1 + rho + rho^2/3), rho = zeta R.
  DeckSpec deck;
  deck.atoms = {{1, 0, 0, 0}, {1, 0.1f, 0, 0}, {1, 0.2f, 0, 0}, {1, 0.35f, 0, 0}};
  deck.groups = {{"H", {{1, 0, 1.2f, -13.6f}}}};
  deck.mo_units = {7, 8};
  deck.requests = {{1, 1, 2, "1S1S"}};
  const RunResult r = run_qorn({{"qorn.dat", deck_text(deck)},
                                {"fort.7", mo_file_text({1, unit_vector_mos(1)})},
                                {"fort.8", mo_file_text({3, unit_vector_mos(3)})}});
  ASSERT_EQ(r.exit_code, 0) << r.diagnostics;
  const auto rows = s_table(r);
  ASSERT_EQ(rows.size(), 1u) << r.report;
  ASSERT_EQ(rows[0].size(), 3u);
  const double angstrom[] = {1.0, 2.0, 3.5};
  for (size_t k = 0; k < 3; ++k) {
    const double rho = 1.2 * angstrom[k] * kBohrPerAngstrom;
    EXPECT_NEAR(rows[0][k], std::exp(-rho) * (1.0 + rho + rho * rho / 3.0), 2e-6) << angstrom[k];
  }
}

TEST(PhysicsCrossCheck, TwoPShellsAlongZGiveSigmaAndPiOverlaps) {
  // 2p (zeta 1.5) on the first centre, 2p (zeta 1.1) on the second, 2.5 bohr
  // along z: the pi overlap is 0.402213 and the sigma overlap 0.193638, with
  // the two p_z lobes of the crystal frame pointing the same way (-sigma).
  DeckSpec deck;
  deck.atoms = {{1, 0, 0, 0}, {2, 0, 0, static_cast<float>(2.5 / kBohrPerAngstrom / 10.0)}};
  deck.groups = {{"PA", {{2, 1, 1.5f, -11.4f}}}, {"PB", {{2, 1, 1.1f, -11.4f}}}};
  deck.mo_units = {7, 8};
  deck.requests = {{1, 1, 2, "PP"}};
  const RunResult r = run_qorn({{"qorn.dat", deck_text(deck)},
                                {"fort.7", mo_file_text({3, unit_vector_mos(3)})},
                                {"fort.8", mo_file_text({3, unit_vector_mos(3)})}});
  ASSERT_EQ(r.exit_code, 0) << r.diagnostics;
  const auto rows = s_table(r);
  ASSERT_EQ(rows.size(), 3u) << r.report;
  // Rows and columns: p_y, p_z, p_x.
  const double expected[3][3] = {{0.402213, 0, 0}, {0, -0.193638, 0}, {0, 0, 0.402213}};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(rows[i].size(), 3u);
    for (size_t j = 0; j < 3; ++j) EXPECT_NEAR(rows[i][j], expected[i][j], 3e-6) << i << j;
  }
}

}  // namespace
}  // namespace qorn::testing
