// Force constants of rigid molecules, the dynamical matrix and its modes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <tuple>

#include <Eigen/Dense>

#include "qorn/errors.hpp"
#include "qorn/lattice_dynamics.hpp"
#include "qorn/units.hpp"

namespace qorn {

namespace {

constexpr int kSix = kRigidBodyCoordinates;
using BlockKey = std::tuple<int, int, int, int, int>;  // i, j, n1, n2, n3

BlockKey key_of(int i, int j, const LatticeTranslation& n) { return {i, j, n[0], n[1], n[2]}; }

LatticeTranslation negated(const LatticeTranslation& n) { return {-n[0], -n[1], -n[2]}; }

// The blocks by (i, j, n), so that the contributions of many pairs add up.
class BlockSum {
 public:
  void add(int i, int j, const LatticeTranslation& n, const RigidBodyMatrix& phi) {
    auto [place, fresh] = index_.try_emplace(key_of(i, j, n), blocks_.size());
    if (fresh) blocks_.push_back({i, j, n, {}});
    RigidBodyMatrix& target = blocks_[place->second].phi;
    for (std::size_t r = 0; r < kSix; ++r)
      for (std::size_t c = 0; c < kSix; ++c) target[r][c] += phi[r][c];
  }
  RigidBodyMatrix& at(int i, int j, const LatticeTranslation& n) {
    auto [place, fresh] = index_.try_emplace(key_of(i, j, n), blocks_.size());
    if (fresh) blocks_.push_back({i, j, n, {}});
    return blocks_[place->second].phi;
  }
  std::vector<ForceConstantBlock> take() { return std::move(blocks_); }

 private:
  std::map<BlockKey, std::size_t> index_;
  std::vector<ForceConstantBlock> blocks_;
};

RigidBodyMatrix sub_block(const PairHessian& pair, std::size_t row0, std::size_t col0) {
  RigidBodyMatrix out{};
  for (std::size_t r = 0; r < kSix; ++r)
    for (std::size_t c = 0; c < kSix; ++c) out[r][c] = pair.hessian[row0 + r][col0 + c];
  return out;
}

bool is_home(const LatticeTranslation& n) { return n[0] == 0 && n[1] == 0 && n[2] == 0; }

// Σ over every block of molecule i except its self block, of the columns
// of j's translations: S[α][t].
std::vector<std::array<Vec3, kSix>> off_diagonal_translation_sums(const RigidForceConstants& constants,
                                                                 bool include_self) {
  std::vector<std::array<Vec3, kSix>> sums(constants.bodies.size());
  for (const ForceConstantBlock& block : constants.blocks) {
    if (!include_self && block.i == block.j && is_home(block.cell)) continue;
    for (std::size_t a = 0; a < kSix; ++a)
      for (std::size_t t = 0; t < 3; ++t) sums[std::size_t(block.i)][a][t] += block.phi[a][t];
  }
  return sums;
}

// The mass of coordinate α of a body: its mass (translations) or the
// principal moment (rotations).
double inertia_of(const RigidBody& body, std::size_t alpha) {
  return alpha < 3 ? body.mass_amu : body.moments_amu_angstrom2[alpha - 3];
}

}  // namespace

RigidForceConstants force_constants_from_pairs(const Lattice& lattice, const std::vector<RigidBody>& bodies,
                                               const std::vector<PairHessian>& pairs) {
  BlockSum sum;
  const int count = int(bodies.size());
  for (const PairHessian& pair : pairs) {
    if (pair.a < 0 || pair.a >= count || pair.b < 0 || pair.b >= count)
      throw InputError("force constants: a pair of molecules " + std::to_string(pair.a + 1) + " and " +
                       std::to_string(pair.b + 1) + " in a cell of " + std::to_string(count));
    if (pair.a == pair.b && is_home(pair.cell))
      throw InputError("force constants: a pair of molecule " + std::to_string(pair.a + 1) + " with itself");
    const LatticeTranslation home{0, 0, 0};
    sum.add(pair.a, pair.a, home, sub_block(pair, 0, 0));
    sum.add(pair.b, pair.b, home, sub_block(pair, kSix, kSix));
    sum.add(pair.a, pair.b, pair.cell, sub_block(pair, 0, kSix));
    sum.add(pair.b, pair.a, negated(pair.cell), sub_block(pair, kSix, 0));
  }
  return {lattice, bodies, sum.take()};
}

double acoustic_sum_rule_violation(const RigidForceConstants& constants) {
  double largest = 0;
  for (const auto& sum : off_diagonal_translation_sums(constants, true))
    for (const Vec3& row : sum)
      for (double v : row) largest = std::max(largest, std::abs(v));
  return largest;
}

RigidForceConstants with_acoustic_sum_rule(const RigidForceConstants& constants) {
  const auto sums = off_diagonal_translation_sums(constants, false);
  BlockSum blocks;
  for (const ForceConstantBlock& block : constants.blocks) blocks.add(block.i, block.j, block.cell, block.phi);
  for (std::size_t i = 0; i < constants.bodies.size(); ++i) {
    RigidBodyMatrix& self = blocks.at(int(i), int(i), {0, 0, 0});
    // The translation-translation part of the sums is symmetric in exact
    // arithmetic; its mean keeps the self block symmetric.
    for (std::size_t t = 0; t < 3; ++t)
      for (std::size_t s = 0; s < 3; ++s) self[t][s] = -0.5 * (sums[i][t][s] + sums[i][s][t]);
    for (std::size_t a = 3; a < kSix; ++a)
      for (std::size_t t = 0; t < 3; ++t) {
        self[a][t] = -sums[i][a][t];
        self[t][a] = -sums[i][a][t];
      }
  }
  return {constants.lattice, constants.bodies, blocks.take()};
}

std::vector<Vec3> q_mesh(int n1, int n2, int n3) {
  if (n1 < 1 || n2 < 1 || n3 < 1)
    throw InputError("q mesh " + std::to_string(n1) + " x " + std::to_string(n2) + " x " + std::to_string(n3) +
                     ": every count must be at least 1");
  std::vector<Vec3> qs;
  for (int a = 0; a < n1; ++a)
    for (int b = 0; b < n2; ++b)
      for (int c = 0; c < n3; ++c) qs.push_back({double(a) / n1, double(b) / n2, double(c) / n3});
  return qs;
}

std::vector<std::complex<double>> dynamical_matrix(const RigidForceConstants& constants, const Vec3& q) {
  const std::size_t dim = kSix * constants.bodies.size();
  std::vector<std::complex<double>> d(dim * dim);
  for (const ForceConstantBlock& block : constants.blocks) {
    const double angle =
        2 * std::numbers::pi * (q[0] * block.cell[0] + q[1] * block.cell[1] + q[2] * block.cell[2]);
    const std::complex<double> phase(std::cos(angle), std::sin(angle));
    const RigidBody& bi = constants.bodies[std::size_t(block.i)];
    const RigidBody& bj = constants.bodies[std::size_t(block.j)];
    for (std::size_t a = 0; a < kSix; ++a)
      for (std::size_t b = 0; b < kSix; ++b) {
        const std::size_t row = kSix * std::size_t(block.i) + a;
        const std::size_t col = kSix * std::size_t(block.j) + b;
        d[row * dim + col] += phase * (block.phi[a][b] / std::sqrt(inertia_of(bi, a) * inertia_of(bj, b)));
      }
  }
  return d;
}

double mode_energy_mev(double omega_squared) {
  const double omega = std::sqrt(std::abs(omega_squared)) * kSquareRootEVPerAmuAngstrom2InRadPerSecond;
  return std::copysign(kHbarInMeVSecond * omega, omega_squared);
}

double mode_wavenumber_cm(double omega_squared) { return mode_energy_mev(omega_squared) * kInverseCmPerMeV; }

ModesAtQ modes_at(const RigidForceConstants& constants, const Vec3& q) {
  const Eigen::Index dim = Eigen::Index(kSix * constants.bodies.size());
  const std::vector<std::complex<double>> d = dynamical_matrix(constants, q);
  Eigen::MatrixXcd matrix = Eigen::Map<const Eigen::Matrix<std::complex<double>, Eigen::Dynamic, Eigen::Dynamic,
                                                          Eigen::RowMajor>>(d.data(), dim, dim);
  // Rounding leaves D a little off Hermitian; the solver reads one triangle.
  matrix = (0.5 * (matrix + matrix.adjoint())).eval();
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXcd> solver(matrix);
  ModesAtQ out;
  out.q = q;
  for (Eigen::Index v = 0; v < dim; ++v) {
    const double w2 = solver.eigenvalues()[v];
    out.omega_squared.push_back(w2);
    out.energy_mev.push_back(mode_energy_mev(w2));
    out.wavenumber_cm.push_back(mode_wavenumber_cm(w2));
  }
  const Eigen::MatrixXcd& vectors = solver.eigenvectors();
  out.vectors.assign(vectors.data(), vectors.data() + dim * dim);  // column-major: column ν contiguous
  return out;
}

double libration_fraction(const ModesAtQ& point, std::size_t mode) {
  const std::size_t dim = point.omega_squared.size();
  if (mode >= dim) throw InputError("libration fraction: mode " + std::to_string(mode + 1) + " of " + std::to_string(dim));
  double rotation = 0, total = 0;
  for (std::size_t k = 0; k < dim; ++k) {
    const double w = std::norm(point.vectors[mode * dim + k]);
    total += w;
    if (k % kSix >= 3) rotation += w;
  }
  return rotation / total;
}

LatticeModes lattice_modes(const RigidForceConstants& constants, const std::vector<Vec3>& qs) {
  LatticeModes modes;
  modes.bodies = constants.bodies;
  for (const Vec3& q : qs) modes.points.push_back(modes_at(constants, q));
  return modes;
}

std::vector<std::string> imaginary_modes(const LatticeModes& modes, double tolerance) {
  std::vector<std::string> lines;
  for (const ModesAtQ& point : modes.points) {
    const bool gamma = point.q[0] == 0 && point.q[1] == 0 && point.q[2] == 0;
    // At Γ the three modes of smallest |ω²| are the acoustic ones.
    std::vector<std::size_t> skipped;
    if (gamma) {
      std::vector<std::size_t> order(point.omega_squared.size());
      for (std::size_t v = 0; v < order.size(); ++v) order[v] = v;
      std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return std::abs(point.omega_squared[x]) < std::abs(point.omega_squared[y]);
      });
      skipped.assign(order.begin(), order.begin() + std::min<std::ptrdiff_t>(3, std::ptrdiff_t(order.size())));
    }
    for (std::size_t v = 0; v < point.omega_squared.size(); ++v) {
      if (point.omega_squared[v] >= -tolerance) continue;
      if (std::find(skipped.begin(), skipped.end(), v) != skipped.end()) continue;
      char line[160];
      std::snprintf(line, sizeof line, "q (%.4g, %.4g, %.4g) mode %zu: hbar omega %.3f meV (%.1f cm-1)",
                    point.q[0], point.q[1], point.q[2], v + 1, point.energy_mev[v], point.wavenumber_cm[v]);
      lines.emplace_back(line);
    }
  }
  return lines;
}

}  // namespace qorn
