// The qorn-crystal command: arguments in, table on `out`, diagnostics and
// progress on `err`, a non-zero status for any failure (support/command.h).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "crystal/pipeline.h"

namespace qorn::crystal {

// What this build offers beyond the built-in extended-Hückel models:
// coupling models (--model NAME, such as the xTB models) and
// reorganisation energies (--reorganisation).
struct CommandExtensions {
  CouplingEngines engines;
  ReorganisationMethod reorganisation;
};

int run_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                const CommandExtensions& extensions = {});

}  // namespace qorn::crystal
