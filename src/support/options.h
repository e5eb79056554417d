// Reading a command's arguments against its options, with one diagnostic
// for each way a command line can be wrong.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qorn::support {

// A command line the command cannot take: an unknown option, a missing or
// malformed value, a wrong number of operands.  The commands end with exit
// status kExitUsage (support/command.h).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One option: its name with the dashes ("--charge") and what its value
// does.  An option without a value (a flag) is given the empty string.
struct Option {
  std::string name;
  bool takes_value = true;
  std::function<void(const std::string& value)> take;
};

// An option with a value: "--NAME VALUE" or "--NAME=VALUE".
Option valued(std::string name, std::function<void(const std::string& value)> take);
// A flag: "--NAME".
Option flag(std::string name, std::function<void()> set);

struct CommandLine {
  std::vector<std::string> operands;  // the arguments that are not options, in order
  bool help = false;                  // --help or -h: nothing after it was read
};

// Reads `arguments` against `options`.  An argument beginning with '-'
// (other than "-" alone) is an option; a value that begins with "--" is
// taken for the next option, not a value (--NAME=VALUE passes any value).
// Throws UsageError: 'unknown option "X"; see COMMAND --help',
// 'X: expected a value after it', 'X: expected no value, found "V"'; an
// InputError or UsageError from an option's `take` becomes a UsageError
// with the same message.
CommandLine read_command_line(const std::vector<std::string>& arguments, const std::vector<Option>& options,
                              std::string_view command);

// The one input file of a command that reads one: throws UsageError
// 'no WHAT given (usage: SYNOPSIS, see --help)' without one and 'a second
// input file "B" after "A": expected one WHAT' with more.
std::string single_input(const CommandLine& line, const std::string& what, const std::string& synopsis);

// What a command that reads one pair table and writes a report takes
// besides its own options (qorn-bands, qorn-mobility).
struct PairTableCommandLine {
  std::string input;                // the pair table
  std::optional<std::string> json;  // --json FILE
  std::optional<std::string> plot;  // --plot PREFIX
  bool help = false;                // --help: nothing after it was read
};

// Such a command line with the command's own options.
template <class Options>
struct PairTableCommand : PairTableCommandLine {
  Options options;
};

// Reads such a command line: `options`, --json and --plot, and the one
// pair table (single_input, "COMMAND PAIRS.json [options]").
PairTableCommandLine read_pair_table_command_line(const std::vector<std::string>& arguments,
                                                  std::vector<Option> options, std::string_view command);

// The value of `option` as a finite real number: 'X: expected a real
// number, found "TEXT"'.
double real_value(const std::string& option, const std::string& text);

// The value of `option` as a whole number from `least` to `most` (written
// as an integer or a real with no fraction: 1e3): 'X: expected a whole
// number from LEAST to MOST, found "TEXT"'.
int whole_value(const std::string& option, const std::string& text, int least, int most);

}  // namespace qorn::support
