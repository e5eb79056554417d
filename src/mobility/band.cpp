#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "mobility/frame.h"
#include "qorn/errors.hpp"
#include "qorn/mobility.hpp"
#include "support/parallel.h"

namespace qorn {

namespace {

constexpr int kFirstMesh = 8;              // divisions per dispersive axis
constexpr double kMostPoints = 4194304;    // 2^22 k points in the finest mesh
constexpr double kConvergence = 1e-4;      // relative change of the tensor between meshes

// Σ w v vᵀ and Σ w over the states of a mesh with Boltzmann weights
// w = exp(−(ε − ε_ref)/k_BT) for the carrier's energy ε (−E for holes), the
// reference kept at the lowest ε seen so that no weight overflows.
struct ThermalSums {
  Eigen::Matrix3d velocity_squares = Eigen::Matrix3d::Zero();  // (Å/s)²
  double weight = 0;
  double reference = 0;  // eV
  bool started = false;

  void add(double carrier_energy, const Eigen::Vector3d& v, double kt) {
    if (!started || carrier_energy < reference) {
      const double rescale = started ? std::exp(-(reference - carrier_energy) / kt) : 0.0;
      velocity_squares *= rescale;
      weight *= rescale;
      reference = carrier_energy;
      started = true;
    }
    const double w = std::exp(-(carrier_energy - reference) / kt);
    velocity_squares += w * v * v.transpose();
    weight += w;
  }

  // Adds the sums of another part of the mesh, each on its own reference.
  void merge(const ThermalSums& other, double kt) {
    if (!other.started) return;
    if (!started) {
      *this = other;
      return;
    }
    const double lowest = std::min(reference, other.reference);
    const double mine = std::exp(-(reference - lowest) / kt);
    const double theirs = std::exp(-(other.reference - lowest) / kt);
    velocity_squares = mine * velocity_squares + theirs * other.velocity_squares;
    weight = mine * weight + theirs * other.weight;
    reference = lowest;
  }
};

// ⟨v vᵀ⟩ (Å/s)² over the mesh of `divisions` per dispersive axis, in the
// table's Cartesian frame.  Velocities by Hellmann–Feynman,
// ħ v_n = ⟨n| ∂H/∂k |n⟩, with ∂H/∂k of each hopping term t e^{ik·d} equal
// to i d t e^{ik·d} (d Cartesian, Å) in the gauge of the model.
Eigen::Matrix3d mean_velocity_squares(const TightBindingModel& model, const std::array<bool, 3>& dispersive,
                                      int divisions, bool holes, double kt) {
  std::vector<Eigen::Vector3d> steps;  // Cartesian R_n + r_b − r_a of each hopping, Å
  for (const Hopping& hop : model.hoppings) steps.push_back(model.lattice.transpose() * hop.displacement);
  const int n = model.size();
  std::array<int, 3> counts{};
  for (int i = 0; i < 3; ++i) counts[static_cast<size_t>(i)] = dispersive[static_cast<size_t>(i)] ? divisions : 1;
  // Each line of k along the third axis on its own thread, the lines'
  // sums merged in order: the same result for any number of threads.
  const size_t lines = static_cast<size_t>(counts[0]) * static_cast<size_t>(counts[1]);
  std::vector<ThermalSums> line_sums(lines);
  support::parallel_for(lines, support::thread_count(0), [&](size_t line) {
    const int i = static_cast<int>(line / static_cast<size_t>(counts[1]));
    const int j = static_cast<int>(line % static_cast<size_t>(counts[1]));
    ThermalSums& sums = line_sums[line];
    std::array<Eigen::MatrixXcd, 3> dh{Eigen::MatrixXcd(n, n), Eigen::MatrixXcd(n, n), Eigen::MatrixXcd(n, n)};
    for (int l = 0; l < counts[2]; ++l) {
      // An offset mesh, (m + ½)/N, away from Γ and the zone faces where
      // bands of a cell of several molecules may touch.
      const Eigen::Vector3d k((i + 0.5) / counts[0], (j + 0.5) / counts[1], (l + 0.5) / counts[2]);
      const Eigen::MatrixXcd h = bloch_hamiltonian(model, k);
      for (Eigen::MatrixXcd& d : dh) d.setZero();
      for (size_t b = 0; b < model.hoppings.size(); ++b) {
        const Hopping& hop = model.hoppings[b];
        const std::complex<double> term = hop.t * std::polar(1.0, 2 * std::numbers::pi * k.dot(hop.displacement));
        for (int alpha = 0; alpha < 3; ++alpha) {
          const std::complex<double> derivative = std::complex<double>(0, steps[b](alpha)) * term;
          dh[static_cast<size_t>(alpha)](hop.a, hop.b) += derivative;
          dh[static_cast<size_t>(alpha)](hop.b, hop.a) += std::conj(derivative);
        }
      }
      if (n == 1) {  // one band: E = H, ħ v = ∂H/∂k
        const Eigen::Vector3d v(dh[0](0, 0).real(), dh[1](0, 0).real(), dh[2](0, 0).real());
        const double e = h(0, 0).real();
        sums.add(holes ? -e : e, v / kHbar_eVs, kt);
        continue;
      }
      const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXcd> solver(h);
      for (int band = 0; band < n; ++band) {
        const Eigen::VectorXcd state = solver.eigenvectors().col(band);
        Eigen::Vector3d v;
        for (int alpha = 0; alpha < 3; ++alpha)
          v(alpha) = state.dot(dh[static_cast<size_t>(alpha)] * state).real() / kHbar_eVs;
        const double e = solver.eigenvalues()(band);
        sums.add(holes ? -e : e, v, kt);
      }
    }
  });
  ThermalSums sums;
  for (const ThermalSums& line : line_sums) sums.merge(line, kt);
  return sums.velocity_squares / sums.weight;
}

}  // namespace

BandMobility band_mobility(const TightBindingModel& model, bool holes, double temperature, double tau_fs) {
  const Eigen::Vector3d weights = axis_dispersion_weights(model);
  std::array<bool, 3> dispersive{};
  int axes = 0;
  for (int i = 0; i < 3; ++i) {
    dispersive[static_cast<size_t>(i)] = weights(i) > 0;
    axes += dispersive[static_cast<size_t>(i)] ? 1 : 0;
  }
  if (axes == 0)
    throw InputError("the bands are flat: no coupling links a molecule to another cell, expected couplings that "
                     "connect the crystal");
  const double kt = kBoltzmann_eV_per_K * temperature;
  // e τ ⟨v vᵀ⟩ / (k_BT): τ in s, v in cm/s, k_BT in eV → cm²/(V s).
  const double scale = tau_fs * kSecondsPerFemtosecond * kCentimetresPerAngstrom * kCentimetresPerAngstrom / kt;
  const Eigen::Matrix3d rotation = mobility::standard_frame(model.lattice);

  BandMobility result;
  Eigen::Matrix3d previous = Eigen::Matrix3d::Zero();
  for (int divisions = kFirstMesh;; divisions *= 2) {
    const Eigen::Matrix3d mu =
        rotation * (scale * mean_velocity_squares(model, dispersive, divisions, holes, kt)) * rotation.transpose();
    result.mesh = divisions;
    result.mobility = mobility_tensor(mu, model.lattice * rotation.transpose());
    if (divisions > kFirstMesh && (mu - previous).norm() <= kConvergence * mu.norm()) {
      result.converged = true;
      break;
    }
    if (std::pow(2.0 * divisions, axes) > kMostPoints) break;
    previous = mu;
  }
  if (!(result.mobility.principal[0].value > 0))
    throw InputError("the bands carry no current (all band velocities vanish), expected couplings that connect "
                     "the crystal");
  return result;
}

}  // namespace qorn
