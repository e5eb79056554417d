// Progress of the libraries, handed to Python: the work runs without the
// interpreter lock; each progress report takes the lock for the call of a
// Python callable alone (the caller's `progress=`, or sys.stderr.write).
#pragma once

#include <exception>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

#include "python/bindings.h"

namespace qorn::python {

// sys.stderr.write as it is now (pytest and IDEs replace sys.stderr); a
// callable that drops the text where there is no sys.stderr (pythonw).
inline py::object standard_error_writer() {
  const py::object stderr_stream = py::module_::import("sys").attr("stderr");
  if (stderr_stream.is_none()) return py::cpp_function([](const py::args&) {});
  return stderr_stream.attr("write");
}

// A Python callable called from C++ threads.  Built and destroyed with the
// lock held; the calls take it.  The first exception the callable raises
// ends the calls and is raised again by rethrow(), once the work is done.
class PythonCalls {
 public:
  explicit PythonCalls(py::object callable) : callable_(std::move(callable)) {}

  template <class... Args>
  void operator()(const Args&... args) {
    py::gil_scoped_acquire locked;
    if (error_) return;
    try {
      callable_(args...);
    } catch (const py::error_already_set&) {
      error_ = std::current_exception();
    }
  }

  // With the lock held.
  void rethrow() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  py::object callable_;
  std::exception_ptr error_;  // read and written with the lock held
};

// A std::ostream whose text goes to a Python callable a line at a time.
class PythonLines : private std::streambuf, public std::ostream {
 public:
  explicit PythonLines(PythonCalls& write) : std::ostream(this), write_(write) {}

  // What is left without a final newline, with the lock released.
  void finish() {
    if (!line_.empty()) write_(std::exchange(line_, {}));
  }

 private:
  using Traits = std::streambuf::traits_type;

  std::streambuf::int_type overflow(std::streambuf::int_type c) override {
    if (Traits::eq_int_type(c, Traits::eof())) return Traits::not_eof(c);
    line_ += Traits::to_char_type(c);
    if (line_.back() == '\n') write_(std::exchange(line_, {}));
    return c;
  }

  PythonCalls& write_;
  std::string line_;
};

}  // namespace qorn::python
