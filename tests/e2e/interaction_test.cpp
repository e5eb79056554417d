// Whole runs of the program on small decks, checking the interaction
// blocks of the report line by line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "classic_support/deck_builder.h"
#include "classic_support/report_text.h"
#include "classic_support/run_qorn.h"

namespace qorn::testing {
namespace {

using Lines = std::vector<std::string>;

const GroupSpec kHydrogen{"H", {{1, 0, 1.0f, -13.6f}}};

// 1s-1s overlap of equal exponents at rho = zeta * R.
double one_s_overlap(double rho) { return std::exp(-rho) * (1.0 + rho + rho * rho / 3.0); }

RunResult run(const DeckSpec& deck, const std::vector<MoFileSpec>& mo_files) {
  std::map<std::string, std::string> files{{"qorn.dat", deck_text(deck)}};
  for (size_t s = 0; s < mo_files.size(); ++s) {
    files["fort." + std::to_string(deck.mo_units[s])] = mo_file_text(mo_files[s]);
  }
  RunResult result = run_qorn(files);
  EXPECT_EQ(result.exit_code, 0) << result.diagnostics;
  return result;
}

TEST(InteractionBlock, SameSetInCellOneGivesUnitDiagonalAndNoRatioTable) {
  DeckSpec deck;
  deck.atoms = {{1, 0.0f, 0.0f, 0.0f}, {1, 0.9f, 0.0f, 0.0f}};  // 9 angstrom apart
  deck.groups = {kHydrogen};
  deck.requests = {{1, 1, 1, "SELF"}};
  const RunResult r = run(deck, {{2, {{1, -13.6f, 1, {1, 0}}, {2, -12.0f, 0, {0, 1}}}}});
  EXPECT_EQ(interaction_block(r.report, 1),
            (Lines{"  1TH INTERACTION CELL=1    1    1  SELF         1    2    1    2",
                   "                    *",
                   " S =                1         2",
                   "      MO levels -13.60000 -12.00000",
                   "*  1 -13.600000  1.000000  0.000000",
                   "   2 -12.000000  0.000000  1.000000",
                   " |S| =              1         2",
                   "      MO levels -13.60000 -12.00000",
                   "*  1 -13.600000  1.000000  0.000000",
                   "   2 -12.000000  0.000000  1.000000"}));
}

TEST(InteractionBlock, SameSetInAnotherCellOverlapsItsTranslatedImage) {
  // The same function in cell 2 is 1 angstrom away: no same-function rule.
  DeckSpec deck;
  deck.cell = {"1.0", "", "", "", "", ""};
  deck.atoms = {{1, 0.0f, 0.0f, 0.0f}};
  deck.groups = {kHydrogen};
  deck.cells = {{0, 0, 0}, {1, 0, 0}};
  deck.requests = {{2, 1, 1, "NEXT"}};
  const RunResult r = run(deck, {{1, {{1, -13.6f, 0, {1}}}}});
  const Lines block = interaction_block(r.report, 1);
  ASSERT_EQ(block.size(), 8u) << r.report;
  EXPECT_EQ(block[1], "");  // no flagged MO: marker line without asterisk
  EXPECT_NEAR(row_values(block[4])[0], one_s_overlap(1.8897269), 1.5e-6);
  EXPECT_EQ(block[4].substr(0, 15), "   1 -13.600000") << block[4];
}

TEST(InteractionBlock, PairAtExactlyTenBohrCountsAndJustBeyondDoesNot) {
  // a and b are the single-precision lengths whose conversion to bohr
  // gives exactly 10 and the next value above it.
  DeckSpec deck;
  deck.cell = {"5.29176998", "5.29177046", "10.0", "", "", ""};
  deck.atoms = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 1, 0}};
  deck.groups = {kHydrogen};
  deck.mo_units = {7, 8};
  deck.requests = {{1, 1, 2, "CUT"}};
  const RunResult r = run(deck, {{1, {{1, -13.6f, 0, {1}}}},
                                 {2, {{1, -13.6f, 0, {1, 0}}, {2, -12.0f, 0, {0, 1}}}}});
  const Lines block = interaction_block(r.report, 1);
  ASSERT_GE(block.size(), 5u) << r.report;
  const std::vector<double> s = row_values(block[4]);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_NEAR(s[0], one_s_overlap(10.0), 1.5e-6);
  EXPECT_GT(s[0], 0.002);
  EXPECT_EQ(s[1], 0.0);
}

TEST(InteractionBlock, MultipleZetaFunctionSumsWeightedTerms) {
  // Both terms with the same exponent: the overlap is the single-exponent
  // one times the sum of the weights that the declared count takes in.
  DeckSpec deck;
  deck.cell = {"1.0", "", "", "", "", ""};
  deck.atoms = {{1, 0, 0, 0}, {2, 1, 0, 0}};
  deck.groups = {kHydrogen, {"HZ", {{1, 0, 0.0f, -13.6f, {{1.0f, 0.5f}, {1.0f, 0.25f}}}}}};
  deck.mo_units = {7, 8};
  deck.requests = {{1, 1, 2, "MZ"}};
  const RunResult r = run(deck, {{1, {{1, -13.6f, 0, {1}}}}, {1, {{1, -10.0f, 0, {1}}}}});
  const Lines block = interaction_block(r.report, 1);
  ASSERT_GE(block.size(), 10u) << r.report;
  const double s = 0.75 * one_s_overlap(1.8897269);
  EXPECT_NEAR(row_values(block[4])[0], s, 1.5e-6);
  // S^2/dE with dE = -13.6 - (-10.0).
  EXPECT_EQ(block[8], " t^2/Delta E =      1");
  EXPECT_NEAR(row_values(block[9])[0], s * s / -3.6, 1.5e-6);
}

TEST(InteractionBlock, FourteenMosFillEveryColumnOfARow) {
  // One atom with 14 functions; MOs that are unit vectors print the raw
  // basis overlaps, the identity on one centre.
  DeckSpec deck;
  deck.atoms = {{1, 0, 0, 0}};
  deck.groups = {{"X", {{1, 0, 1.0f}, {2, 0, 1.2f}, {2, 1, 1.2f}, {3, 2, 1.5f}, {3, 0, 1.4f},
                        {3, 1, 1.4f}}}};
  MoFileSpec mo{14, {}};
  for (int j = 1; j <= 14; ++j) {
    std::vector<float> c(14, 0.0f);
    c[static_cast<size_t>(j - 1)] = 1.0f;
    mo.mos.push_back({j, -20.0f + static_cast<float>(j), j == 14 ? 1 : 0, c});
  }
  deck.requests = {{1, 1, 1, "ALL"}};
  const RunResult r = run(deck, {mo});
  const Lines block = interaction_block(r.report, 1);
  ASSERT_EQ(block.size(), 34u) << r.report;
  EXPECT_EQ(block[1], std::string(150, ' ') + "*");
  EXPECT_EQ(block[4].size(), 155u);
  EXPECT_EQ(block[17].substr(0, 25), "* 14  -6.000000  0.000000");
  for (int row = 0; row < 14; ++row) {
    const std::vector<double> s = row_values(block[static_cast<size_t>(4 + row)]);
    ASSERT_EQ(s.size(), 14u);
    // Functions of one centre differ in n, l or m: they are orthogonal.
    for (int col = 0; col < 14; ++col) {
      EXPECT_EQ(s[static_cast<size_t>(col)], row == col ? 1.0 : 0.0) << row << ' ' << col;
    }
  }
}

TEST(InteractionBlock, EmptyMoSetPrintsHeadingsWithoutRows) {
  DeckSpec deck;
  deck.atoms = {{1, 0, 0, 0}, {1, 0.1f, 0, 0}};
  deck.groups = {kHydrogen};
  deck.mo_units = {7, 8};
  deck.requests = {{1, 1, 2, "NONE"}, {1, 2, 1, "ROWS"}};
  const RunResult r = run(deck, {{1, {{1, -13.6f, 0, {1}}}}, {1, {}, true}});
  EXPECT_EQ(interaction_block(r.report, 1),
            (Lines{"  1TH INTERACTION CELL=1    1    2  NONE         1    1    2    2", "", " S =",
                   "      MO levels", "   1 -13.600000", " |S| =", "      MO levels",
                   "   1 -13.600000", " t^2/Delta E =", "   1 -13.600000"}));
  EXPECT_EQ(interaction_block(r.report, 2),
            (Lines{"  2TH INTERACTION CELL=1    2    1  ROWS         2    2    1    1", "",
                   " S =                1", "      MO levels -13.60000", " |S| =              1",
                   "      MO levels -13.60000", " t^2/Delta E =      1"}));
}

TEST(InteractionBlock, TinyNegativeOverlapAndEqualLevels) {
  DeckSpec deck;
  deck.cell = {"1.0", "", "", "", "", ""};
  deck.atoms = {{1, 0, 0, 0}, {1, 1, 0, 0}};
  deck.groups = {kHydrogen};
  deck.mo_units = {7, 8};
  deck.requests = {{1, 1, 2, "TINY"}};
  // B's coefficient makes the overlap about -1e-7; both levels are equal.
  const RunResult r = run(deck, {{1, {{1, -13.6f, 0, {1}}}}, {1, {{1, -13.6f, 0, {-0.0000002f}}}}});
  const Lines block = interaction_block(r.report, 1);
  ASSERT_EQ(block.size(), 10u) << r.report;
  EXPECT_EQ(block[4], "   1 -13.600000 -0.000000");
  EXPECT_EQ(block[7], "   1 -13.600000  0.000000");
  EXPECT_EQ(block[9], "   1 -13.600000  Infinity");
}

TEST(InteractionBlock, CellChangesListCoordinatesBeforeTheirBlocks) {
  DeckSpec deck;
  deck.atoms = {{1, 0, 0, 0}};
  deck.groups = {kHydrogen};
  deck.cells = {{0, 0, 0}, {0.1f, 0, 0}};
  deck.requests = {{1, 1, 1, "A"}, {2, 1, 1, "B"}, {2, 1, 1, "C"}, {1, 1, 1, "D"}};
  const RunResult r = run(deck, {{1, {{1, -13.6f, 0, {1}}}}});
  std::vector<std::string> order;
  for (const std::string& line : report_lines(r.report)) {
    if (line.find("RECTANGULAR COODINATES") != std::string::npos) order.push_back(line);
    if (line.find("TH INTERACTION") != std::string::npos) order.push_back(line.substr(0, 3));
  }
  EXPECT_EQ(order, (Lines{" RECTANGULAR COODINATES OF THE  1TH UNIT", "  1",
                          " RECTANGULAR COODINATES OF THE  2TH UNIT", "  2", "  3",
                          " RECTANGULAR COODINATES OF THE  1TH UNIT", "  4"}));
}

}  // namespace
}  // namespace qorn::testing
