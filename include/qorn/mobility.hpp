// Charge-carrier mobility tensors of a molecular crystal from its pair table
// (qorn/coupling_table.hpp): incoherent hopping between molecules with Marcus
// rates, band transport in the tight-binding band of one orbital with a
// constant relaxation time, or transient localisation under dynamic
// disorder of the couplings.
//
// Conventions (stated in every output of qorn-mobility):
//   carriers: the HOMO carries holes (charge +e), the LUMO electrons (−e);
//   site energies: ε_i = −E_HOMO,i for holes, ε_i = E_LUMO,i for electrons
//     (eV), so that a hole sits lowest on the molecule of highest HOMO;
//   ΔE_ij = ε_j − ε_i, the energy the carrier gains by hopping i → j;
//   frame: the tensor is Cartesian with a along x and b in the xy plane,
//     whatever the orientation of the table's lattice rows;
//   units: mobility cm²/(V s), rates 1/s, diffusion cm²/s, temperature K.
// Both models give the drift mobility in the limit of zero field, positive
// for holes and electrons alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "qorn/coupling_table.hpp"
#include "qorn/tight_binding.hpp"
#include "qorn/units.hpp"

namespace qorn {

// ħ and k_B: qorn/units.hpp.
inline constexpr double kCentimetresPerAngstrom = 1e-8;
inline constexpr double kSecondsPerFemtosecond = 1e-15;
// The elementary charge e enters as 1: energies in eV divided by e are
// volts, so e·D/(k_B T) with D in cm²/s and k_B T in eV is in cm²/(V s).

enum class MobilityModel { kHopping, kBand, kTransient };

// "hopping", "band", "transient", as the reports write them; and back,
// throwing qorn::InputError "<setting>: expected hopping, band or
// transient" for another name (`setting` names the value as its caller
// took it).
const char* mobility_model_name(MobilityModel model);
MobilityModel mobility_model(const std::string& setting, const std::string& name);

struct KineticMonteCarloOptions {
  int trajectories = 2000;  // independent walks, each from the stationary occupations
  int hops = 1000;          // mean number of hops a walk lasts
  std::uint64_t seed = 1;
  friend bool operator==(const KineticMonteCarloOptions&, const KineticMonteCarloOptions&) = default;
};

// Transient localisation: the tight-binding Hamiltonian of the orbital on a
// periodic supercell with Gaussian off-diagonal disorder, σ_ij = s |t_ij|.
// Where the table carries the crystal's own dynamic disorder (σ_ij of every
// bond and the energy ħω̄ of the vibrations behind it, qorn-crystal
// --disorder) the model takes it: σ_ij as given, and ħ/τ_in the
// σ²-weighted mean of the bonds' ħω̄.  disorder_ratio and omega_meV serve
// where it does not, and override it where table_sigma or table_omega is
// false (an explicit --disorder-ratio, --omega).
struct TransientOptions {
  double disorder_ratio = 0.5;  // s = σ_ij / |t_ij|
  double omega_meV = 5;         // ħ/τ_in, meV
  bool table_sigma = true;
  bool table_omega = true;
  int realisations = 50;        // disorder realisations averaged
  // Cells along a, b, c; none: the default size (transient_supercell).
  std::optional<Eigen::Vector3i> supercell;
  std::uint64_t seed = 1;
  friend bool operator==(const TransientOptions&, const TransientOptions&) = default;
};

struct MobilityOptions {
  std::string orbital = "HOMO";  // "HOMO" (holes) or "LUMO" (electrons)
  CouplingKind coupling = CouplingKind::kTEff;
  double temperature = 300;      // K
  MobilityModel model = MobilityModel::kHopping;
  // Hopping: the reorganisation energy λ (eV) of every bond; none takes the
  // molecules' own from the table, the mean of the two molecules of a bond.
  std::optional<double> lambda;
  // Hopping: a kinetic Monte Carlo of the same network instead of the exact
  // steady state.
  std::optional<KineticMonteCarloOptions> kmc;
  // Band: the constant relaxation time τ (fs).
  std::optional<double> tau_fs;
  // Transient localisation: its parameters (set with --model transient).
  std::optional<TransientOptions> transient;
  friend bool operator==(const MobilityOptions&, const MobilityOptions&) = default;
};

struct PrincipalMobility {
  double value = 0;                                  // cm²/(V s)
  Eigen::Vector3d direction = Eigen::Vector3d::Zero();  // unit, Cartesian frame above
  friend bool operator==(const PrincipalMobility&, const PrincipalMobility&) = default;
};

struct MobilityTensor {
  Eigen::Matrix3d tensor = Eigen::Matrix3d::Zero();  // μ_αβ, cm²/(V s), Cartesian frame above
  std::array<PrincipalMobility, 3> principal{};      // eigenpairs of μ, largest value first
  Eigen::Vector3d axes = Eigen::Vector3d::Zero();    // uᵀ μ u along a, b, c (u unit), cm²/(V s)
  // Standard errors of `tensor` and `axes` where the result is statistical
  // (kinetic Monte Carlo), else empty.
  std::optional<Eigen::Matrix3d> tensor_error;
  std::optional<Eigen::Vector3d> axes_error;
  friend bool operator==(const MobilityTensor&, const MobilityTensor&) = default;
};

// One directed hop of the periodic network: from molecule `from` of the
// reference cell to molecule `to` displaced by `displacement`.
struct NetworkBond {
  int from = 0;
  int to = 0;
  Eigen::Vector3i translation = Eigen::Vector3i::Zero();   // cell of `to`, lattice vectors
  Eigen::Vector3d displacement = Eigen::Vector3d::Zero();  // Cartesian (frame above), cm
  double rate = 0;                                         // 1/s
  // ∂ rate / ∂ΔE_ij · (−1): how the rate grows as the hop gains energy, 1/(s eV).
  double rate_slope = 0;
  friend bool operator==(const NetworkBond&, const NetworkBond&) = default;
};

// The hopping network of one orbital: every pair of the table in both
// directions.
struct HoppingNetwork {
  int sites = 0;                  // molecules per cell
  std::vector<double> site_energies;  // ε_i, eV (sign convention above)
  std::vector<NetworkBond> bonds;
  double temperature = 0;         // K
  std::vector<double> molecule_lambdas;  // eV, each molecule's own λ when the table gave them
  Eigen::Matrix3d lattice = Eigen::Matrix3d::Identity();  // rows a, b, c in the frame above, Å
  friend bool operator==(const HoppingNetwork&, const HoppingNetwork&) = default;
};

// The Marcus rate (1/s) of a hop with transfer integral t (eV), energy
// change ΔE (eV), reorganisation energy λ (eV) at k_B T (eV):
//   k = (2π/ħ) |t|² (4π λ k_B T)^(−1/2) exp(−(ΔE + λ)² / (4 λ k_B T)).
double marcus_rate(double t_eV, double delta_e_eV, double lambda_eV, double kt_eV);

// Throws qorn::InputError naming `source` for an orbital other than HOMO or
// LUMO, T ≤ 0, λ ≤ 0 or τ ≤ 0 (when given), for kinetic Monte Carlo fewer
// than two walks or a walk without a hop, for transient localisation s ≤ 0,
// ω ≤ 0, fewer than two realisations or a supercell below one cell, and for
// the settings of another model than `options.model` (λ and kinetic Monte
// Carlo belong to hopping, τ to band, `transient` to transient).
void check_mobility_options(const MobilityOptions& options, const std::string& source);

// The network of `table` for `options` (hopping model).  Throws
// qorn::InputError naming the table, and the line, for an orbital other
// than HOMO or LUMO, a molecule without the orbital's energy or a pair
// without its coupling, a missing or non-positive λ, and T ≤ 0.
HoppingNetwork hopping_network(const CouplingTable& table, const MobilityOptions& options);

// The stationary occupations p_i of the master equation on the network,
// Σ p_i = 1 (Eigen, double).
Eigen::VectorXd stationary_occupations(const HoppingNetwork& network);

// The exact zero-field drift mobility of the network (linear response of
// the master equation's steady state).  Throws qorn::InputError when the
// network does not percolate in any direction.
MobilityTensor hopping_mobility(const HoppingNetwork& network);

// The same from kinetic Monte Carlo: D = ⟨Δr Δr⟩/(2t) over independent
// walks, μ = e D/(k_B T), with standard errors over the walks.
MobilityTensor kinetic_monte_carlo_mobility(const HoppingNetwork& network, const KineticMonteCarloOptions& kmc);

// Band transport: mobility of non-degenerate carriers in the tight-binding
// bands of `model` at `temperature` (K) with relaxation time τ (fs),
//   μ_αβ = e τ ⟨v_α v_β⟩ / (k_B T),  v = (1/ħ) ∂E/∂k,
// the thermal average over a k mesh and all bands of the set, with weights
// exp(∓(E − E_edge)/k_B T) (holes: −E, the top of the set).  The offset
// uniform mesh is doubled from 8 divisions per dispersive axis until the
// tensor changes by less than 1e-4 of its norm, up to 2^22 k points.
struct BandMobility {
  MobilityTensor mobility;
  int mesh = 0;            // k divisions per dispersive axis of the last mesh
  bool converged = false;  // false: the finest mesh allowed still changed the tensor
  friend bool operator==(const BandMobility&, const BandMobility&) = default;
};
BandMobility band_mobility(const TightBindingModel& model, bool holes, double temperature, double tau_fs);

// Transient localisation (Fratini, Mayou, Ciuchi, Adv. Funct. Mater. 26,
// 2292 (2016)):  μ_αβ = e L²_αβ / (2 τ_in k_B T),  ħ/τ_in = ω, with
//   L²_αβ = (1/Z) Σ_{n,m} e^{−ε_n/k_BT} Re(J^α_nm J^β_mn) 2 / (ω² + (ε_m − ε_n)²),
//   J^α = i [H, X_α]  (eV Å),  ⟨i|J^α|j⟩ = i H_ij r_ij,α,
// Z = Σ_n e^{−ε_n/k_BT}, ε_n the carrier's eigenenergies (eV, −E for
// holes), r_ij the bond vector from site i to j (Å, the frame above).
// One supercell site per molecule; the bonds of one supercell.
struct SupercellBond {
  int from = 0;
  int to = 0;
  double t = 0;                                   // eV, carrier's sign (−t for holes)
  Eigen::Vector3d r = Eigen::Vector3d::Zero();  // from `from` to `to`, Å
  friend bool operator==(const SupercellBond&, const SupercellBond&) = default;
};

// L² (Å²) of one Hamiltonian: on-site carrier energies `onsite` (eV) and
// the bonds (each listed once; its Hermitian partner is implied), at k_BT
// and ω (eV), the eigenproblem solved densely in double.
Eigen::Matrix3d transient_length_squared(const std::vector<double>& onsite, const std::vector<SupercellBond>& bonds,
                                         double kt_eV, double omega_eV);

// The default supercell of `model`: along every axis the couplings
// disperse along, enough cells (at least 3) to span
// kDefaultSupercellLength_A (Å); one cell along the others.
inline constexpr double kDefaultSupercellLength_A = 48;
inline constexpr int kMostSupercellSites = 4096;
Eigen::Vector3i transient_supercell(const TightBindingModel& model);

struct TransientLocalisation {
  MobilityTensor mobility;                                      // with standard errors
  Eigen::Matrix3d length_squared = Eigen::Matrix3d::Zero();     // L²_αβ, Å², mean over realisations
  Eigen::Matrix3d length_squared_error = Eigen::Matrix3d::Zero();  // its standard error, Å²
  Eigen::Vector3i supercell = Eigen::Vector3i::Ones();
  int sites = 0;
  bool sigma_from_table = false;  // σ_ij of every bond the table's own
  bool omega_from_table = false;  // ħ/τ_in the table's σ²-weighted ħω̄
  double omega_meV = 0;           // the ħ/τ_in used, meV
  friend bool operator==(const TransientLocalisation&, const TransientLocalisation&) = default;
};

// The mean over `options.realisations` disorder realisations, each drawn
// from its own generator seeded by (seed, realisation): the same result on
// any number of threads.  `options` as check_mobility_options accepts them
// (carrier_mobility checks them first).  Throws qorn::InputError for a
// supercell above kMostSupercellSites sites or a model without couplings.
TransientLocalisation transient_localisation(const TightBindingModel& model, bool holes, double temperature,
                                             const TransientOptions& options);

// The model, parameters and result of a run of qorn-mobility.
struct MobilityResult {
  MobilityOptions options;
  std::string source;
  std::optional<double> lambda;          // eV, the one every bond used (--lambda)
  std::vector<double> molecule_lambdas;  // eV, else each molecule's own for the carrier
  MobilityTensor mobility;               // the model's result (KMC when asked)
  std::optional<MobilityTensor> exact;   // the master equation beside a KMC run
  std::optional<int> mesh;               // band: k divisions per dispersive axis
  std::optional<TransientLocalisation> transient;  // transient: L², supercell
  std::vector<std::string> warnings;     // for stderr: a mesh that did not converge
  friend bool operator==(const MobilityResult&, const MobilityResult&) = default;
};

// Everything qorn-mobility computes for a table.
MobilityResult carrier_mobility(const CouplingTable& table, const MobilityOptions& options);

// The tensor `mu` (Cartesian, frame above) with its principal values and
// directions and its values along the unit lattice vectors (rows of
// `lattice`, same frame).
MobilityTensor mobility_tensor(const Eigen::Matrix3d& mu, const Eigen::Matrix3d& lattice);

}  // namespace qorn
