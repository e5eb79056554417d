// The options of qorn-mobility and their parsing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qorn/mobility.hpp"

namespace qorn::mobility {

struct MobilityCommand {
  std::string input;  // the pair table
  MobilityOptions options;
  std::optional<std::string> json;  // the --json file
  std::optional<std::string> plot;  // the --plot prefix
  bool help = false;
};

// Throws support::UsageError for an unknown option, a missing or malformed
// value (an orbital other than HOMO or LUMO, T ≤ 0, λ ≤ 0, τ ≤ 0, s ≤ 0, ω ≤ 0,
// a malformed supercell), a missing input file name, or options of another model.
MobilityCommand parse_command_line(const std::vector<std::string>& arguments);

std::string usage();

}  // namespace qorn::mobility
