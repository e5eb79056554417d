#include "couplings/orbital_rotation.h"

namespace qorn::couplings {

std::array<std::array<double, 5>, 5> d_rotation(const HarmonicOrder& order, const Rotation& r) {
  const auto& q = order.d_forms;
  std::array<std::array<double, 5>, 5> out{};
  for (std::size_t m = 0; m < 5; ++m) {
    Quadratic turned{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t k = 0; k < 3; ++k)
          for (std::size_t l = 0; l < 3; ++l) turned[i][j] += r[i][k] * q[m][k][l] * r[j][l];
    for (std::size_t mp = 0; mp < 5; ++mp) {
      double dot = 0;
      for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) dot += q[mp][i][j] * turned[i][j];
      // The forms' common squared norm.
      out[mp][m] = dot / 1.5;
    }
  }
  return out;
}

Matrix<double> rotated_coefficients(const Matrix<double>& c, const std::vector<int>& shell_l,
                                    const HarmonicOrder& order, const Rotation& r) {
  // Where each Cartesian axis stands among a shell's three p functions.
  std::array<std::size_t, 3> slot{};
  for (std::size_t k = 0; k < 3; ++k) slot[std::size_t(order.p_axes[k])] = k;
  const auto d = d_rotation(order, r);
  Matrix<double> out = c;
  for (std::size_t row = 0; row < c.rows; ++row) {
    std::size_t f = 0;
    for (int l : shell_l) {
      if (l == 1) {
        // Summed over the axes in x, y, z order, whatever the functions' order.
        for (std::size_t k = 0; k < 3; ++k) {
          const std::size_t axis = std::size_t(order.p_axes[k]);
          double w = 0;
          for (std::size_t b = 0; b < 3; ++b) w += r[axis][b] * c(row, f + slot[b]);
          out(row, f + k) = w;
        }
      } else if (l == 2) {
        for (std::size_t mp = 0; mp < 5; ++mp) {
          double w = 0;
          for (std::size_t m = 0; m < 5; ++m) w += d[mp][m] * c(row, f + m);
          out(row, f + mp) = w;
        }
      }
      f += std::size_t(2 * l + 1);
    }
  }
  return out;
}

}  // namespace qorn::couplings
