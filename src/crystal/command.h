// The qorn-crystal command: arguments in, table on `out`, diagnostics and
// progress on `err`, a non-zero status for any failure.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qorn::crystal {

inline constexpr int kExitInputError = 1;
inline constexpr int kExitUsageError = 2;

int run_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Writes `contents` to a temporary file in the folder of `path` and renames
// it to `path`, so that no half-written file is ever seen there.
void write_file_atomically(const std::string& path, const std::string& contents);

}  // namespace qorn::crystal
