// A dense row-major matrix, the plain container of the library's results:
// no arithmetic, just storage that is easy to copy, compare and hand to
// Eigen (Eigen::Map with Eigen::RowMajor) or numpy.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace qorn {

template <class T>
struct Matrix {
  std::size_t rows = 0;
  std::size_t cols = 0;
  std::vector<T> data;  // element (i, j) at i * cols + j

  Matrix() = default;
  Matrix(std::size_t r, std::size_t c, T value = T{}) : rows(r), cols(c), data(r * c, value) {}

  T& operator()(std::size_t i, std::size_t j) {
    assert(i < rows && j < cols);
    return data[i * cols + j];
  }
  const T& operator()(std::size_t i, std::size_t j) const {
    assert(i < rows && j < cols);
    return data[i * cols + j];
  }
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace qorn
