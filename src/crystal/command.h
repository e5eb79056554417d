// The qorn-crystal command: arguments in, table on `out`, diagnostics and
// progress on `err`, a non-zero status for any failure (support/command.h).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qorn::crystal {

int run_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qorn::crystal
