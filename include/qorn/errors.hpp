// The errors the toolkit's library calls throw.
//
// InputError: bad input.  Its message names the file (or what was read),
// the line where there is one, what was found and what was expected.
//
// FileError: a file or folder that cannot be read, written or made.  It
// derives from InputError, so that a caller that only reports failures
// (every command: a diagnostic and exit status 1) catches both at one
// place, while one that tells them apart (the Python package: OSError
// against ValueError) catches FileError first.  It carries the path and the
// system's reason, and its message is "PATH: WHAT (REASON)".
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace qorn {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FileError : public InputError {
 public:
  // `what` says what could not be done ("cannot open the file"); `reason`
  // is the system's error (std::error_code(errno, std::generic_category())).
  FileError(const std::string& path, const std::string& what, std::error_code reason)
      : InputError(path + ": " + what + " (" + reason.message() + ")"), path_(path), reason_(reason) {}

  const std::string& path() const { return path_; }
  std::error_code reason() const { return reason_; }

 private:
  std::string path_;
  std::error_code reason_;
};

}  // namespace qorn
