#include "classic_support/report_text.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qorn::testing {

std::vector<std::string> report_lines(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    const size_t end = line.find_last_not_of(' ');
    lines.push_back(end == std::string::npos ? "" : line.substr(0, end + 1));
  }
  return lines;
}

std::vector<std::string> interaction_block(const std::string& report, int request) {
  char title[32];
  std::snprintf(title, sizeof title, "%3dTH INTERACTION CELL=", request);
  const std::vector<std::string> lines = report_lines(report);
  std::vector<std::string> block;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(title, 0) != 0) continue;
    for (size_t j = i; j < lines.size() && !(j > i + 1 && lines[j].empty()) &&
                       lines[j].rfind("0END OF ONE JOB", 0) != 0;
         ++j) {
      block.push_back(lines[j]);
    }
    break;
  }
  return block;
}

std::vector<double> row_values(const std::string& row) {
  std::vector<double> values;
  for (size_t column = 15; column < row.size(); column += 10) {
    values.push_back(std::strtod(row.substr(column, 10).c_str(), nullptr));
  }
  return values;
}

}  // namespace qorn::testing
