// Runs the qorn program as a user would: in a fresh scratch directory that
// holds a deck and its MO files, and collects what it leaves behind.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace qorn::testing {

struct RunResult {
  int exit_code = -1;          // the program's exit status
  std::string report;          // qorn.out ("" when the program wrote none)
  std::string diagnostics;     // what the program wrote on standard error
  // Every file the scratch directory held after the run (fort.N, the deck).
  std::map<std::string, std::string> files;
};

// files: name -> contents, e.g. {"qorn.dat", deck}, {"fort.7", mo_file}.
// The scratch directory is removed once its files have been read back.
RunResult run_qorn(const std::map<std::string, std::string>& files);

std::string read_file(const std::filesystem::path& path);

// A report with the values after "C-TIME=" blanked, for comparisons.
std::string without_times(const std::string& report);

}  // namespace qorn::testing
