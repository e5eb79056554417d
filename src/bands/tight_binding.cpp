#include "qorn/tight_binding.hpp"

#include <cmath>
#include <complex>
#include <numbers>

#include "qorn/errors.hpp"
#include "support/text.h"

namespace qorn {

const char* coupling_name(CouplingKind coupling) { return coupling == CouplingKind::kT ? "t" : "t_eff"; }

const char* onsite_name(OnsiteEnergies onsite) { return onsite == OnsiteEnergies::kLevels ? "levels" : "equal"; }

CouplingKind coupling_kind(const std::string& setting, const std::string& name) {
  if (name == "t") return CouplingKind::kT;
  if (name == "t_eff") return CouplingKind::kTEff;
  throw InputError(setting + ": expected t or t_eff");
}

OnsiteEnergies onsite_energies(const std::string& setting, const std::string& name) {
  if (name == "levels") return OnsiteEnergies::kLevels;
  if (name == "equal") return OnsiteEnergies::kEqual;
  throw InputError(setting + ": expected levels or equal");
}

Eigen::Matrix3d reciprocal_vectors(const Eigen::Matrix3d& lattice) {
  // A Bᵀ = 2π I for rows a_i of A and b_j of B.
  return 2 * std::numbers::pi * lattice.inverse().transpose();
}

TightBindingModel tight_binding_model(const CouplingTable& table, const TightBindingOptions& options) {
  TightBindingModel model;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) model.lattice(i, j) = table.lattice.vectors[std::size_t(i)][std::size_t(j)];
  model.reciprocal = reciprocal_vectors(model.lattice);
  model.orbital = options.orbital;
  model.coupling = options.coupling;

  const std::string where = table.source + ", line ";
  bool all_levels = true;
  for (const CouplingTableMolecule& molecule : table.molecules) {
    const auto level = molecule.orbital_energies.find(options.orbital);
    if (level == molecule.orbital_energies.end()) {
      if (options.onsite == OnsiteEnergies::kLevels) {
        // The orbitals it has, as many as a short line holds; names from
        // the file and the caller shown escaped and cut.
        constexpr std::size_t kNamesShown = 6;
        std::string names;
        std::size_t listed = 0;
        for (const auto& [name, energy] : molecule.orbital_energies) {
          if (listed++ == kNamesShown) {
            names += ", ... (" + std::to_string(molecule.orbital_energies.size()) + " orbitals)";
            break;
          }
          names += (names.empty() ? "" : ", ") + support::excerpt(name);
        }
        throw InputError(where + std::to_string(molecule.line) + ": molecule " +
                         std::to_string(model.onsite.size()) + " has no energy for orbital " +
                         support::shown(options.orbital) + " (it has " + (names.empty() ? std::string("none") : names) +
                         "), expected one for its on-site energy");
      }
      all_levels = false;
      model.onsite.push_back(0);
    } else {
      model.onsite.push_back(level->second);
    }
  }
  if (options.onsite == OnsiteEnergies::kEqual) {
    double mean = 0;
    if (all_levels) {
      for (const double e : model.onsite) mean += e;
      mean /= static_cast<double>(model.onsite.size());
    }
    for (double& e : model.onsite) e = mean;
  }

  const char* key = options.coupling == CouplingKind::kT ? "t" : "t_eff";
  for (size_t i = 0; i < table.pairs.size(); ++i) {
    const CouplingTablePair& pair = table.pairs[i];
    const auto orbital = pair.orbitals.find(options.orbital);
    const std::optional<double> PairCoupling::*field =
        options.coupling == CouplingKind::kT ? &PairCoupling::t : &PairCoupling::t_eff;
    if (orbital == pair.orbitals.end() || !(orbital->second.*field))
      throw InputError(where + std::to_string(pair.line) + ": pair " + std::to_string(i) + " has no \"" + key +
                       "\" for orbital " + support::shown(options.orbital) + ", expected {\"" + key + "\": eV} in its " +
                       support::shown(options.orbital) + " object");
    Hopping hop;
    hop.a = pair.a;
    hop.b = pair.b;
    const auto& ra = table.molecules[static_cast<size_t>(pair.a)].centroid;
    const auto& rb = table.molecules[static_cast<size_t>(pair.b)].centroid;
    for (int d = 0; d < 3; ++d) {
      hop.translation[d] = pair.translation[static_cast<size_t>(d)];
      hop.displacement[d] = pair.translation[static_cast<size_t>(d)] + rb[static_cast<size_t>(d)] - ra[static_cast<size_t>(d)];
    }
    hop.t = *(orbital->second.*field);
    // σ and ħω̄ describe t_eff: the classic t gets none.
    if (options.coupling == CouplingKind::kTEff) {
      hop.sigma_ev = orbital->second.sigma_ev;
      hop.hbar_omega_mev = orbital->second.hbar_omega_mev;
    }
    model.hoppings.push_back(hop);
  }
  return model;
}

Eigen::Vector3d cartesian_k(const TightBindingModel& model, const Eigen::Vector3d& k_fractional) {
  return model.reciprocal.transpose() * k_fractional;
}

Eigen::Vector3d fractional_k(const TightBindingModel& model, const Eigen::Vector3d& k_cartesian) {
  // (Bᵀ)⁻¹ = A / 2π.
  return model.lattice * k_cartesian / (2 * std::numbers::pi);
}

Eigen::MatrixXcd bloch_hamiltonian(const TightBindingModel& model, const Eigen::Vector3d& k_fractional) {
  const int n = model.size();
  Eigen::MatrixXcd h = Eigen::MatrixXcd::Zero(n, n);
  for (int i = 0; i < n; ++i) h(i, i) = model.onsite[static_cast<size_t>(i)];
  for (const Hopping& hop : model.hoppings) {
    // k · (R_n + r_b − r_a) = 2π k_frac · d_frac.
    const std::complex<double> term = hop.t * std::polar(1.0, 2 * std::numbers::pi * k_fractional.dot(hop.displacement));
    h(hop.a, hop.b) += term;
    h(hop.b, hop.a) += std::conj(term);
  }
  return h;
}

Eigen::VectorXd band_energies(const TightBindingModel& model, const Eigen::Vector3d& k_fractional) {
  const Eigen::MatrixXcd h = bloch_hamiltonian(model, k_fractional);
  if (h.rows() == 1) return Eigen::VectorXd::Constant(1, h(0, 0).real());
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXcd> solver(h, Eigen::EigenvaluesOnly);
  return solver.eigenvalues();
}

Eigen::Vector3d axis_dispersion_weights(const TightBindingModel& model) {
  Eigen::Vector3d weights = Eigen::Vector3d::Zero();
  Eigen::Vector3i translated = Eigen::Vector3i::Zero();
  for (const Hopping& hop : model.hoppings) {
    weights += std::abs(hop.t) * hop.displacement.cwiseAbs();
    translated += hop.translation.cwiseAbs();
  }
  for (int i = 0; i < 3; ++i)
    if (translated[i] == 0) weights[i] = 0;
  return weights;
}

}  // namespace qorn
