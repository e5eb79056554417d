// The options of qorn-bands and their parsing.
#pragma once

#include <string>
#include <vector>

#include "qorn/bands.hpp"
#include "support/options.h"

namespace qorn::bands {

using BandsCommand = support::PairTableCommand<BandsOptions>;

// Throws support::UsageError for an unknown option, a missing or malformed
// value, or a missing input file name.
BandsCommand parse_command_line(const std::vector<std::string>& arguments);

std::string usage();

}  // namespace qorn::bands
