#include <algorithm>
#include <cmath>

#include "mobility/components.h"
#include "qorn/errors.hpp"
#include "qorn/mobility.hpp"

namespace qorn {

namespace {

// The generator A of the master equation dp/dt = A p over the sites of the
// reference cell: A_ji = Σ of the rates of the bonds i → j (j ≠ i), A_ii =
// −Σ of the rates leaving i for another site.  A bond from a site to its
// own copy in another cell moves the carrier but no occupation.
Eigen::MatrixXd generator(const HoppingNetwork& network) {
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(network.sites, network.sites);
  for (const NetworkBond& bond : network.bonds) {
    a(bond.to, bond.from) += bond.rate;
    a(bond.from, bond.from) -= bond.rate;
  }
  return a;
}

// Solves A x = rhs on each component with Σ x over it fixed to `sums`
// (one per component): the singular generator of a component with one
// row of ones appended, a least-squares solution that is exact here (the
// equations are consistent).
Eigen::VectorXd solve_on_components(const Eigen::MatrixXd& a, const Eigen::VectorXd& rhs,
                                    const std::vector<int>& component, const std::vector<double>& sums) {
  Eigen::VectorXd x = Eigen::VectorXd::Zero(a.rows());
  for (int c = 0; c < static_cast<int>(sums.size()); ++c) {
    std::vector<int> members;
    for (int i = 0; i < static_cast<int>(component.size()); ++i)
      if (component[static_cast<size_t>(i)] == c) members.push_back(i);
    const int m = static_cast<int>(members.size());
    Eigen::MatrixXd block(m + 1, m);
    Eigen::VectorXd right(m + 1);
    for (int r = 0; r < m; ++r) {
      for (int s = 0; s < m; ++s) block(r, s) = a(members[static_cast<size_t>(r)], members[static_cast<size_t>(s)]);
      right(r) = rhs(members[static_cast<size_t>(r)]);
    }
    // Rates of 1e13/s beside a row of ones: the generator scaled to order
    // one, so that the least-squares solution meets the sum as exactly as
    // the equations.
    const double scale = block.topRows(m).cwiseAbs().maxCoeff();
    if (scale > 0) {
      block.topRows(m) /= scale;
      right.head(m) /= scale;
    }
    block.row(m).setOnes();
    right(m) = sums[static_cast<size_t>(c)];
    const Eigen::VectorXd solution = block.colPivHouseholderQr().solve(right);
    for (int r = 0; r < m; ++r) x(members[static_cast<size_t>(r)]) = solution(r);
  }
  return x;
}

}  // namespace

Eigen::VectorXd stationary_occupations(const HoppingNetwork& network) {
  // Within a component the steady state of the master equation; the
  // components, which exchange no carriers, share the carrier by their
  // Boltzmann weights Σ exp(−ε_i/k_BT), as in thermal equilibrium.
  const std::vector<int> component = mobility::site_components(network);
  const int count = component.empty() ? 0 : *std::max_element(component.begin(), component.end()) + 1;
  const double kt = kBoltzmann_eV_per_K * network.temperature;
  const double lowest = *std::min_element(network.site_energies.begin(), network.site_energies.end());
  std::vector<double> weights(static_cast<size_t>(count), 0.0);
  double total = 0;
  for (int i = 0; i < network.sites; ++i) {
    const double w = std::exp(-(network.site_energies[static_cast<size_t>(i)] - lowest) / kt);
    weights[static_cast<size_t>(component[static_cast<size_t>(i)])] += w;
    total += w;
  }
  for (double& w : weights) w /= total;
  return solve_on_components(generator(network), Eigen::VectorXd::Zero(network.sites), component, weights);
}

MobilityTensor hopping_mobility(const HoppingNetwork& network) {
  mobility::check_percolates(network);
  // Linear response to a field F (V/cm).  A carrier of charge q = ±e
  // hopping by r gains q F·r in energy, ΔE → ΔE − q F·r, so each rate
  // changes by (q/e) (F·r) s_b with s_b = −∂k/∂ΔE (the bond's rate_slope).
  // The steady state shifts by δp with A δp = −δA p, Σ δp = 0, and the
  // drift velocity v = Σ_b p_from k_b r_b changes by
  //   δv = Σ_b (δp_from k_b r_b + p_from δk_b r_b).
  // The mobility (q/e) ∂v/∂F has the sign of q cancelled throughout:
  //   μ_αβ = Σ_b k_b r_bα x^β_from + Σ_b p_from s_b r_bα r_bβ,
  //   A x^β = −Σ_b p_from s_b r_bβ (e_to − e_from),  Σ x^β = 0 per component.
  // (With detailed balance this is e D/(k_B T), the Einstein relation.)
  const Eigen::MatrixXd a = generator(network);
  const Eigen::VectorXd p = stationary_occupations(network);
  const std::vector<int> component = mobility::site_components(network);
  const int count = *std::max_element(component.begin(), component.end()) + 1;
  const std::vector<double> zero_sums(static_cast<size_t>(count), 0.0);

  Eigen::Matrix3d mu = Eigen::Matrix3d::Zero();
  for (int beta = 0; beta < 3; ++beta) {
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(network.sites);
    for (const NetworkBond& bond : network.bonds) {
      const double flux = p(bond.from) * bond.rate_slope * bond.displacement(beta);
      rhs(bond.to) -= flux;
      rhs(bond.from) += flux;
    }
    const Eigen::VectorXd x = solve_on_components(a, rhs, component, zero_sums);
    for (const NetworkBond& bond : network.bonds)
      for (int alpha = 0; alpha < 3; ++alpha)
        mu(alpha, beta) += bond.displacement(alpha) *
                           (bond.rate * x(bond.from) + p(bond.from) * bond.rate_slope * bond.displacement(beta));
  }
  return mobility_tensor(mu, network.lattice);
}

}  // namespace qorn
