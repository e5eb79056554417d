// The qorn-crystal command: arguments in, table on `out`, diagnostics and
// progress on `err`, a non-zero status for any failure (support/command.h).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "crystal/pipeline.h"

namespace qorn::crystal {

// `engines`: the coupling models beyond the built-in extended-Hückel ones
// that this build offers (--model NAME), such as the xTB models.
int run_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                const CouplingEngines& engines = {});

}  // namespace qorn::crystal
