// The qorn-eht command: arguments in, report on `out`, one diagnostic on
// `err` and a non-zero status for any failure (support/command.h).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "qorn/eht.hpp"

namespace qorn::eht {

// The command line, read and checked before any file is opened.
struct Arguments {
  std::string xyz;
  std::vector<std::string> parameter_files;
  std::string json;
  std::string deck;
  EhtOptions options;
  int first_mo = -1, last_mo = -1;  // 0-based MOs of --deck; -1: the default window
  Vec3 cell{};                      // Å; zeros: the default cell
  bool help = false;
};

// Throws support::UsageError for an unknown option, a missing or malformed
// value, --mos without --deck, and no XYZ file or more than one.
Arguments parse_arguments(const std::vector<std::string>& arguments);

int run_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qorn::eht
