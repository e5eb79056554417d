// What the parts of the compiled module _qorn share: errors as Python
// exceptions, numpy views of C++ results, JSON values as Python objects.
#pragma once

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "qorn/errors.hpp"

namespace qorn::python {

namespace py = pybind11;

void bind_errors(py::module_& module);

// A file the caller named that cannot be opened: raised as OSError (its
// subclass for `error`, e.g. FileNotFoundError) with the command's
// diagnostic as the message.
class FileError : public std::runtime_error {
 public:
  FileError(int error, const std::string& message) : std::runtime_error(message), error_(error) {}
  int error() const { return error_; }

 private:
  int error_;
};

// errno for a path that cannot be opened for reading (EISDIR for a folder),
// 0 for a readable file.
int unreadable(const std::string& path);

// Runs `work`; a qorn::InputError it throws while one of `files` cannot be
// opened becomes a FileError with the same message.  Other input errors go
// on as they are (ValueError).
template <class Work>
auto reading(const std::vector<std::string>& files, Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const InputError& e) {
    for (const std::string& file : files)
      if (const int error = unreadable(file)) throw FileError(error, e.what());
    throw;
  }
}

// A read-only numpy array over C++ data that `owner` keeps alive: no copy.
// Strides in bytes.
template <class T>
py::array view(const T* data, const std::vector<py::ssize_t>& shape, const std::vector<py::ssize_t>& strides,
               py::handle owner) {
  py::array array(py::dtype::of<T>(), shape, strides, data, owner);
  array.attr("setflags")(py::arg("write") = false);
  return array;
}

// The same, row-major (C order).
template <class T>
py::array view(const T* data, const std::vector<py::ssize_t>& shape, py::handle owner) {
  std::vector<py::ssize_t> strides(shape.size());
  py::ssize_t stride = sizeof(T);
  for (std::size_t i = shape.size(); i-- > 0;) {
    strides[i] = stride;
    stride *= shape[i];
  }
  return view(data, shape, strides, owner);
}

// A JSON value as the Python object json.loads would give for its text.
template <class Json>
py::object to_python(const Json& value) {
  if (value.is_object()) {
    py::dict dict;
    for (auto it = value.begin(); it != value.end(); ++it) dict[py::str(it.key())] = to_python(it.value());
    return dict;
  }
  if (value.is_array()) {
    py::list list;
    for (const auto& item : value) list.append(to_python(item));
    return list;
  }
  if (value.is_string()) return py::str(value.template get_ref<const std::string&>());
  if (value.is_boolean()) return py::bool_(value.template get<bool>());
  if (value.is_number_unsigned()) return py::int_(value.template get<unsigned long long>());
  if (value.is_number_integer()) return py::int_(value.template get<long long>());
  if (value.is_number_float()) return py::float_(value.template get<double>());
  return py::none();  // null
}

}  // namespace qorn::python
