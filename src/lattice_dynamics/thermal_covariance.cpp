// Thermal covariances of rigid-body coordinates and the atomic
// displacement tensors they give.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "qorn/errors.hpp"
#include "qorn/lattice_dynamics.hpp"
#include "qorn/units.hpp"
#include "support/text.h"

namespace qorn {

namespace {

constexpr std::size_t kSix = kRigidBodyCoordinates;

double inertia_of(const RigidBody& body, std::size_t alpha) {
  return alpha < 3 ? body.mass_amu : body.moments_amu_angstrom2[alpha - 3];
}

bool is_gamma(const Vec3& q) { return q[0] == 0 && q[1] == 0 && q[2] == 0; }

void check_temperature(double temperature_kelvin) {
  if (!(temperature_kelvin > 0))
    throw InputError("thermal covariance: temperature " + std::to_string(temperature_kelvin) +
                     " K: expected a temperature above 0 K");
}

}  // namespace

std::vector<bool> acoustic_at_gamma(const ModesAtQ& point) {
  std::vector<bool> acoustic(point.omega_squared.size(), false);
  if (!is_gamma(point.q)) return acoustic;
  for (int k = 0; k < 3 && k < int(acoustic.size()); ++k) {
    std::size_t best = acoustic.size();
    for (std::size_t v = 0; v < acoustic.size(); ++v)
      if (!acoustic[v] && (best == acoustic.size() ||
                           std::abs(point.omega_squared[v]) < std::abs(point.omega_squared[best])))
        best = v;
    acoustic[best] = true;
  }
  return acoustic;
}


double mode_variance(double omega_squared, double temperature_kelvin, Statistics statistics) {
  check_temperature(temperature_kelvin);
  if (!(omega_squared > 0))
    throw InputError("mode variance: omega^2 " + std::to_string(omega_squared) +
                     " eV/(amu A^2): expected a stable mode (omega^2 above 0)");
  const double kt_ev = kBoltzmannInMeVPerKelvin * temperature_kelvin / kMeVPerEV;
  if (statistics == Statistics::classical) return kt_ev / omega_squared;
  const double hbar_omega_ev = mode_energy_mev(omega_squared) / kMeVPerEV;
  const double x = hbar_omega_ev / (2 * kt_ev);
  // coth x = 1/tanh x; tanh saturates to 1 for large x, which is right.
  const double mean_energy_ev = 0.5 * hbar_omega_ev / std::tanh(x);
  return mean_energy_ev / omega_squared;
}

std::vector<PairMode> pair_modes(const LatticeModes& modes, int i, int j, const LatticeTranslation& cell) {
  const int count = int(modes.bodies.size());
  if (i < 0 || i >= count || j < 0 || j >= count)
    throw InputError("thermal covariance: molecules " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                     " asked of a cell of " + std::to_string(count));
  if (modes.points.empty()) throw InputError("thermal covariance: no wave vectors");
  const std::vector<std::string> unstable = imaginary_modes(modes);
  if (!unstable.empty()) {
    std::string message = "thermal covariance: " + std::to_string(unstable.size()) +
                          " imaginary modes (the structure is not at a minimum of the energy): " + unstable.front();
    if (unstable.size() > 1) message += "; ...";
    throw InputError(message);
  }
  // A mode other than Γ's acoustic ones with ω² at zero within rounding
  // has no restoring force: its variance has no bound either.
  constexpr double kZeroOmegaSquared = 1e-6;  // eV/(amu Å²): ω of 0.52 cm⁻¹
  for (const ModesAtQ& point : modes.points) {
    const std::vector<bool> acoustic = acoustic_at_gamma(point);
    for (std::size_t v = 0; v < point.omega_squared.size(); ++v)
      if (!acoustic[v] && point.omega_squared[v] <= kZeroOmegaSquared) {
        throw InputError(support::format(
            "thermal covariance: q (%.4g, %.4g, %.4g) mode %zu has omega^2 %.2e eV/(amu A^2), "
            "zero within rounding: a mode without restoring force (a soft or unstable crystal)",
            point.q[0], point.q[1], point.q[2], v + 1, point.omega_squared[v]));
      }
  }
  const std::size_t dim = kSix * modes.bodies.size();
  const RigidBody& bi = modes.bodies[std::size_t(i)];
  const RigidBody& bj = modes.bodies[std::size_t(j)];
  std::array<std::size_t, 2 * kSix> index{};
  std::array<double, 2 * kSix> scale{};
  for (std::size_t a = 0; a < kSix; ++a) {
    index[a] = kSix * std::size_t(i) + a;
    index[kSix + a] = kSix * std::size_t(j) + a;
    scale[a] = 1 / std::sqrt(inertia_of(bi, a));
    scale[kSix + a] = 1 / std::sqrt(inertia_of(bj, a));
  }
  std::vector<PairMode> out;
  for (const ModesAtQ& point : modes.points) {
    const double angle = 2 * std::numbers::pi * (point.q[0] * cell[0] + point.q[1] * cell[1] + point.q[2] * cell[2]);
    const std::complex<double> phase(std::cos(angle), std::sin(angle));
    const std::vector<bool> acoustic = acoustic_at_gamma(point);
    for (std::size_t v = 0; v < dim; ++v) {
      if (acoustic[v]) continue;
      PairMode mode{point.omega_squared[v], point.energy_mev[v], {}};
      for (std::size_t a = 0; a < 2 * kSix; ++a) {
        mode.e[a] = point.vectors[v * dim + index[a]] * scale[a];
        if (a >= kSix) mode.e[a] *= phase;  // the copy of j in cell n
      }
      out.push_back(mode);
    }
  }
  return out;
}

PairCovariance pair_covariance(const LatticeModes& modes, int i, int j, const LatticeTranslation& cell,
                               double temperature_kelvin, Statistics statistics) {
  check_temperature(temperature_kelvin);
  PairCovariance c{};
  for (const PairMode& mode : pair_modes(modes, i, j, cell)) {
    const double variance = mode_variance(mode.omega_squared, temperature_kelvin, statistics);
    for (std::size_t a = 0; a < 2 * kSix; ++a)
      for (std::size_t b = 0; b < 2 * kSix; ++b) c[a][b] += variance * std::real(mode.e[a] * std::conj(mode.e[b]));
  }
  for (auto& row : c)
    for (double& value : row) value /= double(modes.points.size());
  return c;
}

PairCovariance covariance_in_frames(const PairCovariance& c, const RigidBody& from_i, const RigidBody& from_j,
                                    const RigidBody& to_i, const RigidBody& to_j) {
  // T: identity on the translations, (A'ᵀ A)_kl = a'_k . a_l on the rotations.
  std::array<std::array<double, 2 * kSix>, 2 * kSix> t{};
  const std::array<const RigidBody*, 2> from{&from_i, &from_j}, to{&to_i, &to_j};
  for (std::size_t m = 0; m < 2; ++m) {
    for (std::size_t k = 0; k < 3; ++k) t[kSix * m + k][kSix * m + k] = 1;
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t l = 0; l < 3; ++l) {
        double dot = 0;
        for (std::size_t x = 0; x < 3; ++x) dot += to[m]->axes[k][x] * from[m]->axes[l][x];
        t[kSix * m + 3 + k][kSix * m + 3 + l] = dot;
      }
  }
  PairCovariance out{};
  for (std::size_t a = 0; a < 2 * kSix; ++a)
    for (std::size_t b = 0; b < 2 * kSix; ++b)
      for (std::size_t p = 0; p < 2 * kSix; ++p)
        for (std::size_t q = 0; q < 2 * kSix; ++q) out[a][b] += t[a][p] * c[p][q] * t[b][q];
  return out;
}

RigidBodyMatrix molecule_covariance(const LatticeModes& modes, int i, double temperature_kelvin,
                                    Statistics statistics) {
  const PairCovariance c = pair_covariance(modes, i, i, {0, 0, 0}, temperature_kelvin, statistics);
  RigidBodyMatrix out{};
  for (std::size_t a = 0; a < kSix; ++a)
    for (std::size_t b = 0; b < kSix; ++b) out[a][b] = c[a][b];
  return out;
}

std::vector<DisplacementTensor> atomic_displacement_tensors(const Molecule& molecule, const RigidBody& body,
                                                            const RigidBodyMatrix& covariance) {
  std::vector<DisplacementTensor> tensors;
  for (const Atom& atom : molecule.atoms) {
    const auto b = atom_displacement_matrix(body, atom.position);
    DisplacementTensor u{};
    for (std::size_t r = 0; r < 3; ++r)
      for (std::size_t s = 0; s < 3; ++s)
        for (std::size_t a = 0; a < kSix; ++a)
          for (std::size_t c = 0; c < kSix; ++c) u[r][s] += b[r][a] * covariance[a][c] * b[s][c];
    tensors.push_back(u);
  }
  return tensors;
}

}  // namespace qorn
