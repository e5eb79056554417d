// End to end: qorn-eht writes a deck and MO file, the qorn program reads
// them, and the MOs come out orthonormal under the program's own overlaps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "molecules.h"
#include "run_tool.h"
#include "classic_support/report_text.h"
#include "classic_support/run_qorn.h"

namespace qorn::testing {
namespace {

struct DeckRun {
  ToolRun eht;
  RunResult qorn;
};

// A two-term carbon 2p, the normalised pair closest to a single 2p with
// zeta 1.625 (weights renormalised on the way in).
const std::string kTwoTermCarbon = "C 6 4 2s -21.4 1.625\nC 6 4 2p -11.4 1.25 0.72311 2.75 0.35476\n";

DeckRun eht_deck_then_qorn(const Molecule& molecule, std::vector<std::string> arguments,
                           std::map<std::string, std::string> files = {}) {
  DeckRun r;
  for (const char* a : {"m.xyz", "--deck", "deck", "--json", "m.json"}) arguments.push_back(a);
  files["m.xyz"] = xyz_text(molecule, "test molecule");
  r.eht = run_tool(QORN_EHT_BINARY, arguments, files);
  if (r.eht.exit_code != 0) return r;
  r.qorn = run_qorn({{"qorn.dat", r.eht.files.at("deck/qorn.dat")}, {"fort.7", r.eht.files.at("deck/fort.7")}});
  return r;
}

// The S table of request `request`: rows of MOs of A, columns of MOs of B.
std::vector<std::vector<double>> s_table(const std::string& report, int request) {
  const std::vector<std::string> block = interaction_block(report, request);
  std::vector<std::vector<double>> rows;
  std::size_t i = 0;
  while (i < block.size() && block[i].rfind(" S =", 0) != 0) ++i;
  for (i += 2; i < block.size() && block[i].rfind(" |S| =", 0) != 0; ++i) rows.push_back(row_values(block[i]));
  return rows;
}

TEST(EhtDeck, ProgramFindsTheMosOrthonormal) {
  struct Case {
    const char* name;
    Molecule molecule;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> files;
    std::size_t mos;
  };
  const Case cases[] = {
      {"ethylene, all 12 MOs", ethylene(), {}, {}, 12},
      {"benzene, default window", benzene(), {}, {}, 14},
      {"ethylene cation, two-term C 2p, plain formula", ethylene(),
       {"--parameters", "c.txt", "--plain", "--charge", "1"}, {{"c.txt", kTwoTermCarbon}}, 12},
      {"benzene, chosen window", benzene(), {"--mos", "3-9", "--k", "2.0"}, {}, 7},
      // 14 Å long: solved with the program's 10-bohr cut-off.
      {"pentacene, classic cut-off", acene(5), {"--classic-cutoff"}, {}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DeckRun r = eht_deck_then_qorn(c.molecule, c.arguments, c.files);
    ASSERT_EQ(r.eht.exit_code, 0) << r.eht.err;
    ASSERT_EQ(r.qorn.exit_code, 0) << r.qorn.diagnostics;
    // No warning from the deck reader (term counts, basis size).
    EXPECT_EQ(r.qorn.report.find("WARNING"), std::string::npos);
    const auto s = s_table(r.qorn.report, 1);
    ASSERT_EQ(s.size(), c.mos);
    for (std::size_t a = 0; a < s.size(); ++a) {
      ASSERT_EQ(s[a].size(), c.mos);
      // Printed with six decimals, from coefficients of seven or eight.
      for (std::size_t b = 0; b < s[a].size(); ++b) EXPECT_NEAR(s[a][b], a == b ? 1.0 : 0.0, 2e-6) << a << " " << b;
    }
    // The copy one lattice vector further is the second request.
    EXPECT_EQ(s_table(r.qorn.report, 2).size(), c.mos);
  }
}

TEST(EhtDeck, MoFileHoldsEveryDigitItsFieldsTakeAndFlagsTheHomo) {
  const DeckRun r = eht_deck_then_qorn(benzene(), {});
  ASSERT_EQ(r.eht.exit_code, 0) << r.eht.err;
  const auto j = nlohmann::json::parse(r.eht.files.at("m.json"));
  const auto c = j["coefficients"].get<std::vector<std::vector<double>>>();
  const auto levels = j["levels"].get<std::vector<double>>();
  const std::vector<std::string> lines = report_lines(r.eht.files.at("deck/fort.7"));
  ASSERT_EQ(std::atoi(lines.at(0).c_str()), 30);
  // Default window: the HOMO (15) and six below it, the seven above.
  const int first = 15 - 6;
  std::size_t line = 1;
  for (int mo = first; mo < first + 14; ++mo) {
    const std::string& header = lines.at(line + 2);
    SCOPED_TRACE(header);
    EXPECT_EQ(std::atoi(header.substr(7, 3).c_str()), mo);
    EXPECT_NEAR(std::strtod(header.substr(15, 10).c_str(), nullptr), levels[static_cast<std::size_t>(mo - 1)], 5e-6);
    EXPECT_EQ(header.size() > 25 ? std::atoi(header.substr(25, 3).c_str()) : 0, mo == 15 ? 1 : 0);
    line += 3;
    std::size_t k = 0;
    for (; k < 30; ++k) {
      if (k % 12 == 0 && k > 0) ++line;
      const std::string field = lines.at(line).substr(10 * (k % 12), 10);
      const double coefficient = c[static_cast<std::size_t>(mo - 1)][k];
      // Seven decimals for a negative value, eight for a positive one,
      // unless fewer already give the value exactly.
      const double resolution = coefficient < 0 ? 5e-8 : 5e-9;
      EXPECT_NEAR(std::strtod(field.c_str(), nullptr), coefficient, resolution) << k << " \"" << field << "\"";
      EXPECT_NE(field.find('.'), std::string::npos);
    }
    ++line;
  }
}

// The example folder's outputs come from its files and the command its
// README gives: the deck and report to the digit, the MO coefficients to
// their last digits (the eigensolver's rounding may differ between builds),
// and the program's report of the shipped files as shipped.
TEST(EhtExample, PentaceneIsReproducedByItsCommand) {
  const std::filesystem::path folder = std::filesystem::path(QORN_SOURCE_DIR) / "examples" / "eht-pentacene";
  const ToolRun run = run_tool(QORN_EHT_BINARY,
                               {"pentacene.xyz", "--classic-cutoff", "--cell", "3.5,18.1,9.0", "--deck", "."},
                               {{"pentacene.xyz", read_file(folder / "pentacene.xyz")}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, read_file(folder / "pentacene.report"));
  EXPECT_EQ(run.files.at("qorn.dat"), read_file(folder / "qorn.dat"));
  const std::vector<std::string> made = report_lines(run.files.at("fort.7"));
  const std::vector<std::string> shipped = report_lines(read_file(folder / "fort.7"));
  ASSERT_EQ(made.size(), shipped.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    const bool coefficients = !made[i].empty() && made[i].find("MO no") == std::string::npos &&
                              made[i].find_first_not_of(" 0123456789.-") == std::string::npos && i > 0;
    if (!coefficients) {
      EXPECT_EQ(made[i], shipped[i]) << "line " << i + 1;
      continue;
    }
    for (std::size_t column = 0; column < made[i].size(); column += 10) {
      EXPECT_NEAR(std::strtod(made[i].substr(column, 10).c_str(), nullptr),
                  std::strtod(shipped[i].substr(column, 10).c_str(), nullptr), 1e-6)
          << "line " << i + 1 << ", column " << column + 1;
    }
  }

  const RunResult qorn = run_qorn({{"qorn.dat", read_file(folder / "qorn.dat")}, {"fort.7", read_file(folder / "fort.7")}});
  ASSERT_EQ(qorn.exit_code, 0) << qorn.diagnostics;
  EXPECT_EQ(without_times(qorn.report), without_times(read_file(folder / "qorn.out.expected")));
}

}  // namespace
}  // namespace qorn::testing
