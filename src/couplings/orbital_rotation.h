// Turning MO coefficients over real p and d functions with the molecule
// they sit on, for any basis that names its functions' order: the Slater
// basis of the extended-Hückel models and xtb's atomic orbitals alike.
#pragma once

#include <array>
#include <vector>

#include "qorn/dimer_coupling.hpp"
#include "qorn/matrix.hpp"

namespace qorn::couplings {

using Quadratic = std::array<std::array<double, 3>, 3>;

// A basis's real p and d functions in its own order: p function k is the
// Cartesian coordinate p_axes[k] (0 x, 1 y, 2 z), d function m the
// quadratic form r^T Q_m r, all five of one norm.
struct HarmonicOrder {
  std::array<int, 3> p_axes;
  std::array<Quadratic, 5> d_forms;
};

// D(m', m) with the turned d_m = sum over m' of D(m', m) d_m': the function
// d_m(R^T r) is the form R Q_m R^T, projected back on the five forms.
std::array<std::array<double, 5>, 5> d_rotation(const HarmonicOrder& order, const Rotation& rotation);

// The coefficients (rows: MOs, columns: functions of the shells `shell_l`
// in order, 2l + 1 each) of the same MOs on the molecule turned by R.
// s functions stay; p turn as vectors, d as quadratic forms.
Matrix<double> rotated_coefficients(const Matrix<double>& coefficients, const std::vector<int>& shell_l,
                                    const HarmonicOrder& order, const Rotation& rotation);

}  // namespace qorn::couplings
