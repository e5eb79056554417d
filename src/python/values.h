// The library's containers as numpy arrays and back: read-only views of
// the data a Python object owns, and C++ values built from array arguments.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Dense>
#include <pybind11/numpy.h>

#include "python/bindings.h"
#include "qorn/errors.hpp"
#include "qorn/matrix.hpp"
#include "qorn/molecule.hpp"

namespace qorn::python {

// A row-major Matrix viewed in place (rows x cols).
template <class T>
py::array matrix_view(const Matrix<T>& m, py::handle owner) {
  return view(m.data.data(), {static_cast<py::ssize_t>(m.rows), static_cast<py::ssize_t>(m.cols)}, owner);
}

// A vector viewed in place.
template <class T>
py::array vector_view(const std::vector<T>& v, py::handle owner) {
  return view(v.data(), {static_cast<py::ssize_t>(v.size())}, owner);
}

// Three doubles (a Vec3, an Eigen::Vector3d) viewed in place.
inline py::array triple_view(const double* data, py::handle owner) { return view(data, {3}, owner); }

// An Eigen 3 x 3 matrix (column-major) viewed in place as rows and columns.
inline py::array eigen_view(const Eigen::Matrix3d& m, py::handle owner) {
  constexpr auto step = static_cast<py::ssize_t>(sizeof(double));
  return view(m.data(), {3, 3}, {step, 3 * step}, owner);
}

// A result handed over to numpy without a copy: the array owns it.
template <class T>
py::array owned_array(Matrix<T>&& m) {
  auto* kept = new Matrix<T>(std::move(m));
  py::capsule owner(kept, [](void* p) { delete static_cast<Matrix<T>*>(p); });
  return matrix_view(*kept, owner);
}

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A 2-D array argument as a Matrix; `what` names it in the diagnostic.
inline Matrix<double> matrix_of(const DoubleArray& a, const std::string& what) {
  if (a.ndim() != 2) throw InputError(what + ": expected a two-dimensional array, found " + std::to_string(a.ndim()) +
                                      " dimensions");
  Matrix<double> m(static_cast<std::size_t>(a.shape(0)), static_cast<std::size_t>(a.shape(1)));
  std::copy(a.data(), a.data() + a.size(), m.data.begin());
  return m;
}

// An n x 3 array argument as rows of three; `what` names it in the diagnostic.
inline std::vector<std::array<double, 3>> rows_of_three(const DoubleArray& a, const std::string& what) {
  if (a.ndim() != 2 || a.shape(1) != 3) throw InputError(what + ": expected an array of rows of three (n x 3)");
  std::vector<std::array<double, 3>> rows(static_cast<std::size_t>(a.shape(0)));
  const auto x = a.unchecked<2>();
  for (py::ssize_t i = 0; i < a.shape(0); ++i) rows[static_cast<std::size_t>(i)] = {x(i, 0), x(i, 1), x(i, 2)};
  return rows;
}

// A 3 x 3 array argument as an Eigen matrix (rows as given).
inline Eigen::Matrix3d matrix3_of(const DoubleArray& a, const std::string& what) {
  if (a.ndim() != 2 || a.shape(0) != 3 || a.shape(1) != 3) throw InputError(what + ": expected a 3 x 3 array");
  Eigen::Matrix3d m;
  const auto x = a.unchecked<2>();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m(i, j) = x(i, j);
  return m;
}

// A 3-vector argument; `what` names it in the diagnostic.
inline Vec3 vec3_of(const DoubleArray& a, const std::string& what) {
  if (a.ndim() != 1 || a.shape(0) != 3) throw InputError(what + ": expected three numbers");
  return {a.data()[0], a.data()[1], a.data()[2]};
}

// A part of a value `owner` holds, as a Python object that keeps `owner`
// alive: no copy.
template <class T>
py::object reference(const T& part, py::handle owner) {
  return py::cast(&part, py::return_value_policy::reference_internal, owner);
}

// Binds `==` from the C++ value's own operator.
template <class Class>
void comparable(Class& c) {
  using T = typename Class::type;
  c.def("__eq__", [](const T& a, const T& b) { return a == b; }, py::is_operator());
  c.def("__ne__", [](const T& a, const T& b) { return !(a == b); }, py::is_operator());
}

}  // namespace qorn::python
