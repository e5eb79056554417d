// Reading and writing whole files for the commands and their readers.
// Failures throw qorn::FileError naming the path and the system's reason.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
//
// What `path` names decides where the file goes (output_target): a
// symbolic link is written through, to the file it names (the link stays a
// link); a path that names something other than a regular file or nothing
// (a FIFO, a device such as /dev/null, a socket, a folder) is refused with
// FileError "PATH: cannot write the file: it is a KIND, not a regular file
// (REASON)" before anything is written, so a rename never replaces it.
void write_file_atomically(const std::string& path, std::string_view contents);

// Hands each piece of a file's contents, in order, to the file being written.
using PieceSink = std::function<void(std::string_view)>;

// The same for contents made piece by piece: `produce` is called once and
// hands its pieces to the sink it is given, so that a large file is never
// whole in memory.  An exception from `produce` leaves the old file (or
// none) and no temporary file behind, and goes on to the caller.
void write_file_atomically(const std::string& path, const std::function<void(const PieceSink&)>& produce);

// A new empty file beside `path` under a hidden name that no other
// process or thread uses ('.NAME.PID-THREAD-N.part'), for a file another
// program writes (gnuplot's pictures) before move_into_place.  Made in
// the folder of `path`, so that the rename stays on one file system.
std::string temporary_file_beside(const std::string& path);

// Renames the finished file `from` to `to` (through a symbolic link at
// `to`, refusing a `to` that is not a regular file, as above); on failure
// removes `from` and throws FileError naming `to`.
void move_into_place(const std::string& from, const std::string& to);

// The file a write to `path` replaces: `path` itself when it names a
// regular file or nothing, the file a symbolic link names (through a chain
// of links, each relative to its own folder), and a FileError as above for
// anything else.
std::string output_target(const std::string& path);

// Files written together, all or none: each is written whole to its
// temporary file as it is added, and commit() renames them all into place.
// Destroyed without commit() (a failure on the way), it removes every
// temporary file: none of the files appears.
class StagedFiles {
 public:
  StagedFiles() = default;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;
  ~StagedFiles();
  void add(const std::string& path, std::string_view contents);
  void add(const std::string& path, const std::function<void(const PieceSink&)>& produce);
  void commit();

 private:
  struct Staged {
    std::string temporary, target, path;
  };
  std::vector<Staged> staged_;
};

// Makes the folder and its parents where missing; throws FileError
// "PATH: cannot make the folder (REASON)".
void make_folder(const std::string& path);

}  // namespace qorn::support
