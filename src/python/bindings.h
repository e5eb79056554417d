// What the parts of the compiled module _qorn share: errors as Python
// exceptions, numpy views of C++ results, JSON values as Python objects.
#pragma once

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
