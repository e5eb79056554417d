#include <algorithm>
#include <cmath>
#include <random>

#include "mobility/components.h"
#include "mobility/random.h"
#include "mobility/statistics.h"
#include "qorn/errors.hpp"
#include "qorn/mobility.hpp"

namespace qorn {

namespace {

using mobility::uniform;

// The bonds leaving each site with their cumulative rates.
struct Exits {
  std::vector<std::vector<const NetworkBond*>> bonds;
  std::vector<std::vector<double>> cumulative;  // 1/s
};

Exits exits_of(const HoppingNetwork& network) {
  Exits exits;
  exits.bonds.resize(static_cast<size_t>(network.sites));
  exits.cumulative.resize(static_cast<size_t>(network.sites));
  for (const NetworkBond& bond : network.bonds) {
    if (!(bond.rate > 0)) continue;
    auto& cumulative = exits.cumulative[static_cast<size_t>(bond.from)];
    exits.bonds[static_cast<size_t>(bond.from)].push_back(&bond);
    cumulative.push_back((cumulative.empty() ? 0.0 : cumulative.back()) + bond.rate);
  }
  return exits;
}

// The index of the first entry of the ascending `cumulative` above x.
size_t pick(const std::vector<double>& cumulative, double x) {
  const auto found = std::upper_bound(cumulative.begin(), cumulative.end(), x);
  return std::min(static_cast<size_t>(found - cumulative.begin()), cumulative.size() - 1);
}

}  // namespace

MobilityTensor kinetic_monte_carlo_mobility(const HoppingNetwork& network, const KineticMonteCarloOptions& kmc) {
  mobility::check_percolates(network);
  if (kmc.trajectories < 2 || kmc.hops < 1)
    throw InputError("kinetic Monte Carlo: expected at least 2 trajectories of at least 1 hop");
  const Exits exits = exits_of(network);
  const Eigen::VectorXd p = stationary_occupations(network);
  std::vector<double> start(static_cast<size_t>(network.sites));
  double escape = 0;  // mean escape rate in the steady state, 1/s
  for (int i = 0; i < network.sites; ++i) {
    start[static_cast<size_t>(i)] = (i ? start[static_cast<size_t>(i - 1)] : 0.0) + p(i);
    const auto& cumulative = exits.cumulative[static_cast<size_t>(i)];
    escape += p(i) * (cumulative.empty() ? 0.0 : cumulative.back());
  }
  const double duration = kmc.hops / escape;  // s, the same for every walk
  const double kt = kBoltzmann_eV_per_K * network.temperature;

  // Each walk starts from the steady state and gives one sample of
  // μ = e Δr Δrᵀ / (2 t k_BT); the walks are independent, so the standard
  // error of the mean is the sample deviation over √N.
  std::mt19937_64 engine(kmc.seed);
  mobility::SampleStatistics<Eigen::Matrix3d> tensor;
  mobility::SampleStatistics<Eigen::Vector3d> axes;
  Eigen::Matrix3d units;
  for (int i = 0; i < 3; ++i) units.col(i) = network.lattice.row(i).transpose().normalized();
  for (int walk = 0; walk < kmc.trajectories; ++walk) {
    int site = static_cast<int>(pick(start, uniform(engine) * start.back()));
    Eigen::Vector3d r = Eigen::Vector3d::Zero();
    double time = 0;
    for (;;) {
      const auto& cumulative = exits.cumulative[static_cast<size_t>(site)];
      if (cumulative.empty()) break;  // a molecule without bonds keeps the carrier
      time += -std::log(uniform(engine)) / cumulative.back();
      if (time > duration) break;
      const NetworkBond& bond =
          *exits.bonds[static_cast<size_t>(site)][pick(cumulative, (1 - uniform(engine)) * cumulative.back())];
      r += bond.displacement;
      site = bond.to;
    }
    tensor.add(r * r.transpose() / (2 * duration * kt));
    axes.add((units.transpose() * r).array().square().matrix() / (2 * duration * kt));
  }
  MobilityTensor result = mobility_tensor(tensor.mean(), network.lattice);
  result.tensor_error = tensor.standard_error();
  result.axes_error = axes.standard_error();
  return result;
}

}  // namespace qorn
