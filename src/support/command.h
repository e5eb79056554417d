// What every command of the toolkit shares at its outermost level: exit
// statuses and one diagnostic for each failure.
//
// Exit statuses (README.md, "Exit statuses"):
//   0  success;
//   1  bad input, a file that cannot be read or written, or a run that
//      failed (qorn-crystal: one of several structures failed);
//   2  a command line the command cannot take (UsageError).
// The classic program `qorn` takes no options and ends every failed run
// with 2 (kExitFailure of driver/program.h), as it always has.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qorn::support {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Runs `body`, which returns the exit status, and turns what it throws
// into one line "COMMAND: MESSAGE" on `err` and its status: UsageError
// kExitUsage, any other exception kExitFailure.
int run_reporting_failures(std::string_view command, std::ostream& err, const std::function<int()>& body);

// A command from its arguments to its exit status: `parse` reads the
// arguments into a value with a `help` flag; with it `usage` goes to `out`,
// else `body` runs on the value and returns the status; failures as
// run_reporting_failures turns them.
template <class Parse, class Body>
int run_command(std::string_view command, const std::vector<std::string>& arguments, std::ostream& out,
                std::ostream& err, Parse parse, const std::string& usage, Body body) {
  return run_reporting_failures(command, err, [&] {
    const auto line = parse(arguments);
    if (line.help) {
      out << usage;
      return kExitSuccess;
    }
    return body(line);
  });
}

// The exit status of a command whose report went to the process's standard
// output: `status`, unless what was written there could not all be
// delivered (a full disk, a closed pipe, /dev/full), which a buffered
// stream only shows when it is flushed and closed.  Then one line "COMMAND:
// cannot write the standard output (REASON)" goes to standard error and the
// status is kExitFailure.  Called by each command's main on its way out.
int with_standard_output_checked(std::string_view command, int status);

}  // namespace qorn::support
