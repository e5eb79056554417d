// Reading and writing whole files for the commands and their readers.
// Failures throw qorn::FileError naming the path and the system's reason.
#pragma once

#include <string>
#include <string_view>

namespace qorn::support {

// The whole file.  A missing or unreadable file, or a folder, throws
// FileError "PATH: cannot open the file (REASON)" or "PATH: cannot read
// the file (REASON)"; so does one larger than kMaxInputFileBytes
// (qorn/input_ranges.hpp), before it is read when it is a regular file.
std::string read_text_file(const std::string& path);

// Writes `contents` to a temporary file beside `path` and renames it to
// `path`: readers see the old file or the whole new one, never a part, and
// a failure leaves the old file (or none) and no temporary file behind.
// Throws FileError "PATH: cannot write the file (REASON)".
void write_file_atomically(const std::string& path, std::string_view contents);

// A new empty file beside `path` under a hidden name that no other
// process or thread uses ('.NAME.PID-THREAD-N.part'), for a file another
// program writes (gnuplot's pictures) before move_into_place.  Made in
// the folder of `path`, so that the rename stays on one file system.
std::string temporary_file_beside(const std::string& path);

// Renames the finished file `from` to `to`; on failure removes `from` and
// throws FileError naming `to`.
void move_into_place(const std::string& from, const std::string& to);

// Makes the folder and its parents where missing; throws FileError
// "PATH: cannot make the folder (REASON)".
void make_folder(const std::string& path);

}  // namespace qorn::support
