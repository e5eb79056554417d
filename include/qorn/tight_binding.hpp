// A tight-binding model with one orbital per molecule of the reference cell,
// built from a pair table, and its Bloch Hamiltonian.
//
// Conventions (stated in every output of qorn-bands):
//   k is given in fractional reciprocal coordinates, k = k1 b1 + k2 b2 + k3 b3,
//   with reciprocal vectors b_i · a_j = 2π δ_ij (1/Å, the 2π included).
//   Gauge: phases use molecule positions,
//     H(k)_ab = ε_a δ_ab + Σ_pairs t e^{i k·(R_n + r_b − r_a)} + Hermitian partner,
//   with R_n the pair's lattice translation and r the centroids; the partner
//   (b→a, −R_n, t*) of every listed pair is added once.  In this gauge H(k)
//   is not periodic in k but its eigenvalues are: H(k+G) = U H(k) U†.
// Energies in eV.  Transfer integrals enter with their sign: for a HOMO band
// a negative t puts the band maximum at the zone boundary.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "qorn/coupling_table.hpp"

namespace qorn {

enum class CouplingKind { kT, kTEff };        // the pair table's "t" or "t_eff"
enum class OnsiteEnergies { kLevels, kEqual };  // orbital levels, or all at their mean

struct TightBindingOptions {
  std::string orbital = "HOMO";
  CouplingKind coupling = CouplingKind::kTEff;
  OnsiteEnergies onsite = OnsiteEnergies::kLevels;
  friend bool operator==(const TightBindingOptions&, const TightBindingOptions&) = default;
};

// The names of the choices, as the reports write them and the command
// lines and the Python package take them: "t", "t_eff"; "levels", "equal".
// The readers throw qorn::InputError "<setting>: expected ..." for another
// name, `setting` naming the value as its caller took it ("--coupling
// \"J\"", "coupling \"J\"").
const char* coupling_name(CouplingKind coupling);
const char* onsite_name(OnsiteEnergies onsite);
CouplingKind coupling_kind(const std::string& setting, const std::string& name);
OnsiteEnergies onsite_energies(const std::string& setting, const std::string& name);

// One listed pair: molecule b of cell R_n seen from molecule a of cell 0.
struct Hopping {
  int a = 0;
  int b = 0;
  Eigen::Vector3i translation = Eigen::Vector3i::Zero();    // R_n, lattice vectors
  Eigen::Vector3d displacement = Eigen::Vector3d::Zero();  // R_n + r_b − r_a, fractional
  double t = 0;                                            // eV
  // The thermal fluctuation of t_eff and the energy of the vibrations that
  // drive it, when the table carries them (qorn-crystal --disorder).
  std::optional<double> sigma_ev;
  std::optional<double> hbar_omega_mev;
};

struct TightBindingModel {
  Eigen::Matrix3d lattice = Eigen::Matrix3d::Identity();     // rows a_i, Å
  Eigen::Matrix3d reciprocal = Eigen::Matrix3d::Identity();  // rows b_i, 1/Å, with 2π
  std::vector<double> onsite;                                 // eV, one per molecule
  std::vector<Hopping> hoppings;
  std::string orbital;
  CouplingKind coupling = CouplingKind::kTEff;
  int size() const { return static_cast<int>(onsite.size()); }
};

// Rows b_i with b_i · a_j = 2π δ_ij, for lattice rows a_j (Å → 1/Å).
Eigen::Matrix3d reciprocal_vectors(const Eigen::Matrix3d& lattice);

// The model of one orbital of a pair table.  Throws qorn::InputError naming
// the file and line of a molecule without that orbital's energy or a pair
// without its coupling.
TightBindingModel tight_binding_model(const CouplingTable& table, const TightBindingOptions& options);

// Fractional reciprocal coordinates to Cartesian k (1/Å) and back.
Eigen::Vector3d cartesian_k(const TightBindingModel& model, const Eigen::Vector3d& k_fractional);
Eigen::Vector3d fractional_k(const TightBindingModel& model, const Eigen::Vector3d& k_cartesian);

// H(k) in the gauge above, k fractional.
Eigen::MatrixXcd bloch_hamiltonian(const TightBindingModel& model, const Eigen::Vector3d& k_fractional);

// Eigenvalues of H(k) in ascending order (eV), k fractional.
Eigen::VectorXd band_energies(const TightBindingModel& model, const Eigen::Vector3d& k_fractional);

// How strongly the couplings disperse the bands along each reciprocal axis:
// Σ over pairs of |t| times the fractional displacement along a_i (eV).
// Zero for an axis no pair's lattice translation has a component along: the
// bands do not depend on k along it (a displacement inside the cell alone
// only changes the gauge).
Eigen::Vector3d axis_dispersion_weights(const TightBindingModel& model);

}  // namespace qorn
