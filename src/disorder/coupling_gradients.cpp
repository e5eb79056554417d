// Derivatives of a pair's couplings over its rigid-body coordinates, and
// their thermal fluctuation.
#include <cmath>
#include <complex>

#include "qorn/disorder.hpp"
#include "qorn/errors.hpp"

namespace qorn {

namespace {

void check_step(double step, const std::string& what) {
  if (!(step > 0) || !std::isfinite(step))
    throw InputError("coupling gradients: " + what + " step " + std::to_string(step) + ": expected a step above 0");
}

// The orbitals of one side moved by the rigid-body coordinates x.
PlacedOrbitals moved_side(const PlacedOrbitals& side, const RigidBody& body, const RigidBodyVector& x,
                          const CouplingModel& model) {
  return moved_orbitals(side, rigid_body_motion(body, x), model);
}

// A gradient over rotations about the axes a_m of `from` as one over the
// axes a'_k of `to`, the rotation vector kept: θ_m = Σ_k (a_m . a'_k) θ'_k,
// so g'_k = Σ_m g_m (a_m . a'_k); translations stay.
PairVector gradient_in_frames(const PairVector& g, const RigidBody& from_i, const RigidBody& from_j,
                              const RigidBody& to_i, const RigidBody& to_j) {
  PairVector out = g;
  for (int side = 0; side < 2; ++side) {
    const RigidBody& from = side == 0 ? from_i : from_j;
    const RigidBody& to = side == 0 ? to_i : to_j;
    const std::size_t base = std::size_t(side * kRigidBodyCoordinates) + 3;
    for (std::size_t k = 0; k < 3; ++k) {
      double sum = 0;
      for (std::size_t m = 0; m < 3; ++m) {
        const double dot = from.axes[m][0] * to.axes[k][0] + from.axes[m][1] * to.axes[k][1] +
                           from.axes[m][2] * to.axes[k][2];
        sum += g[base + m] * dot;
      }
      out[base + k] = sum;
    }
  }
  return out;
}


}  // namespace

RigidMotion rigid_body_motion(const RigidBody& body, const RigidBodyVector& x) {
  Vec3 w{};
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t c = 0; c < 3; ++c) w[c] += x[3 + k] * body.axes[k][c];
  const double angle = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  RigidMotion motion;
  if (angle > 0) motion.rotation = axis_rotation({w[0] / angle, w[1] / angle, w[2] / angle}, angle);
  motion.pivot = body.centre_angstrom;
  motion.translation = {x[0], x[1], x[2]};
  return motion;
}

std::vector<CouplingGradient> coupling_gradients(const PlacedOrbitals& a, const RigidBody& body_a,
                                                 const PlacedOrbitals& b, const RigidBody& body_b,
                                                 const CouplingModel& model, const CouplingOptions& options,
                                                 const GradientSteps& steps) {
  check_step(steps.translation_angstrom, "translation");
  check_step(steps.rotation_rad, "rotation");
  const std::vector<OrbitalCoupling> here = dimer_coupling(a, b, model, options);
  std::vector<CouplingGradient> out(here.size());
  for (std::size_t o = 0; o < here.size(); ++o) {
    out[o].orbital = options.orbitals[o];
    out[o].t_eff = here[o].t_eff;
    out[o].J = here[o].J;
  }
  for (int k = 0; k < kPairCoordinates; ++k) {
    const bool on_a = k < kRigidBodyCoordinates;
    const std::size_t alpha = std::size_t(k % kRigidBodyCoordinates);
    const double h = alpha < 3 ? steps.translation_angstrom : steps.rotation_rad;
    std::array<std::vector<OrbitalCoupling>, 2> sides;
    for (int s = 0; s < 2; ++s) {
      RigidBodyVector x{};
      x[alpha] = s == 0 ? h : -h;
      sides[std::size_t(s)] = on_a ? dimer_coupling(moved_side(a, body_a, x, model), b, model, options)
                                   : dimer_coupling(a, moved_side(b, body_b, x, model), model, options);
    }
    for (std::size_t o = 0; o < here.size(); ++o) {
      out[o].d_t_eff[std::size_t(k)] = (sides[0][o].t_eff - sides[1][o].t_eff) / (2 * h);
      out[o].d_J[std::size_t(k)] = (sides[0][o].J - sides[1][o].J) / (2 * h);
    }
  }
  return out;
}

std::vector<std::vector<Vec3>> atomic_coupling_gradients(const PlacedOrbitals& a, const PlacedOrbitals& b,
                                                         const CouplingModel& model, const CouplingOptions& options,
                                                         double step) {
  check_step(step, "atomic");
  const std::size_t na = a.molecule.atoms.size(), nb = b.molecule.atoms.size();
  std::vector<std::vector<Vec3>> out(options.orbitals.size(), std::vector<Vec3>(na + nb));
  for (std::size_t atom = 0; atom < na + nb; ++atom)
    for (std::size_t c = 0; c < 3; ++c) {
      std::array<std::vector<OrbitalCoupling>, 2> sides;
      for (int s = 0; s < 2; ++s) {
        PlacedOrbitals pa = a, pb = b;
        Atom& moved = atom < na ? pa.molecule.atoms[atom] : pb.molecule.atoms[atom - na];
        moved.position[c] += s == 0 ? step : -step;
        sides[std::size_t(s)] = dimer_coupling(pa, pb, model, options);
      }
      for (std::size_t o = 0; o < out.size(); ++o)
        out[o][atom][c] = (sides[0][o].t_eff - sides[1][o].t_eff) / (2 * step);
    }
  return out;
}

CouplingFluctuation coupling_fluctuation(const LatticeModes& modes, int i, int j, const LatticeTranslation& cell,
                                         const PairVector& given, const RigidBody& frame_i, const RigidBody& frame_j,
                                         double temperature_kelvin, Statistics statistics) {
  const PairVector g = gradient_in_frames(given, frame_i, frame_j, modes.bodies[std::size_t(i)],
                                          modes.bodies[std::size_t(j)]);
  // σ² = gᵀ C g = (1/N_q) Σ |g . e|² ⟨Q²⟩, and each mode's share of it
  // weighs its energy; pair_modes checks the indices and the stability,
  // mode_variance the temperature.
  double weight = 0, weighted_energy = 0;
  for (const PairMode& mode : pair_modes(modes, i, j, cell)) {
    std::complex<double> projection = 0;
    for (std::size_t a = 0; a < g.size(); ++a) projection += g[a] * mode.e[a];
    const double share = std::norm(projection) * mode_variance(mode.omega_squared, temperature_kelvin, statistics);
    weight += share;
    weighted_energy += share * mode.energy_mev;
  }
  CouplingFluctuation out;
  out.sigma_ev = std::sqrt(weight / double(modes.points.size()));
  out.mean_mode_mev = weight > 0 ? weighted_energy / weight : 0.0;
  return out;
}

}  // namespace qorn
