// The options of qorn-bands and their parsing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qorn/bands.hpp"

namespace qorn::bands {

// A command line: the pair table, the options of the analysis, and what
// the command writes besides its report.
struct BandsCommand {
  std::string input;  // the pair table
  BandsOptions options;
  std::optional<std::string> plot;  // prefix of the picture files
  std::optional<std::string> json;  // the --json file
  bool help = false;
};

// Throws support::UsageError for an unknown option, a missing or malformed
// value, or a missing input file name.
BandsCommand parse_command_line(const std::vector<std::string>& arguments);

std::string usage();

}  // namespace qorn::bands
