// The options of qorn-mobility and their parsing.
#pragma once

#include <string>
#include <vector>

#include "qorn/mobility.hpp"
#include "support/options.h"

namespace qorn::mobility {

using MobilityCommand = support::PairTableCommand<MobilityOptions>;

// Throws support::UsageError for an unknown option, a missing or malformed
// value (an orbital other than HOMO or LUMO, T ≤ 0, λ ≤ 0, τ ≤ 0, s ≤ 0, ω ≤ 0,
// a malformed supercell), a missing input file name, or options of another model.
MobilityCommand parse_command_line(const std::vector<std::string>& arguments);

std::string usage();

}  // namespace qorn::mobility
