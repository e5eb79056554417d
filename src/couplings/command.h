// The qorn-crystal command: arguments in, table on `out`, diagnostics and
// progress on `err`, a non-zero status for any failure (support/command.h).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "qorn/coupling_model.hpp"
#include "qorn/crystal_couplings.hpp"
#include "qorn/disorder.hpp"

namespace qorn::couplings {

// The command line, read and checked before any file is opened.
struct Arguments {
  std::vector<std::string> inputs;           // files and folders, as given
  std::vector<std::string> parameter_files;  // --parameters, in order
  std::string model = default_coupling_model();
  bool reorganisation = false;
  bool disorder = false;              // --disorder
  DisorderOptions disorder_options;   // --temperature
  std::string json, deck, out;
  CrystalCouplingOptions options;
  int jobs = 0;  // 0: the processors of the machine
  bool help = false;
};

// Throws support::UsageError for an unknown option or a missing or
// malformed value.  Whether the inputs, the model and the outputs fit
// together is checked by run_command.
Arguments parse_arguments(const std::vector<std::string>& arguments);

int run_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qorn::couplings
