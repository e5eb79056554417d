// The error the toolkit's library calls throw for bad input: its message
// names the file (or what was read), the line where there is one, what was
// found and what was expected.  Commands print it to standard error and
// exit non-zero.
#pragma once

#include <stdexcept>
#include <string>

namespace qorn {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qorn
