// The qorn-eht command: arguments in, report on `out`, one diagnostic on
// `err` and a non-zero status for any failure (support/command.h).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qorn::eht {

int run_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qorn::eht
