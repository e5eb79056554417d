// xtb's AO layout, the rotation of MO coefficients over it, and the AO
// overlap and Fock matrices recovered from a calculation's eigenpairs.
#include <cmath>

#include <Eigen/Dense>

#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "qorn/xtb.hpp"

namespace qorn {

namespace {

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using Quadratic = std::array<std::array<double, 3>, 3>;

constexpr double kSqrt3 = 1.7320508075688772;

// xtb's d functions as quadratic forms r^T Q r of one norm (Frobenius norm
// squared 3/2), in its order: x2-y2, z2 (as (r^2 - 3z^2)/2), xy, xz, yz.
const std::array<Quadratic, 5>& d_forms() {
  // Built on the first call and then shared. The entries are chosen so that the squares of each
  // form sum to 3/2: 3/4 + 3/4 for x2-y2 and the mixed ones, 1/4 + 1/4 + 1 for z2.
  static const std::array<Quadratic, 5> forms = [] {
    std::array<Quadratic, 5> q{};
    q[0][0][0] = kSqrt3 / 2;
    q[0][1][1] = -kSqrt3 / 2;
    q[1][0][0] = q[1][1][1] = 0.5;
    q[1][2][2] = -1.0;
    q[2][0][1] = q[2][1][0] = kSqrt3 / 2;
    q[3][0][2] = q[3][2][0] = kSqrt3 / 2;
    q[4][1][2] = q[4][2][1] = kSqrt3 / 2;
    return q;
  }();
  return forms;
}

// D(m', m) with the turned d_m = sum over m' of D(m', m) d_m': the function
// d_m(R^T r) is the form R Q_m R^T.
std::array<std::array<double, 5>, 5> d_rotation(const XtbRotation& r) {
  const auto& q = d_forms();
  std::array<std::array<double, 5>, 5> out{};
  for (std::size_t m = 0; m < 5; ++m) {
    // The turned form R Q_m R^T, written out as sums over the indices.
    Quadratic turned{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t k = 0; k < 3; ++k)
          for (std::size_t l = 0; l < 3; ++l) turned[i][j] += r[i][k] * q[m][k][l] * r[j][l];
    // The five forms are orthogonal to each other, so the dot product divided by the norm squared,
    // 1.5, is the share of d_m' in the turned function. A quarter turn about z swaps the first two
    // diagonal entries of x2-y2, giving (-3/4 - 3/4) / 1.5 = -1: the function changes sign.
    for (std::size_t mp = 0; mp < 5; ++mp) {
      double dot = 0;
      for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) dot += q[mp][i][j] * turned[i][j];
      out[mp][m] = dot / 1.5;
    }
  }
  return out;
}

// Stops unknown symbols here, before xtb_shells sees their number.
int element_number(const std::string& symbol) {
  const int z = atomic_number(symbol);
  if (z < 1) throw InputError("element '" + symbol + "' names no element");
  return z;
}

}  // namespace

// The angular momenta of an atom's shells (0 s, 1 p, 2 d) in the order their coefficients are
// stored. The order matters as much as the set, since the rotation walks through the coefficients
// by it.
std::vector<int> xtb_shells(int z, XtbMethod method) {
  if (z == 1) return method == XtbMethod::gfn1 ? std::vector<int>{0, 0} : std::vector<int>{0};
  if ((z >= 5 && z <= 9) || z == 30) return {0, 1};
  if ((z >= 14 && z <= 17) || z == 34 || z == 35 || z == 53) return {0, 1, 2};
  // The d shell leads here, so the first five coefficients of these atoms are d functions.
  if (z == 26 || z == 29) return {2, 0, 1};
  throw InputError("element " + (z >= 1 && z <= kElementCount ? element_symbol(z) : "Z " + std::to_string(z)) +
                   ": the order of its " + xtb_method_name(method) +
                   " atomic orbitals is not known to qorn, so its orbitals cannot be turned onto symmetry "
                   "copies (known: H, B-F, Si-Cl, Fe, Cu, Zn, Se, Br, I)");
}

// A shell of l has 2l + 1 functions. Benzene has 6 x 4 + 6 x 1 = 30 AOs in GFN2, and 36 in GFN1,
// where hydrogen has two s shells.
std::vector<int> xtb_ao_counts(const Molecule& molecule, XtbMethod method) {
  std::vector<int> counts;
  for (const Atom& atom : molecule.atoms) {
    int n = 0;
    for (int l : xtb_shells(element_number(atom.element), method)) n += 2 * l + 1;
    counts.push_back(n);
  }
  return counts;
}

// Turns the MOs with the molecule, shell by shell: a rotation mixes only functions of the same
// shell on the same atom. The rows may be any selection of MOs, but the columns must cover all
// AOs.
Matrix<double> xtb_rotated_coefficients(const Molecule& molecule, XtbMethod method,
                                        const Matrix<double>& coefficients, const XtbRotation& r) {
  std::vector<int> shells;
  for (const Atom& atom : molecule.atoms)
    for (int l : xtb_shells(element_number(atom.element), method)) shells.push_back(l);
  std::size_t functions = 0;
  for (int l : shells) functions += std::size_t(2 * l + 1);
  // Otherwise the walk below would run past the row or stop short of its end.
  if (functions != coefficients.cols)
    throw InputError("xtb: " + std::to_string(coefficients.cols) + " AO coefficients per MO, the molecule's " +
                     std::to_string(molecule.atoms.size()) + " atoms have " + std::to_string(functions) + " AOs");
  const auto d = d_rotation(r);
  // Starting from a copy leaves the s coefficients as they are. The sums read `coefficients` and
  // write `out`, so values already turned never enter them.
  Matrix<double> out = coefficients;
  for (std::size_t row = 0; row < coefficients.rows; ++row) {
    std::size_t f = 0;
    for (int l : shells) {
      if (l == 1) {
        for (std::size_t i = 0; i < 3; ++i) {
          double w = 0;
          for (std::size_t j = 0; j < 3; ++j) w += r[i][j] * coefficients(row, f + j);
          out(row, f + i) = w;
        }
      } else if (l == 2) {
        for (std::size_t mp = 0; mp < 5; ++mp) {
          double w = 0;
          for (std::size_t m = 0; m < 5; ++m) w += d[mp][m] * coefficients(row, f + m);
          out(row, f + mp) = w;
        }
      }
      // For the shells {0, 1} the offset goes from 0 to 1 to 4, the start of the next atom.
      f += std::size_t(2 * l + 1);
    }
  }
  return out;
}

// Inverts the eigenvalue equation. From C^T S C = 1 follows S = (C C^T)^-1, and from F C = S C e
// follows F = S C e C^T S, in the unit of the levels.
XtbMatrices xtb_matrices(const XtbResult& result) {
  const Matrix<double>& c = result.coefficients;
  // With some of the MOs missing, C would not be square and C C^T could not be inverted.
  if (c.rows != c.cols || c.rows != result.levels.size() || c.rows == 0)
    throw InputError("xtb: the overlap and Fock matrices need the complete set of MOs (" +
                     std::to_string(c.rows) + " MOs of " + std::to_string(c.cols) + " AOs, " +
                     std::to_string(result.levels.size()) + " levels)");
  // Rows of M are MOs: C = M^T, so C C^T = M^T M.
  const Eigen::Map<const RowMatrix> m(c.data.data(), Eigen::Index(c.rows), Eigen::Index(c.cols));
  const Eigen::LDLT<Eigen::MatrixXd> metric(m.transpose() * m);
  if (metric.info() != Eigen::Success || !metric.isPositive())
    throw InputError("xtb: the MO coefficients are not invertible");
  // Solving for the identity gives the inverse. For one AO with coefficient 0.5, S = 1 / 0.25 = 4.
  const Eigen::MatrixXd s = metric.solve(Eigen::MatrixXd::Identity(m.cols(), m.cols()));
  const Eigen::VectorXd e = Eigen::Map<const Eigen::VectorXd>(result.levels.data(), Eigen::Index(c.rows));
  const Eigen::MatrixXd sc = s * m.transpose();  // S C: AOs x MOs
  // Continuing that example with a level of -10: S C = 2 and F = 2 x -10 x 2 = -40, which
  // satisfies F C = S C e = -20.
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
