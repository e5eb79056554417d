// Cell geometry: lattice vectors, fractional and Cartesian coordinates,
// symmetry operations in both frames.
#include <cmath>
#include <numbers>
#include <map>
#include <sstream>

#include <Eigen/Dense>

#include "qorn/crystal.hpp"
#include "qorn/errors.hpp"
#include "qorn/input_ranges.hpp"

namespace qorn {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;  // radians
// Cells thinner than this (Å^3 per Å^3 of a*b*c) are degenerate.
constexpr double kMinRelativeVolume = 1e-6;

Eigen::Matrix3d columns(const Lattice& lattice) {
  Eigen::Matrix3d a;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a(j, i) = lattice.vectors[i][j];
  return a;
}

double relative_volume(const CellParameters& cell) {
  double ca = std::cos(cell.alpha * kDegree), cb = std::cos(cell.beta * kDegree),
         cg = std::cos(cell.gamma * kDegree);
  double v2 = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  return v2 > 0 ? std::sqrt(v2) : 0.0;
}

std::string describe(const CellParameters& cell) {
  std::ostringstream out;
  out << "a " << cell.a << " b " << cell.b << " c " << cell.c << " Å, alpha " << cell.alpha
      << " beta " << cell.beta << " gamma " << cell.gamma << " degrees";
  return out.str();
}

std::string number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

void check_cell(const CellParameters& cell, const std::string& source,
                const std::array<std::string, 6>& value_lines) {
  const std::array<double, 6> values{cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma};
  constexpr const char* kNames[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  auto refuse = [&](const std::string& where, const std::string& what) {
    throw InputError(source + ": " + where + "absurd cell (" + describe(cell) + "): " + what);
  };
  for (std::size_t i = 0; i < 3; ++i)
    if (!(values[i] >= kMinCellLength_A) || !(values[i] <= kMaxCellLength_A))
      refuse(value_lines[i], std::string(kNames[i]) + " = " + number(values[i]) + " Å; lengths must lie between " +
                                 number(kMinCellLength_A) + " and " + number(kMaxCellLength_A) + " Å");
  for (std::size_t i = 3; i < 6; ++i)
    if (!(values[i] > 0) || !(values[i] < 180))
      refuse(value_lines[i], std::string(kNames[i]) + " = " + number(values[i]) +
                                 " degrees; angles must lie between 0 and 180 degrees");
  if (!(relative_volume(cell) > kMinRelativeVolume)) refuse("", "volume is zero");
  const Lattice lattice = lattice_vectors(cell);
  for (int axis = 0; axis < 3; ++axis)
    if (!(face_distance(lattice, axis) >= kMinCellWidth_A))
      refuse("", std::string("its faces across ") + kNames[axis] + " lie " + number(face_distance(lattice, axis)) +
                     " Å apart, expected at least " + number(kMinCellWidth_A) + " Å");
}

Lattice lattice_vectors(const CellParameters& cell) {
  double ca = std::cos(cell.alpha * kDegree), cb = std::cos(cell.beta * kDegree),
         cg = std::cos(cell.gamma * kDegree), sg = std::sin(cell.gamma * kDegree);
  double volume = cell.a * cell.b * cell.c * relative_volume(cell);
  Lattice lattice;
  lattice.vectors[0] = {cell.a, 0, 0};
  lattice.vectors[1] = {cell.b * cg, cell.b * sg, 0};
  lattice.vectors[2] = {cell.c * cb, cell.c * (ca - cb * cg) / sg, volume / (cell.a * cell.b * sg)};
  return lattice;
}

namespace {

double dot(const Vec3& u, const Vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

double angle_degrees(const Vec3& u, const Vec3& v) {
  const double c = dot(u, v) / std::sqrt(dot(u, u) * dot(v, v));
  return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) / kDegree;
}

}  // namespace

CellParameters cell_parameters(const Lattice& lattice) {
  const auto& [a, b, c] = lattice.vectors;
  return CellParameters{std::sqrt(dot(a, a)), std::sqrt(dot(b, b)), std::sqrt(dot(c, c)),
                        angle_degrees(b, c), angle_degrees(a, c), angle_degrees(a, b)};
}

double cell_volume(const Lattice& lattice) { return columns(lattice).determinant(); }

Vec3 to_cartesian(const Lattice& lattice, const Vec3& f) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[j] += f[i] * lattice.vectors[i][j];
  return r;
}

Vec3 to_fractional(const Lattice& lattice, const Vec3& r) {
  Eigen::Vector3d f = columns(lattice).inverse() * Eigen::Vector3d(r[0], r[1], r[2]);
  return {f[0], f[1], f[2]};
}

Vec3 lattice_translation(const Lattice& lattice, const LatticeTranslation& cell) {
  return to_cartesian(lattice, {double(cell[0]), double(cell[1]), double(cell[2])});
}

Tensor3 cartesian_displacement(const Lattice& lattice, const std::array<double, 6>& u) {
  const Eigen::Matrix3d a = columns(lattice);
  // The reciprocal vectors (without 2π) are the rows of A⁻¹.
  const Eigen::Matrix3d reciprocal = a.inverse();
  Eigen::Matrix3d m = a;
  for (int k = 0; k < 3; ++k) m.col(k) *= reciprocal.row(k).norm();
  Eigen::Matrix3d cif;
  cif << u[0], u[3], u[4], u[3], u[1], u[5], u[4], u[5], u[2];
  const Eigen::Matrix3d cartesian = m * cif * m.transpose();
  Tensor3 out{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[std::size_t(r)][std::size_t(c)] = cartesian(r, c);
  return out;
}

Vec3 apply_operation(const SymmetryOperation& op, const Vec3& f) {
  Vec3 r = op.translation;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i] += op.rotation[i][j] * f[j];
  return r;
}

std::array<std::array<double, 3>, 3> cartesian_rotation(const Lattice& lattice,
                                                        const SymmetryOperation& op) {
  Eigen::Matrix3d w;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) w(i, j) = op.rotation[i][j];
  Eigen::Matrix3d a = columns(lattice);
  Eigen::Matrix3d r = a * w * a.inverse();
  // Nearest orthogonal matrix: U V^T of the singular value decomposition.
  Eigen::JacobiSVD<Eigen::Matrix3d> svd(r, Eigen::ComputeFullU | Eigen::ComputeFullV);
  Eigen::Matrix3d q = svd.matrixU() * svd.matrixV().transpose();
  std::array<std::array<double, 3>, 3> out{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = q(i, j);
  return out;
}

Vec3 centroid(const Molecule& molecule) {
  Vec3 c{};
  for (const Atom& atom : molecule.atoms)
    for (int k = 0; k < 3; ++k) c[k] += atom.position[k];
  if (!molecule.atoms.empty())
    for (double& x : c) x /= double(molecule.atoms.size());
  return c;
}

std::string formula(const Molecule& molecule) {
  std::map<std::string, int> counts;
  for (const Atom& atom : molecule.atoms) ++counts[atom.element];
  // Hill order: C first, then H, then the rest alphabetically; without
  // carbon, all alphabetically.
  std::string out;
  auto put = [&](const std::string& element) {
    auto it = counts.find(element);
    if (it == counts.end()) return;
    out += element;
    if (it->second > 1) out += std::to_string(it->second);
    counts.erase(it);
  };
  if (counts.count("C")) {
    put("C");
    put("H");
  }
  while (!counts.empty()) put(counts.begin()->first);
  return out;
}

}  // namespace qorn
