// Reading command lines against a table of options: the accepted forms,
// and every refusal with its diagnostic.
#include <gtest/gtest.h>

#include "qorn/errors.hpp"
#include "support/options.h"

namespace qorn::support {
namespace {

// What a small command with every kind of option was given.
struct Given {
  double k = 1.75;
  int jobs = 0;
  bool plain = false;
  std::vector<std::string> files;
};

CommandLine read(const std::vector<std::string>& arguments, Given& given) {
  const std::vector<Option> options = {
      valued("--k", [&](const std::string& v) { given.k = real_value("--k", v); }),
      valued("--jobs", [&](const std::string& v) { given.jobs = whole_value("--jobs", v, 1, 1024); }),
      valued("--file", [&](const std::string& v) { given.files.push_back(v); }),
      flag("--plain", [&] { given.plain = true; }),
      valued("--orbital",
             [](const std::string& v) {
               if (v != "HOMO") throw InputError("--orbital " + v + ": expected HOMO");
             }),
  };
  return read_command_line(arguments, options, "qorn-test");
}

TEST(CommandLine, TakesValuesBothWaysFlagsAndOperandsInOrder) {
  Given given;
  const CommandLine line = read({"a.xyz", "--k", "-2.5", "--jobs=4", "-", "--plain", "--file", "x", "--file=--y",
                                 "b.xyz", "--jobs", "1e1"},
                                given);
  EXPECT_FALSE(line.help);
  EXPECT_EQ(line.operands, (std::vector<std::string>{"a.xyz", "-", "b.xyz"}));
  EXPECT_EQ(given.k, -2.5);  // a negative number is a value, not an option
  EXPECT_EQ(given.jobs, 10);
  EXPECT_TRUE(given.plain);
  EXPECT_EQ(given.files, (std::vector<std::string>{"x", "--y"}));
}

TEST(CommandLine, HelpStopsTheReading) {
  for (const char* help : {"--help", "-h"}) {
    Given given;
    const CommandLine line = read({"--k", "3", help, "--unknown", "--jobs", "0"}, given);
    EXPECT_TRUE(line.help) << help;
    EXPECT_EQ(given.k, 3.0);
  }
}

TEST(CommandLine, EveryRefusalSaysWhatWasFoundAndExpected) {
  struct Case {
    std::vector<std::string> arguments;
    std::string diagnostic;
  };
  const Case cases[] = {
      {{"--kk", "1"}, "unknown option \"--kk\"; see qorn-test --help"},
      {{"-k"}, "unknown option \"-k\"; see qorn-test --help"},
      {{"--k=1", "--nope=2"}, "unknown option \"--nope\"; see qorn-test --help"},
      {{"a.xyz", "--k"}, "--k: expected a value after it"},
      {{"--k", "--plain"}, "--k: expected a value after it"},
      {{"--plain=yes"}, "--plain: expected no value, found \"yes\""},
      {{"--k", "1.5x"}, "--k: expected a real number, found \"1.5x\""},
      {{"--k", "inf"}, "--k: expected a real number, found \"inf\""},
      {{"--k", ""}, "--k: expected a real number, found \"\""},
      {{"--k", "\t1"}, "--k: expected a real number, found \"\\t1\""},
      {{"--jobs", "0"}, "--jobs: expected a whole number from 1 to 1024, found \"0\""},
      {{"--jobs", "2.5"}, "--jobs: expected a whole number from 1 to 1024, found \"2.5\""},
      {{"--jobs", "2000"}, "--jobs: expected a whole number from 1 to 1024, found \"2000\""},
      {{"--jobs", "many"}, "--jobs: expected a whole number from 1 to 1024, found \"many\""},
      // An option's own refusal (here an InputError) is a usage error too.
      {{"--orbital", "LUMO"}, "--orbital LUMO: expected HOMO"},
  };
  for (const Case& c : cases) {
    Given given;
    try {
      read(c.arguments, given);
      ADD_FAILURE() << c.diagnostic << ": accepted";
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), c.diagnostic);
    }
  }
}

// A command that reads one pair table: its own options, --json, --plot and
// the table, or the reason it cannot run.
TEST(PairTableCommandLine, TakesTheTableTheFilesAndTheCommandsOwnOptions) {
  double k = 0;
  const std::vector<Option> own{valued("--k", [&](const std::string& v) { k = real_value("--k", v); })};
  const PairTableCommandLine line =
      read_pair_table_command_line({"--json=out.json", "pairs.json", "--k", "2", "--plot", "pic"}, own, "qorn-test");
  EXPECT_EQ(line.input, "pairs.json");
  EXPECT_EQ(line.json, "out.json");
  EXPECT_EQ(line.plot, "pic");
  EXPECT_FALSE(line.help);
  EXPECT_EQ(k, 2.0);

  const PairTableCommandLine plain = read_pair_table_command_line({"pairs.json"}, own, "qorn-test");
  EXPECT_FALSE(plain.json || plain.plot);
  // --help needs no table.
  EXPECT_TRUE(read_pair_table_command_line({"--help"}, own, "qorn-test").help);

  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{}, "no pair table given (usage: qorn-test PAIRS.json [options], see --help)"},
      {{"--k", "1"}, "no pair table given (usage: qorn-test PAIRS.json [options], see --help)"},
      {{"a.json", "b\n.json"}, "a second input file \"b\\x0a.json\" after \"a.json\": expected one pair table"},
      {{"a.json", "--json"}, "--json: expected a value after it"},
  };
  for (const auto& [arguments, diagnostic] : refused) {
    try {
      read_pair_table_command_line(arguments, own, "qorn-test");
      ADD_FAILURE() << diagnostic << ": accepted";
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), diagnostic);
    }
  }
}

}  // namespace
}  // namespace qorn::support
