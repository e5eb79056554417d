// The qorn-mobility command over the library: options in, report out,
// every failure one diagnostic on `err` and a non-zero status
// (support/command.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qorn::mobility {

int run_mobility(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qorn::mobility
