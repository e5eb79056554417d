// Rigid-body relaxation of a crystal's molecules at a fixed cell on the
// GFN-FF pair-sum energy.
#include <algorithm>
#include <cmath>

#include <Eigen/Dense>

#include "qorn/errors.hpp"
#include "qorn/gfnff.hpp"

namespace qorn {

namespace {

constexpr Eigen::Index kSix = kRigidBodyCoordinates;

// The Hessian at Γ, Σ_n Φ_ij(n): the curvature of the energy per cell
// when every image of a molecule moves with it.
Eigen::MatrixXd gamma_hessian(const RigidForceConstants& constants) {
  const Eigen::Index dim = kSix * Eigen::Index(constants.bodies.size());
  Eigen::MatrixXd h = Eigen::MatrixXd::Zero(dim, dim);
  for (const ForceConstantBlock& block : constants.blocks)
    for (Eigen::Index a = 0; a < kSix; ++a)
      for (Eigen::Index b = 0; b < kSix; ++b)
        h(kSix * block.i + a, kSix * block.j + b) += block.phi[std::size_t(a)][std::size_t(b)];
  return 0.5 * (h + h.transpose());
}

// The orthonormal uniform translations of the whole cell (dim x 3).
Eigen::MatrixXd uniform_translations(std::size_t molecules) {
  const Eigen::Index dim = kSix * Eigen::Index(molecules);
  Eigen::MatrixXd t = Eigen::MatrixXd::Zero(dim, 3);
  for (Eigen::Index i = 0; i < Eigen::Index(molecules); ++i)
    for (Eigen::Index c = 0; c < 3; ++c) t(kSix * i + c, c) = 1 / std::sqrt(double(molecules));
  return t;
}

// The Newton step −H⁻¹ g off the uniform translations, each direction of
// negative curvature taken downhill with the size of its curvature.
Eigen::VectorXd newton_step(const Eigen::MatrixXd& hessian, const Eigen::VectorXd& gradient, std::size_t molecules) {
  const Eigen::MatrixXd t = uniform_translations(molecules);
  const Eigen::MatrixXd p = Eigen::MatrixXd::Identity(hessian.rows(), hessian.cols()) - t * t.transpose();
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(p * hessian * p);
  const Eigen::VectorXd g = p * gradient;
  // The three projected-out translations have |λ| at rounding level; a
  // curvature below 1e-6 of the largest is treated as one of them.
  const double floor = 1e-6 * solver.eigenvalues().cwiseAbs().maxCoeff();
  Eigen::VectorXd step = Eigen::VectorXd::Zero(gradient.size());
  for (Eigen::Index k = 0; k < solver.eigenvalues().size(); ++k) {
    const double curvature = std::abs(solver.eigenvalues()[k]);
    if (curvature <= floor) continue;
    const Eigen::VectorXd v = solver.eigenvectors().col(k);
    step -= v * (v.dot(g) / curvature);
  }
  return step;
}

double largest_component(const std::vector<RigidBodyVector>& gradient) {
  double largest = 0;
  for (const RigidBodyVector& g : gradient)
    for (double v : g) largest = std::max(largest, std::abs(v));
  return largest;
}

// The angle (rad) of the rotation that carries one frame of axes onto another.
double rotation_between(const RigidBody& from, const RigidBody& to) {
  // The axes of a body are fixed only up to sign: each axis of `to` is
  // matched to the one of `from` with the same sign of overlap (the moves
  // here are small rotations of bodies with distinct moments).
  Eigen::Matrix3d a, b;
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) {
      a(c, k) = from.axes[std::size_t(k)][std::size_t(c)];
      b(c, k) = to.axes[std::size_t(k)][std::size_t(c)];
    }
  const Eigen::Matrix3d overlap = a.transpose() * b;
  Eigen::Matrix3d signs = Eigen::Matrix3d::Identity();
  for (int k = 0; k < 3; ++k) signs(k, k) = overlap(k, k) < 0 ? -1 : 1;
  const Eigen::Matrix3d r = b * signs * a.transpose();
  return std::acos(std::clamp((r.trace() - 1) / 2, -1.0, 1.0));
}

// The molecules relaxed in the crystal's own cell; shifts and rotations
// measured from `start` (the structure before any scaling of the cell,
// scaled as the crystal is).
// `first`, when given, is a Hessian of a structure near this one to start
// from (made anew after the first step that fails to halve the gradient,
// and at the end).
RigidRelaxation relax_in_cell(const MolecularCrystal& crystal, const MolecularCrystal& reference,
                              const RigidRelaxationOptions& options, const GfnffProgress& progress,
                              const GfnffLattice* first = nullptr) {
  RigidRelaxation out;
  out.crystal = crystal;
  const std::vector<RigidBody> start = rigid_bodies(reference);
  const std::size_t count = crystal.molecules.size();
  // The Hessian costs 24 gradients per pair, the step's energy and
  // gradient one: a Hessian is kept while the steps it makes halve the
  // largest gradient, and made anew otherwise and at the end.
  out.lattice = first ? *first : gfnff_lattice(out.crystal, options.lattice, progress);
  bool fresh = first == nullptr;  // out.lattice is that of the present structure
  for (int step = 0;; ++step) {
    const GfnffPairSum sum = gfnff_pair_sum(out.crystal, out.lattice.pairs);
    out.energies_ev.push_back(sum.energy_ev);
    out.largest_gradient.push_back(largest_component(sum.gradient));
    out.converged = out.largest_gradient.back() <= options.gradient_tolerance;
    if (out.converged || step == options.max_steps) break;
    if (!fresh && step > 0 &&
        out.largest_gradient.back() > 0.5 * out.largest_gradient[out.largest_gradient.size() - 2]) {
      out.lattice = gfnff_lattice(out.crystal, options.lattice, progress);
      fresh = true;
    }
    Eigen::VectorXd gradient(kSix * Eigen::Index(count));
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t k = 0; k < std::size_t(kSix); ++k) gradient(kSix * Eigen::Index(i) + Eigen::Index(k)) = sum.gradient[i][k];
    Eigen::VectorXd move = newton_step(gamma_hessian(out.lattice.constants), gradient, count);
    double scale = 1;
    for (std::size_t i = 0; i < count; ++i) {
      const auto x = move.segment(kSix * Eigen::Index(i), kSix);
      const double shift = x.head(3).norm();
      const double turn = x.tail(3).norm();
      if (shift > options.max_shift_angstrom) scale = std::min(scale, options.max_shift_angstrom / shift);
      if (turn > options.max_rotation_rad) scale = std::min(scale, options.max_rotation_rad / turn);
    }
    move *= scale;
    const std::vector<RigidBody> bodies = rigid_bodies(out.crystal);
    for (std::size_t i = 0; i < count; ++i) {
      RigidBodyVector x{};
      for (std::size_t k = 0; k < std::size_t(kSix); ++k) x[k] = move(kSix * Eigen::Index(i) + Eigen::Index(k));
      Molecule& molecule = out.crystal.molecules[i].molecule;
      molecule = rigid_body_moved(molecule, bodies[i], x);
    }
    fresh = false;
  }
  if (!fresh) out.lattice = gfnff_lattice(out.crystal, options.lattice, progress);
  const std::vector<RigidBody> end = rigid_bodies(out.crystal);
  for (std::size_t i = 0; i < count; ++i) {
    double shift = 0;
    for (std::size_t c = 0; c < 3; ++c) shift += std::pow(end[i].centre_angstrom[c] - start[i].centre_angstrom[c], 2);
    out.largest_shift_angstrom = std::max(out.largest_shift_angstrom, std::sqrt(shift));
    out.largest_rotation_rad = std::max(out.largest_rotation_rad, rotation_between(start[i], end[i]));
  }
  return out;
}

}  // namespace

namespace {

// The minimum of a function of one variable between low and high by
// golden-section search: the bracket shrinks by 0.618 per evaluation, to 1e-3.
template <class Energy>
double golden_section_minimum(Energy&& energy, double low, double high) {
  if (!(low < high)) throw InputError("strain search: the search needs low < high");
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double x1 = high - ratio * (high - low), x2 = low + ratio * (high - low);
  double f1 = energy(x1), f2 = energy(x2);
  while (high - low > 1e-3) {
    if (f1 < f2) {
      high = x2, x2 = x1, f2 = f1;
      x1 = high - ratio * (high - low);
      f1 = energy(x1);
    } else {
      low = x1, x1 = x2, f1 = f2;
      x2 = low + ratio * (high - low);
      f2 = energy(x2);
    }
  }
  return 0.5 * (low + high);
}

double pair_sum_energy(const MolecularCrystal& crystal, const GfnffLatticeOptions& options) {
  return gfnff_pair_sum(crystal, find_pairs(crystal, {options.cutoff_angstrom})).energy_ev;
}

}  // namespace

double gfnff_isotropic_strain(const MolecularCrystal& crystal, const GfnffLatticeOptions& options, double low,
                              double high) {
  return golden_section_minimum(
      [&](double strain) { return pair_sum_energy(with_scaled_cell(crystal, strain), options); }, low, high);
}

double gfnff_axis_strain(const MolecularCrystal& crystal, int axis, const GfnffLatticeOptions& options, double low,
                         double high) {
  if (axis < 0 || axis > 2) throw InputError("axis strain: axis " + std::to_string(axis) + ", expected 0, 1 or 2");
  return golden_section_minimum(
      [&](double strain) {
        Vec3 strains{};
        strains[std::size_t(axis)] = strain;
        return pair_sum_energy(with_scaled_axes(crystal, strains), options);
      },
      low, high);
}

RigidRelaxation gfnff_relax_rigid(const MolecularCrystal& crystal, const RigidRelaxationOptions& options,
                                  const GfnffProgress& progress) {
  if (options.max_steps < 0) throw InputError("rigid relaxation: a negative number of steps");
  if (options.cell == CellTreatment::fixed) return relax_in_cell(crystal, crystal, options, progress);
  // The density and the orientations depend on each other: the strain of
  // the molecules as given, their relaxation at it, then the strain (near
  // the first: within ±2 %) and the relaxation once more from there.
  Vec3 strains{};
  MolecularCrystal current = crystal;
  RigidRelaxation out;
  for (int round = 0; round < 2; ++round) {
    const double low = round == 0 ? -0.15 : -0.02, high = round == 0 ? 0.05 : 0.02;
    Vec3 more{};
    if (options.cell == CellTreatment::isotropic) {
      more.fill(gfnff_isotropic_strain(current, options.lattice, low, high));
    } else {
      // One vector at a time, each search with the strains found before it.
      for (std::size_t k = 0; k < 3; ++k)
        more[k] = gfnff_axis_strain(with_scaled_axes(current, more), int(k), options.lattice, low, high);
    }
    for (std::size_t k = 0; k < 3; ++k) strains[k] = (1 + strains[k]) * (1 + more[k]) - 1;
    // The second round starts from the first's last Hessian: the cell
    // has changed by a little.
    const GfnffLattice previous = out.lattice;
    out = relax_in_cell(with_scaled_axes(current, more), with_scaled_axes(crystal, strains), options, progress,
                        round == 0 ? nullptr : &previous);
    current = out.crystal;
  }
  out.axis_strains = strains;
  const double strain = (strains[0] + strains[1] + strains[2]) / 3;
  out.cell_strain = strain;
  return out;
}

}  // namespace qorn
