// Output files that are never seen half written.
#pragma once

#include <string>

namespace qorn::bands {

// The name a file is written under before it is complete: in the same
// folder, so that the final rename does not cross file systems.
std::string partial_name(const std::string& path);

// Writes `content` to partial_name(path), then renames it to `path`.
// Throws qorn::InputError naming the file when it cannot be written.
void write_file_atomically(const std::string& path, const std::string& content);

// Renames a complete file into place; throws qorn::InputError on failure.
void move_into_place(const std::string& from, const std::string& to);

}  // namespace qorn::bands
