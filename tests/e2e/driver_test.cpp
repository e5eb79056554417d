// The program as a whole: job loop, continuation lines, and failures that
// must end the run with a diagnostic, a non-zero status and the report
// written so far still on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "classic_support/deck_builder.h"
#include "classic_support/report_text.h"
#include "classic_support/run_qorn.h"

namespace qorn::testing {
namespace {

DeckSpec one_atom_deck() {
  DeckSpec deck;
  deck.atoms = {{1, 0, 0, 0}};
  deck.groups = {{"H", {{1, 0, 1.0f, -13.6f}}}};
  deck.requests = {{1, 1, 1, "SELF"}};
  return deck;
}

const std::string kMoFile = mo_file_text({1, {{1, -13.6f, 0, {1}}}});

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Driver, ContinuationAboveOneThousandRunsAnotherJob) {
  DeckSpec first = one_atom_deck();
  first.continuation = 1001;
  DeckSpec second = one_atom_deck();
  second.requests = {{1, 1, 1, "TWO"}};
  const RunResult r = run_qorn({{"qorn.dat", deck_text(first) + job_text(second)}, {"fort.7", kMoFile + kMoFile}});
  EXPECT_EQ(r.exit_code, 0) << r.diagnostics;
  EXPECT_EQ(count(r.report, "END OF ONE JOB  C-TIME="), 2u);
  EXPECT_EQ(count(r.report, " ***** BEGINING " + std::string(94, '*')), 2u);
  EXPECT_NE(r.report.find("SELF"), std::string::npos);
  EXPECT_NE(r.report.find("TWO"), std::string::npos);
}

TEST(Driver, ContinuationValuesThatStopTheRun) {
  for (const char* continuation : {"1000", "   0", "  -5", "    ", "   0 2000"}) {
    DeckSpec deck = one_atom_deck();
    std::string text = deck_text(deck);
    text.erase(text.rfind("   0\n"));  // replace the continuation line
    text += std::string(continuation) + "\n";
    const RunResult r = run_qorn({{"qorn.dat", text}, {"fort.7", kMoFile}});
    EXPECT_EQ(r.exit_code, 0) << continuation << ": " << r.diagnostics;
    EXPECT_EQ(count(r.report, "END OF ONE JOB"), 1u) << continuation;
  }
}

TEST(Driver, JobLinesHaveTheirLayout) {
  const RunResult r = run_qorn({{"qorn.dat", deck_text(one_atom_deck())}, {"fort.7", kMoFile}});
  ASSERT_EQ(r.exit_code, 0) << r.diagnostics;
  const std::string report = without_times(r.report);
  EXPECT_NE(report.find("\n\n\n END OF INITIALIZATION C-TIME=\n\n\n\n\n ***** BEGINING "), std::string::npos)
      << report;
  EXPECT_NE(report.find("\n0END OF ONE JOB  C-TIME=\n"), std::string::npos) << report;
  // The C-TIME field holds the CPU time in F10.5.
  const size_t at = r.report.find("0END OF ONE JOB  C-TIME=");
  const std::string field = r.report.substr(at + 24, 10);
  EXPECT_TRUE(std::regex_match(field, std::regex(" *[0-9]+\\.[0-9]{5}"))) << '"' << field << '"';
}

TEST(Driver, MissingDeckEndsWithDiagnostic) {
  const RunResult r = run_qorn({});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.diagnostics.find("qorn.dat"), std::string::npos) << r.diagnostics;
}

TEST(Driver, MalformedUnitLineEndsWithDiagnostic) {
  const RunResult r = run_qorn({{"qorn.dat", "  x5   6   6\n"}});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.diagnostics.find("qorn.dat, line 1"), std::string::npos) << r.diagnostics;
}

TEST(Driver, DeckEndingBeforeContinuationKeepsTheFullReport) {
  std::string text = deck_text(one_atom_deck());
  text.erase(text.rfind("   0\n"));
  const RunResult r = run_qorn({{"qorn.dat", text}, {"fort.7", kMoFile}});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.diagnostics.find("end of file"), std::string::npos) << r.diagnostics;
  EXPECT_NE(r.report.find("0END OF ONE JOB"), std::string::npos) << r.report;
}

TEST(Driver, UnitLineWritingOverTheDeckIsRefusedBeforeAnyJob) {
  DeckSpec deck = one_atom_deck();
  deck.unit_line = "   5   6   5";
  const RunResult r = run_qorn({{"qorn.dat", deck_text(deck)}, {"fort.7", kMoFile}});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.diagnostics.find("LFIN=5"), std::string::npos) << r.diagnostics;
  EXPECT_EQ(r.report, "");
}

TEST(Driver, EchoAndBlocksGoToLfinWhileJobLinesStayInTheReport) {
  DeckSpec deck = one_atom_deck();
  deck.unit_line = "   5  95   9";
  const RunResult r = run_qorn({{"qorn.dat", deck_text(deck)}, {"fort.7", kMoFile}});
  ASSERT_EQ(r.exit_code, 0) << r.diagnostics;
  const std::string fort9 = r.files.at("fort.9");
  EXPECT_NE(fort9.find("INPUT AND OUTPUT FILE ( LIN= 5  LOUT=95  LFIN= 9 )"), std::string::npos) << fort9;
  EXPECT_NE(fort9.find("TH INTERACTION CELL="), std::string::npos);
  EXPECT_EQ(r.report.find("TH INTERACTION"), std::string::npos);
  EXPECT_EQ(r.report.find("RECTANGULAR"), std::string::npos);  // LOUT above 90 lists nothing
  EXPECT_NE(r.report.find("END OF ONE JOB"), std::string::npos);
}

// --help answers and runs no job, even where a deck waits.
TEST(Driver, HelpPrintsUsageAndRunsNothing) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qorn-help-test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy(std::filesystem::path(QORN_SOURCE_DIR) / "examples/ethylene", dir,
                        std::filesystem::copy_options::recursive);
  const std::string command = "cd '" + dir.string() + "' && '" QORN_BINARY "' --help";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("usage: qorn"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir / "qorn.out"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qorn::testing
