// Reading reports in tests: lines without trailing blanks, and the block of
// one S-matrix request.
#pragma once

#include <string>
#include <vector>

namespace qorn::testing {

// The report's lines with trailing blanks removed.
std::vector<std::string> report_lines(const std::string& report);

// The lines of the interaction block of request `request` (from its title
// line up to, not including, the next empty line after its tables or the
// end-of-job line).  Empty when the report holds no such block.
std::vector<std::string> interaction_block(const std::string& report, int request);

// The numbers of a table row after its MO number and level (columns 16 on,
// ten columns each).
std::vector<double> row_values(const std::string& row);

}  // namespace qorn::testing
