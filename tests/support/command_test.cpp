// The outermost level every command shares: --help, the body's status,
// and each failure as one diagnostic with its exit status.
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "qorn/errors.hpp"
#include "support/command.h"
#include "support/options.h"

namespace qorn::support {
namespace {

struct Line {
  bool help = false;
  std::string word;
};

Line parse(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw UsageError("expected a word");
  return {arguments[0] == "--help", arguments[0]};
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome run(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  Outcome o;
  o.status = run_command("qorn-test", arguments, out, err, parse, "Usage: qorn-test WORD\n", [&](const Line& line) {
    if (line.word == "bad") throw InputError("bad.txt, line 2: found bad, expected good");
    if (line.word == "broken") throw std::runtime_error("broken");
    out << line.word << "\n";
    return line.word == "partly" ? kExitFailure : kExitSuccess;
  });
  o.out = out.str();
  o.err = err.str();
  return o;
}

TEST(RunCommand, HelpTheBodysStatusAndEveryFailureAsOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {{"--help"}, kExitSuccess, "Usage: qorn-test WORD\n", ""},
      {{"good"}, kExitSuccess, "good\n", ""},
      {{"partly"}, kExitFailure, "partly\n", ""},
      {{}, kExitUsage, "", "qorn-test: expected a word\n"},
      {{"bad"}, kExitFailure, "", "qorn-test: bad.txt, line 2: found bad, expected good\n"},
      {{"broken"}, kExitFailure, "", "qorn-test: broken\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.arguments);
    EXPECT_EQ(o.status, c.status) << c.err;
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
  }
}

}  // namespace
}  // namespace qorn::support
