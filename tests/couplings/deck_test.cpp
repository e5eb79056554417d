// The deck for the classic program: run it, and its S tables must show the
// pairs' S_classic to the printed digits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "couplings/deck.h"
#include "fixtures.h"
#include "qorn/coupling_model.hpp"
#include "qorn/errors.hpp"

namespace qorn::couplings {
namespace {

namespace fs = std::filesystem;

// The S tables of a report, in request order: rows of numbers after the MO
// number and level of each row.
std::vector<std::vector<std::vector<double>>> s_tables(const std::string& report) {
  std::vector<std::vector<std::vector<double>>> tables;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(" S =", 0) != 0) continue;
    std::getline(in, line);  // MO levels
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line) && line.rfind(" |S| =", 0) != 0) {
      std::istringstream fields(line.substr(3));  // past the HOMO mark
      int mo = 0;
      double level = 0, value = 0;
      fields >> mo >> level;
      std::vector<double> row;
      while (fields >> value) row.push_back(value);
      rows.push_back(row);
    }
    tables.push_back(rows);
  }
  return tables;
}

// Writes the deck of a structure's pairs, runs the classic program on it and
// compares the diagonal of each S table with the pair's S_classic.
void expect_classic_program_prints_s_classic(const CrystalCouplings& result, const Deck& deck) {
  fs::path dir = fs::path(test::write_temporary("placeholder", "")).parent_path() / "deck";
  write_deck(deck, dir.string());
  ASSERT_EQ(std::system(("cd '" + dir.string() + "' && '" + QORN_BINARY + "' > /dev/null 2>&1").c_str()), 0);
  std::ifstream in(dir / "qorn.out");
  std::stringstream report;
  report << in.rdbuf();
  auto tables = s_tables(report.str());
  ASSERT_EQ(tables.size(), deck.requests.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const auto& couplings = result.couplings[std::size_t(deck.requests[i].pair)];
    ASSERT_EQ(tables[i].size(), couplings.size()) << deck.requests[i].label;
    for (std::size_t o = 0; o < couplings.size(); ++o) {
      ASSERT_EQ(tables[i][o].size(), couplings.size());
      // Printed with six decimals; the MO files carry the coefficients to
      // seven or eight digits, so the last printed digit may differ by one.
      EXPECT_NEAR(tables[i][o][o], couplings[o].S_classic, 1.5e-6) << deck.requests[i].label << " orbital " << o;
    }
  }
}

// At 5 Å the pairs need 11 cells (two jobs), at 8 Å more than 30 requests.
// The calibrated model has a basis of its own between the molecules: the
// deck carries it, so that the classic program computes under the model too.
class DeckByCutoff : public testing::TestWithParam<std::tuple<double, std::string>> {};

TEST_P(DeckByCutoff, TheClassicProgramPrintsSClassic) {
  const auto& [cutoff, model_name] = GetParam();
  const CouplingModel model = coupling_model(model_name);
  CrystalCouplingOptions options;
  options.pairs.cutoff_angstrom = cutoff;
  CrystalCouplings result = crystal_couplings(test::anthracene_cif_path(), model, options);
  Deck deck = make_deck(result);
  EXPECT_GT(deck.jobs, 1);
  expect_classic_program_prints_s_classic(result, deck);
  // Every pair is in the deck, the closest classes first.
  EXPECT_TRUE(deck.notes.empty());
  EXPECT_EQ(deck.requests.size(), result.table.pairs.size());
  EXPECT_EQ(deck.requests.front().label.substr(0, 3), "D1 ");
}

INSTANTIATE_TEST_SUITE_P(Anthracene, DeckByCutoff,
                         testing::Combine(testing::Values(5.0, 8.0), testing::Values("eht", "calibrated")));

// A stack of thiophene molecules 3.8 Å apart: under the calibrated model
// sulphur carries a 3d shell, whose five coefficients the MO files must list
// in the order the classic program reads them.
TEST(Deck, DShellsReachTheClassicProgram) {
  test::CifFixture f;
  f.c = 3.8;
  const std::vector<test::SiteLine> thiophene_A = {
      {"S1", "S", 0.0, 1.7573, 0},      {"C1", "C", 1.2339, 0.5661, 0},   {"C2", "C", -1.2339, 0.5661, 0},
      {"C3", "C", 0.7092, -0.7047, 0},  {"C4", "C", -0.7092, -0.7047, 0}, {"H1", "H", 2.2753, 0.8596, 0},
      {"H2", "H", -2.2753, 0.8596, 0},  {"H3", "H", 1.3219, -1.5996, 0},  {"H4", "H", -1.3219, -1.5996, 0}};
  for (test::SiteLine s : thiophene_A) {
    s.x = s.x / f.a + 0.5, s.y = s.y / f.b + 0.5, s.z = 0.5;
    f.sites.push_back(s);
  }
  const CouplingModel model = coupling_model("calibrated");
  ASSERT_EQ(model.parameters.elements.at("S").shells.back().l, 2);  // the 3d shell
  CrystalCouplingOptions options;
  options.pairs.cutoff_angstrom = 5.0;
  CrystalCouplings result = crystal_couplings(test::write_temporary("thiophene.cif", f.text()), model, options);
  ASSERT_EQ(result.table.pairs.size(), 1u);
  expect_classic_program_prints_s_classic(result, make_deck(result));
}

TEST(Deck, TooManyOrbitalsAreRefused) {
  CrystalCouplingOptions options;
  options.couplings.orbitals.clear();
  for (int i = 0; i < 15; ++i) options.couplings.orbitals.push_back("HOMO-" + std::to_string(i));
  CrystalCouplings result = crystal_couplings(test::anthracene_cif_path(), coupling_model("eht"), options);
  EXPECT_THROW(make_deck(result), InputError);
}

}  // namespace
}  // namespace qorn::couplings
