#include <array>
#include <cmath>
#include <random>
#include <sstream>

#include "mobility/frame.h"
#include "mobility/random.h"
#include "mobility/statistics.h"
#include "qorn/errors.hpp"
#include "qorn/mobility.hpp"
#include "qorn/units.hpp"
#include "support/parallel.h"

namespace qorn {

namespace {

// Boltzmann weights below this fraction of the lowest state's are left out
// of the sum over n: together they change L² by well under 1e-6 of it,
// far below the statistical error.
constexpr double kSmallestWeight = 1e-9;

// One bond of the undisordered supercell: a pair of the table from
// molecule a of one cell to molecule b of the cell R_n away, wrapped into
// the supercell, with its true bond vector.
struct CellBond {
  int from = 0;
  int to = 0;
  double t = 0;  // eV, the table's coupling (electron sign)
  double sigma = 0;  // eV, its fluctuation
  Eigen::Vector3d r = Eigen::Vector3d::Zero();  // Å, frame of the tensor
};

struct Supercell {
  std::vector<double> onsite;  // eV, the orbital levels
  std::vector<CellBond> bonds;
};

int wrapped(int n, int size) { return ((n % size) + size) % size; }

// σ of each bond: the table's where it is taken, else s |t|.
Supercell build_supercell(const TightBindingModel& model, const Eigen::Vector3i& cells, const Eigen::Matrix3d& rotation,
                          bool table_sigma, double ratio) {
  const int molecules = model.size();
  const auto site = [&](int i, int j, int k, int m) { return ((i * cells(1) + j) * cells(2) + k) * molecules + m; };
  Supercell supercell;
  for (int i = 0; i < cells(0); ++i)
    for (int j = 0; j < cells(1); ++j)
      for (int k = 0; k < cells(2); ++k)
        for (int m = 0; m < molecules; ++m) supercell.onsite.push_back(model.onsite[static_cast<size_t>(m)]);
  for (int i = 0; i < cells(0); ++i)
    for (int j = 0; j < cells(1); ++j)
      for (int k = 0; k < cells(2); ++k)
        for (const Hopping& hop : model.hoppings) {
          CellBond bond;
          bond.from = site(i, j, k, hop.a);
          bond.to = site(wrapped(i + hop.translation(0), cells(0)), wrapped(j + hop.translation(1), cells(1)),
                         wrapped(k + hop.translation(2), cells(2)), hop.b);
          bond.t = hop.t;
          bond.sigma = table_sigma ? *hop.sigma_ev : ratio * std::abs(hop.t);
          // R_n + r_b − r_a, fractional → Cartesian (Å) → the tensor's frame:
          // the displacement itself, not a difference of wrapped positions,
          // so that [H, X] is exact under periodic boundary conditions.
          bond.r = rotation * (model.lattice.transpose() * hop.displacement);
          supercell.bonds.push_back(bond);
        }
  return supercell;
}

// The carrier's Hamiltonian of one realisation: couplings t + δ with δ
// Gaussian of standard deviation s |t|, then the carrier's sign (holes see
// −H: their energies are −E).
std::vector<SupercellBond> disordered_bonds(const Supercell& supercell, double sign, std::mt19937_64& engine) {
  std::vector<SupercellBond> bonds;
  bonds.reserve(supercell.bonds.size());
  for (const CellBond& cell_bond : supercell.bonds) {
    const double t = cell_bond.t + cell_bond.sigma * mobility::standard_normal(engine);
    bonds.push_back(SupercellBond{cell_bond.from, cell_bond.to, sign * t, cell_bond.r});
  }
  return bonds;
}

}  // namespace

Eigen::Matrix3d transient_length_squared(const std::vector<double>& onsite, const std::vector<SupercellBond>& bonds,
                                         double kt_eV, double omega_eV) {
  const int n = static_cast<int>(onsite.size());
  Eigen::MatrixXd h = Eigen::MatrixXd::Zero(n, n);
  for (int i = 0; i < n; ++i) h(i, i) = onsite[static_cast<size_t>(i)];
  for (const SupercellBond& bond : bonds) {
    h(bond.from, bond.to) += bond.t;
    h(bond.to, bond.from) += bond.t;
  }
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(h);
  const Eigen::VectorXd& energies = solver.eigenvalues();  // ascending: the lowest first
  const Eigen::MatrixXd& states = solver.eigenvectors();

  // The thermally occupied states n (weights relative to the lowest).
  Eigen::VectorXd weights(n);
  int occupied = 0;
  for (int k = 0; k < n; ++k) {
    weights(k) = std::exp(-(energies(k) - energies(0)) / kt_eV);
    if (weights(k) >= kSmallestWeight) occupied = k + 1;
  }
  const double z = weights.head(occupied).sum();

  // G_nm = 2 e^{−βε_n} / (Z (ω² + (ε_m − ε_n)²)), eV⁻².
  Eigen::MatrixXd g(occupied, n);
  for (int m = 0; m < n; ++m)
    for (int k = 0; k < occupied; ++k) {
      const double gap = energies(m) - energies(k);
      g(k, m) = 2 * weights(k) / (z * (omega_eV * omega_eV + gap * gap));
    }

  // J^α = i A^α with A^α_ij = H_ij r_ij,α real and antisymmetric; in the
  // eigenbasis B^α = Cᵀ A^α C is real antisymmetric and
  // Re(J^α_nm J^β_mn) = −B^α_nm B^β_mn = B^α_nm B^β_nm.  A C is built bond
  // by bond (sparse), each bond adding its own t r, so two bonds between the
  // same sites through different images keep their own vectors.
  std::array<Eigen::MatrixXd, 3> b;
  std::array<bool, 3> moving{};
  for (int alpha = 0; alpha < 3; ++alpha) {
    Eigen::MatrixXd ac = Eigen::MatrixXd::Zero(n, n);
    for (const SupercellBond& bond : bonds) {
      const double a = bond.t * bond.r(alpha);
      if (a == 0) continue;
      moving[static_cast<size_t>(alpha)] = true;
      ac.row(bond.from) += a * states.row(bond.to);
      ac.row(bond.to) -= a * states.row(bond.from);
    }
    if (moving[static_cast<size_t>(alpha)])
      b[static_cast<size_t>(alpha)].noalias() = states.leftCols(occupied).transpose() * ac;
  }
  Eigen::Matrix3d l2 = Eigen::Matrix3d::Zero();
  for (int alpha = 0; alpha < 3; ++alpha)
    for (int beta = alpha; beta < 3; ++beta) {
      if (!moving[static_cast<size_t>(alpha)] || !moving[static_cast<size_t>(beta)]) continue;
      l2(alpha, beta) = (g.array() * b[static_cast<size_t>(alpha)].array() * b[static_cast<size_t>(beta)].array()).sum();
      l2(beta, alpha) = l2(alpha, beta);
    }
  return l2;
}

Eigen::Vector3i transient_supercell(const TightBindingModel& model) {
  const Eigen::Vector3d weights = axis_dispersion_weights(model);
  Eigen::Vector3i cells = Eigen::Vector3i::Ones();
  for (int i = 0; i < 3; ++i)
    if (weights(i) > 0)
      cells(i) = std::max(3, static_cast<int>(std::ceil(kDefaultSupercellLength_A / model.lattice.row(i).norm())));
  return cells;
}

TransientLocalisation transient_localisation(const TightBindingModel& model, bool holes, double temperature,
                                             const TransientOptions& options) {
  const Eigen::Vector3i cells = options.supercell ? *options.supercell : transient_supercell(model);
  const long sites = static_cast<long>(cells(0)) * cells(1) * cells(2) * model.size();
  if (sites > kMostSupercellSites) {
    std::ostringstream message;
    message << "a supercell of " << cells(0) << "x" << cells(1) << "x" << cells(2) << " cells has " << sites
            << " molecules, expected at most " << kMostSupercellSites << " (the Hamiltonian is diagonalised densely)";
    throw InputError(message.str());
  }
  bool coupled = false;
  for (const Hopping& hop : model.hoppings) coupled = coupled || hop.t != 0;
  if (!coupled) throw InputError("no pair has a non-zero coupling, expected couplings that connect the molecules");

  // The table's disorder where every bond carries it and it is not overridden.
  bool table_has_sigma = !model.hoppings.empty(), table_has_omega = !model.hoppings.empty();
  double weight = 0, weighted_omega = 0;
  for (const Hopping& hop : model.hoppings) {
    table_has_sigma = table_has_sigma && hop.sigma_ev.has_value();
    table_has_omega = table_has_omega && hop.sigma_ev.has_value() && hop.hbar_omega_mev.has_value();
    if (hop.sigma_ev && hop.hbar_omega_mev) {
      weight += *hop.sigma_ev * *hop.sigma_ev;
      weighted_omega += *hop.sigma_ev * *hop.sigma_ev * *hop.hbar_omega_mev;
    }
  }
  const bool table_sigma = options.table_sigma && table_has_sigma;
  const bool table_omega = options.table_omega && table_has_omega && weight > 0;
  const double omega_meV = table_omega ? weighted_omega / weight : options.omega_meV;

  const Eigen::Matrix3d rotation = mobility::standard_frame(model.lattice);
  const Supercell supercell = build_supercell(model, cells, rotation, table_sigma, options.disorder_ratio);
  const double sign = holes ? -1.0 : 1.0;
  std::vector<double> onsite;
  for (const double level : supercell.onsite) onsite.push_back(sign * level);
  const double kt = kBoltzmann_eV_per_K * temperature;
  const double omega = omega_meV / kMeVPerEV;  // eV

  const auto count = static_cast<size_t>(options.realisations);
  std::vector<Eigen::Matrix3d> samples(count);
  support::parallel_for(count, support::thread_count(0), [&](size_t r) {
    std::seed_seq seeds{static_cast<std::uint64_t>(options.seed), static_cast<std::uint64_t>(r)};
    std::mt19937_64 engine(seeds);
    samples[r] =
        transient_length_squared(onsite, disordered_bonds(supercell, sign, engine), kt, omega);
  });

  // μ = e L² / (2 τ_in k_BT) with τ_in = ħ/ω: L² in cm², ω/ħ in 1/s, k_BT
  // in eV → cm²/(V s).
  const double scale =
      kCentimetresPerAngstrom * kCentimetresPerAngstrom * omega / (2 * kHbar_eVs * kt);
  const Eigen::Matrix3d lattice = model.lattice * rotation.transpose();
  mobility::SampleStatistics<Eigen::Matrix3d> length_squared;
  mobility::SampleStatistics<Eigen::Vector3d> axes;
  for (const Eigen::Matrix3d& s : samples) {
    length_squared.add(s);
    Eigen::Vector3d along;
    for (int i = 0; i < 3; ++i) {
      const Eigen::Vector3d u = lattice.row(i).transpose().normalized();
      along(i) = scale * u.dot(s * u);
    }
    axes.add(along);
  }
  const Eigen::Matrix3d mean = length_squared.mean();
  const Eigen::Matrix3d error = length_squared.standard_error();

  TransientLocalisation result;
  result.mobility = mobility_tensor(scale * mean, lattice);
  result.mobility.tensor_error = scale * error;
  result.mobility.axes_error = axes.standard_error();
  result.length_squared = mean;
  result.length_squared_error = error;
  result.supercell = cells;
  result.sites = static_cast<int>(sites);
  result.sigma_from_table = table_sigma;
  result.omega_from_table = table_omega;
  result.omega_meV = omega_meV;
  return result;
}

}  // namespace qorn
