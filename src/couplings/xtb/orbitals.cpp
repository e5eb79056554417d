// xtb's AO layout, the rotation of MO coefficients over it, and the AO
// overlap and Fock matrices recovered from a calculation's eigenpairs.
#include <cmath>

#include <Eigen/Dense>

#include "couplings/orbital_rotation.h"
#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "qorn/xtb.hpp"

namespace qorn {

namespace {

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

constexpr double kSqrt3 = 1.7320508075688772;

// xtb's AOs: p functions in x, y, z order, and the d functions as quadratic
// forms r^T Q r of one norm (Frobenius norm squared 3/2), in its order:
// x2-y2, z2 (as (r^2 - 3z^2)/2), xy, xz, yz.
const couplings::HarmonicOrder& xtb_order() {
  static const couplings::HarmonicOrder order = [] {
    couplings::HarmonicOrder o{};
    o.p_axes = {0, 1, 2};
    auto& q = o.d_forms;
    q[0][0][0] = kSqrt3 / 2;
    q[0][1][1] = -kSqrt3 / 2;
    q[1][0][0] = q[1][1][1] = 0.5;
    q[1][2][2] = -1.0;
    q[2][0][1] = q[2][1][0] = kSqrt3 / 2;
    q[3][0][2] = q[3][2][0] = kSqrt3 / 2;
    q[4][1][2] = q[4][2][1] = kSqrt3 / 2;
    return o;
  }();
  return order;
}

int element_number(const std::string& symbol) {
  const int z = atomic_number(symbol);
  if (z < 1) throw InputError("element '" + symbol + "' names no element");
  return z;
}

}  // namespace

std::vector<int> xtb_shells(int z, XtbMethod method) {
  if (z == 1) return method == XtbMethod::gfn1 ? std::vector<int>{0, 0} : std::vector<int>{0};
  if ((z >= 5 && z <= 9) || z == 30) return {0, 1};
  if ((z >= 14 && z <= 17) || z == 34 || z == 35 || z == 53) return {0, 1, 2};
  if (z == 26 || z == 29) return {2, 0, 1};
  throw InputError("element " + (z >= 1 && z <= kElementCount ? element_symbol(z) : "Z " + std::to_string(z)) +
                   ": the order of its " + xtb_method_name(method) +
                   " atomic orbitals is not known to qorn, so its orbitals cannot be turned onto symmetry "
                   "copies (known: H, B-F, Si-Cl, Fe, Cu, Zn, Se, Br, I)");
}

std::vector<int> xtb_ao_counts(const Molecule& molecule, XtbMethod method) {
  std::vector<int> counts;
  for (const Atom& atom : molecule.atoms) {
    int n = 0;
    for (int l : xtb_shells(element_number(atom.element), method)) n += 2 * l + 1;
    counts.push_back(n);
  }
  return counts;
}

Matrix<double> xtb_rotated_coefficients(const Molecule& molecule, XtbMethod method,
                                        const Matrix<double>& coefficients, const XtbRotation& r) {
  std::vector<int> shells;
  for (const Atom& atom : molecule.atoms)
    for (int l : xtb_shells(element_number(atom.element), method)) shells.push_back(l);
  std::size_t functions = 0;
  for (int l : shells) functions += std::size_t(2 * l + 1);
  if (functions != coefficients.cols)
    throw InputError("xtb: " + std::to_string(coefficients.cols) + " AO coefficients per MO, the molecule's " +
                     std::to_string(molecule.atoms.size()) + " atoms have " + std::to_string(functions) + " AOs");
  return couplings::rotated_coefficients(coefficients, shells, xtb_order(), r);
}

XtbMatrices xtb_matrices(const XtbResult& result) {
  const Matrix<double>& c = result.coefficients;
  if (c.rows != c.cols || c.rows != result.levels.size() || c.rows == 0)
    throw InputError("xtb: the overlap and Fock matrices need the complete set of MOs (" +
                     std::to_string(c.rows) + " MOs of " + std::to_string(c.cols) + " AOs, " +
                     std::to_string(result.levels.size()) + " levels)");
  // Rows of M are MOs: C = M^T, so C C^T = M^T M.
  const Eigen::Map<const RowMatrix> m(c.data.data(), Eigen::Index(c.rows), Eigen::Index(c.cols));
  const Eigen::LDLT<Eigen::MatrixXd> metric(m.transpose() * m);
  if (metric.info() != Eigen::Success || !metric.isPositive())
    throw InputError("xtb: the MO coefficients are not invertible");
  const Eigen::MatrixXd s = metric.solve(Eigen::MatrixXd::Identity(m.cols(), m.cols()));
  const Eigen::VectorXd e = Eigen::Map<const Eigen::VectorXd>(result.levels.data(), Eigen::Index(c.rows));
  const Eigen::MatrixXd sc = s * m.transpose();  // S C: AOs x MOs
  const Eigen::MatrixXd f = sc * e.asDiagonal() * sc.transpose();

  XtbMatrices out;
  out.overlap = Matrix<double>(c.cols, c.cols);
  out.fock = Matrix<double>(c.cols, c.cols);
  for (std::size_t i = 0; i < c.cols; ++i)
    for (std::size_t j = 0; j < c.cols; ++j) {
      // Symmetric by construction; the mean removes rounding's asymmetry.
      out.overlap(i, j) = 0.5 * (s(Eigen::Index(i), Eigen::Index(j)) + s(Eigen::Index(j), Eigen::Index(i)));
      out.fock(i, j) = 0.5 * (f(Eigen::Index(i), Eigen::Index(j)) + f(Eigen::Index(j), Eigen::Index(i)));
    }
  return out;
}

}  // namespace qorn
