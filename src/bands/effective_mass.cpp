#include "qorn/effective_mass.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qorn/errors.hpp"

namespace qorn {

const char* carrier_name(Carrier carrier) { return carrier == Carrier::kHoles ? "holes" : "electrons"; }

std::vector<Carrier> carriers(const std::string& setting, const std::string& name) {
  if (name == "holes") return {Carrier::kHoles};
  if (name == "electrons") return {Carrier::kElectrons};
  if (name == "both") return {Carrier::kHoles, Carrier::kElectrons};
  throw InputError(setting + ": expected holes, electrons or both");
}

namespace {

// E of one band at Cartesian k (1/Å), signed so that the extremum sought is
// a minimum: electrons as is, holes negated.
struct SignedBand {
  const TightBindingModel& model;
  int band;
  double sign;
  double operator()(const Eigen::Vector3d& k_cartesian) const {
    return sign * band_energies(model, fractional_k(model, k_cartesian))[band];
  }
};

struct Derivatives {
  double value = 0;
  Eigen::Vector3d gradient = Eigen::Vector3d::Zero();
  Eigen::Matrix3d hessian = Eigen::Matrix3d::Zero();
};

// Central differences: O(h²) in gradient and Hessian.
Derivatives derivatives(const SignedBand& e, const Eigen::Vector3d& k, double h) {
  Derivatives d;
  d.value = e(k);
  const Eigen::Matrix3d unit = Eigen::Matrix3d::Identity() * h;
  for (int i = 0; i < 3; ++i) {
    const double plus = e(k + unit.col(i));
    const double minus = e(k - unit.col(i));
    d.gradient[i] = (plus - minus) / (2 * h);
    d.hessian(i, i) = (plus - 2 * d.value + minus) / (h * h);
    for (int j = 0; j < i; ++j) {
      const double mixed = (e(k + unit.col(i) + unit.col(j)) - e(k + unit.col(i) - unit.col(j)) -
                            e(k - unit.col(i) + unit.col(j)) + e(k - unit.col(i) - unit.col(j))) /
                           (4 * h * h);
      d.hessian(i, j) = d.hessian(j, i) = mixed;
    }
  }
  return d;
}

// Newton steps towards the minimum, only along the Hessian's axes of
// positive curvature (flat directions have no minimum to find); a step
// that does not lower the energy is halved.
Eigen::Vector3d refined_minimum(const SignedBand& e, Eigen::Vector3d k, double h, double largest_step) {
  for (int iteration = 0; iteration < 50; ++iteration) {
    const Derivatives d = derivatives(e, k, h);
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(d.hessian);
    const double scale = solver.eigenvalues().cwiseAbs().maxCoeff();
    Eigen::Vector3d step = Eigen::Vector3d::Zero();
    for (int i = 0; i < 3; ++i) {
      const double curvature = solver.eigenvalues()[i];
      if (curvature > 1e-6 * scale) {
        const Eigen::Vector3d axis = solver.eigenvectors().col(i);
        step -= axis * axis.dot(d.gradient) / curvature;
      }
    }
    if (step.norm() > largest_step) step *= largest_step / step.norm();
    bool lowered = false;
    for (int halving = 0; halving < 8 && !lowered; ++halving, step /= 2)
      if (e(k + step) < d.value) {
        k += step;
        lowered = true;
      }
    if (!lowered || step.norm() < 1e-9) break;
  }
  return k;
}

}  // namespace

EffectiveMass effective_mass(const TightBindingModel& model, const MeshBands& mesh, Carrier carrier, double step) {
  EffectiveMass out;
  out.carrier = carrier;
  const int bands = model.size();
  out.band = carrier == Carrier::kHoles ? bands - 1 : 0;
  const SignedBand e{model, out.band, carrier == Carrier::kHoles ? -1.0 : 1.0};

  int best = 0;
  for (int p = 1; p < mesh.energies.cols(); ++p)
    if (e.sign * mesh.energies(out.band, p) < e.sign * mesh.energies(out.band, best)) best = p;
  Eigen::Vector3d k = cartesian_k(model, mesh.k(best));
  const double mesh_spacing = model.reciprocal.rowwise().norm().minCoeff() /
                              *std::max_element(mesh.divisions.begin(), mesh.divisions.end());
  k = refined_minimum(e, k, step, mesh_spacing);

  out.k = fractional_k(model, k);
  for (int i = 0; i < 3; ++i) out.k[i] -= std::ceil(out.k[i] - 0.5);  // into (−½, ½]
  const Eigen::VectorXd energies = band_energies(model, out.k);
  out.energy = energies[out.band];
  const int neighbour = carrier == Carrier::kHoles ? out.band - 1 : out.band + 1;
  out.degenerate = neighbour >= 0 && neighbour < bands && std::abs(energies[neighbour] - out.energy) < 1e-3;

  // The signed band's curvature is already the carrier's: (1/m*) = ∂²E/∂k² / (ħ²/m_e).
  out.inverse_mass = derivatives(e, cartesian_k(model, out.k), step).hessian / kHbarSquaredOverElectronMassEvA2;
  Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(out.inverse_mass);
  const double scale = solver.eigenvalues().cwiseAbs().maxCoeff();
  std::array<int, 3> order{0, 1, 2};
  std::sort(order.begin(), order.end(), [&](int x, int y) {
    return std::abs(solver.eigenvalues()[x]) > std::abs(solver.eigenvalues()[y]);
  });
  for (int i = 0; i < 3; ++i) {
    PrincipalMass& m = out.principal[static_cast<size_t>(i)];
    const double inverse = solver.eigenvalues()[order[static_cast<size_t>(i)]];
    // Relative to the largest curvature, finite-difference noise of a flat
    // direction is far below 1e-6.
    const bool flat = !(std::abs(inverse) > 1e-6 * scale) || scale < 1e-12;
    m.inverse_mass = flat ? 0.0 : inverse;
    m.mass = flat ? std::numeric_limits<double>::infinity() : 1 / inverse;
    m.direction = solver.eigenvectors().col(order[static_cast<size_t>(i)]);
    // One sign for the direction: its largest component positive.
    Eigen::Index largest = 0;
    m.direction.cwiseAbs().maxCoeff(&largest);
    if (m.direction[largest] < 0) m.direction = -m.direction;
  }
  return out;
}

}  // namespace qorn
