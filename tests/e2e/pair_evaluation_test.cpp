// The interaction pass evaluated shell pair by shell pair writes the same
// report, byte for byte, as the direct evaluation of every basis pair
// through dover: on a deck near the capacities of the job state and on
// small decks that take the rarer roads (rejected orbitals and their
// messages, coincident centres, odd exponent sets, products of
// coefficients that overflow).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "classic_support/deck_builder.h"
#include "classic_support/job_in_memory.h"
#include "classic_support/large_deck.h"
#include "classic_support/report_text.h"

namespace qorn::testing {
namespace {

size_t count_of(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "" when the two reports are the same bytes, else where they first differ.
std::string first_difference(const std::string& direct, const std::string& shell_pairs) {
  const std::vector<std::string> d = lines_of(direct), s = lines_of(shell_pairs);
  for (size_t i = 0; i < std::max(d.size(), s.size()); ++i) {
    const std::string x = i < d.size() ? d[i] : "(end of report)";
    const std::string y = i < s.size() ? s[i] : "(end of report)";
    if (x != y) {
      return "line " + std::to_string(i + 1) + ": direct \"" + x + "\", shell pairs \"" + y +
             "\"";
    }
  }
  return direct == shell_pairs ? "" : "the same lines, ended differently";
}

// Values of the S tables of the report that are not 0.000000.
size_t nonzero_overlaps(const std::string& report, int requests) {
  size_t count = 0;
  for (int i = 1; i <= requests; ++i) {
    const std::vector<std::string> block = interaction_block(report, i);
    for (size_t k = 4; k < block.size() && block[k].rfind(" |S|", 0) != 0; ++k)
      for (double v : row_values(block[k])) count += v != 0.0 ? 1 : 0;
  }
  return count;
}

TEST(PairEvaluation, LargeDeckGivesTheSameReportBothWays) {
  const LargeDeck large = large_deck();
  const auto files = deck_files(large.deck, large.mo_files);
  const std::string direct = report_in_memory(files, PairEvaluation::kDirect);
  const std::string shell_pairs = report_in_memory(files, PairEvaluation::kShellPairs);

  // The deck is served whole: 30 blocks, most of their overlaps non-zero,
  // and nothing refused or warned about.
  ASSERT_EQ(count_of(direct, "TH INTERACTION CELL="), 30u);
  EXPECT_GT(nonzero_overlaps(direct, 30), 30u * 14u * 14u / 2u);
  EXPECT_EQ(count_of(direct, "ERROR"), 0u);
  EXPECT_EQ(count_of(direct, "WARNING"), 0u);
  EXPECT_EQ(first_difference(direct, shell_pairs), "");
}

// A few MOs over `functions` coefficients, each different, all non-zero.
MoFileSpec mos_over(int functions, int count, float scale = 1.0f) {
  MoFileSpec file{functions, {}};
  for (int j = 1; j <= count; ++j) {
    MoSpec mo{j, -14.0f + static_cast<float>(j), j == 1 ? 1 : 0, {}};
    for (int k = 0; k < functions; ++k)
      mo.coef.push_back(scale * (0.05f * static_cast<float>((k * 7 + j * 3) % 19) - 0.45f));
    file.mos.push_back(mo);
  }
  return file;
}

struct SmallDeckCase {
  const char* what;
  DeckSpec deck;
  std::vector<MoFileSpec> mo_files;
  std::map<std::string, std::string> replaced;  // text in the MO files -> its stand-in
  std::vector<std::string> expected_in_report;  // proof that the road was taken
};

std::vector<SmallDeckCase> small_decks() {
  std::vector<SmallDeckCase> cases;
  {
    // A 4f, a 7s and a 1p the engine rejects, a second exponent term that
    // is negative, a set declaring more terms than it holds and one
    // declaring none; one hydrogen sits on the centre of a Z atom, and
    // atom 4 lies on the z axis of atom 1.
    SmallDeckCase c{"rejected orbitals and odd exponent sets", {}, {}, {}, {}};
    c.deck.groups = {
        {"X", {{4, 3, 1.2f}, {7, 0, 1.0f}, {1, 1, 1.1f}}},
        {"Z",
         {{2, 1, 0.0f, -11.0f, {{1.4f, 0.7f}, {-0.5f, 0.4f}}, 2},
          {3, 2, 0.0f, -8.0f, {{1.9f, 0.6f}}, 5},
          {2, 0, 0.0f, -20.0f, {{1.5f, 1.0f}}, -1}}},
        {"H", {{1, 0, 1.3f}}},
    };
    c.deck.atoms = {{1, 0.0f, 0.0f, 0.0f},
                    {2, 0.1f, 0.05f, 0.0f},
                    {3, 0.1f, 0.05f, 0.0f},
                    {2, 0.0f, 0.0f, 0.2f},
                    {3, 0.3f, 0.0f, 0.0f}};
    c.deck.mo_units = {7, 8};
    c.deck.cells = {{0, 0, 0}, {0, 0, 1}};
    c.deck.requests = {
        {1, 1, 2, "AB"}, {1, 1, 1, "AA"}, {1, 2, 2, "BB"}, {2, 1, 2, "AB+C"}, {2, 2, 2, "BB+C"}};
    c.mo_files = {mos_over(20, 3), mos_over(11, 4)};
    c.expected_in_report = {"TOO LARGE AGIMUTHAL QUANTUM NUMBER",
                            "PRINCIPAL QUANTUM NUMBER OUT OF RANGE",
                            "SLATER EXPONENT NOT POSITIVE"};
    cases.push_back(c);
  }
  {
    // Atoms of the two molecules on the same centres: the same shells with
    // equal exponents (overlap 1) and with different ones (the one-centre
    // overlap of two exponents), s, p and d, one of them with two terms.
    SmallDeckCase c{"coincident centres", {}, {}, {}, {}};
    c.deck.groups = {
        {"S1", {{3, 0, 2.1f}, {3, 1, 1.8f}, {3, 2, 1.5f}}},
        {"S2", {{3, 0, 1.9f}, {3, 1, 1.8f}, {3, 2, 0.0f, -8.0f, {{1.5f, 0.5f}, {2.5f, 0.6f}}}}},
    };
    c.deck.atoms = {{1, 0.0f, 0.0f, 0.0f}, {2, 0.0f, 0.0f, 0.0f}, {1, 0.2f, 0.1f, 0.05f},
                    {2, 0.2f, 0.1f, 0.05f}};
    c.deck.mo_units = {7, 8};
    c.deck.requests = {{1, 1, 2, "AB"}, {1, 2, 1, "BA"}, {1, 2, 2, "BB"}};
    c.mo_files = {mos_over(9, 5), mos_over(27, 6)};
    c.expected_in_report = {"AB", "BA"};
    cases.push_back(c);
  }
  {
    // Coefficients of 1e30 on both sides: their products overflow, and a
    // pair beyond the cut-off (overlap 0) then adds not-a-number.
    SmallDeckCase c{"overflowing coefficient products", {}, {}, {}, {}};
    c.deck.groups = {{"H", {{1, 0, 1.3f}}}};
    c.deck.atoms = {{1, 0.0f, 0.0f, 0.0f}, {1, 0.9f, 0.0f, 0.0f}, {1, 0.1f, 0.0f, 0.0f}};
    c.deck.mo_units = {7, 8};
    c.deck.requests = {{1, 1, 2, "AB"}};
    c.mo_files = {mos_over(2, 2), mos_over(1, 1)};
    c.mo_files[0].mos[0].coef[1] = 0.9876543f;
    c.mo_files[1].mos[0].coef[0] = 0.9876543f;
    c.replaced = {{" 0.9876543", "   1.0E+30"}};
    c.expected_in_report = {"NaN"};
    cases.push_back(c);
  }
  return cases;
}

std::string replaced(std::string text, const std::map<std::string, std::string>& stand_ins) {
  for (const auto& [from, to] : stand_ins)
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
      text.replace(at, from.size(), to);
  return text;
}

TEST(PairEvaluation, SmallDecksGiveTheSameReportBothWays) {
  for (const SmallDeckCase& c : small_decks()) {
    auto files = deck_files(c.deck, c.mo_files);
    for (auto& [name, text] : files)
      if (name != "qorn.dat") text = replaced(text, c.replaced);
    const std::string direct = report_in_memory(files, PairEvaluation::kDirect);
    const std::string shell_pairs = report_in_memory(files, PairEvaluation::kShellPairs);
    ASSERT_EQ(count_of(direct, "TH INTERACTION CELL="), c.deck.requests.size()) << c.what;
    for (const std::string& expected : c.expected_in_report)
      EXPECT_NE(direct.find(expected), std::string::npos) << c.what << ": " << expected;
    EXPECT_EQ(first_difference(direct, shell_pairs), "") << c.what;
  }
}

}  // namespace
}  // namespace qorn::testing
