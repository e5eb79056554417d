// Runs a built command of the toolkit as a user would: in a fresh scratch
// directory holding the given files, and collects what it leaves there.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qorn::testing {

struct ToolRun {
  int exit_code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  // Every file left in the scratch directory and below it, by relative
  // path ("deck/qorn.dat"), the files given included; folders as "deck/".
  std::map<std::string, std::string> files;
};

ToolRun run_tool(const std::string& binary, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& files);

}  // namespace qorn::testing
