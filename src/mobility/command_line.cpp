#include "mobility/command_line.h"

#include "qorn/errors.hpp"
#include "qorn/option_ranges.hpp"
#include "support/options.h"
#include "support/text.h"

namespace qorn::mobility {

using support::UsageError;

namespace {

// "N1,N2,N3": cells of the supercell along a, b, c, each at least 1.
Eigen::Vector3i supercell_value(const std::string& text) {
  const std::vector<std::string> fields = support::split(text, ',');
  if (fields.size() != 3)
    throw UsageError("--supercell: expected three cell counts N1,N2,N3 such as 8,10,5, found " + support::shown(text));
  Eigen::Vector3i cells;
  for (int i = 0; i < 3; ++i) cells(i) = support::whole_value("--supercell", fields[static_cast<size_t>(i)], 1, 4096);
  return cells;
}

}  // namespace

std::string usage() {
  return R"(Usage: qorn-mobility PAIRS.json [options]

Charge-carrier mobility tensor of a molecular crystal from a pair table
written by qorn-crystal --json: holes in the HOMO, electrons in the LUMO.

  hopping (default): Marcus rates between molecules,
    k_ij = (2 pi/hbar) |t_ij|^2 (4 pi lambda kB T)^(-1/2) exp(-(dE_ij + lambda)^2/(4 lambda kB T)),
    dE_ij = e_j - e_i with site energies e = -E_HOMO (holes), E_LUMO (electrons);
    the zero-field drift mobility from the exact steady state of the master
    equation on the periodic network, or from kinetic Monte Carlo (--kmc)
  band: non-degenerate carriers in the tight-binding band with a constant
    relaxation time, mu = e tau <v v> / (kB T), v = (1/hbar) dE/dk
  transient: transient localisation under dynamic disorder of the couplings,
    mu = e L^2 / (2 tau_in kB T), L^2 from the tight-binding Hamiltonian of a
    periodic supercell with Gaussian couplings t + d, sd(d) = s |t|,
    averaged over disorder realisations

Options:
  --orbital HOMO|LUMO     orbital of the carrier (default HOMO: holes)
  --coupling t_eff|t      transfer integral used (default t_eff)
  --temperature K         temperature in K (default 300)
  --model hopping|band|transient
                          transport model (default hopping)
  --lambda EV             hopping: reorganisation energy of every bond in eV
                          (default: the molecules' own from the table's
                          "reorganisation", the mean of the two of a bond)
  --kmc                   hopping: kinetic Monte Carlo with standard errors
                          instead of the exact steady state
  --trajectories N        --kmc: independent walks (default 2000)
  --hops N                --kmc: mean hops of a walk (default 1000)
  --seed N                --kmc, transient: seed of the random numbers
                          (default 1)
  --tau FS                band: relaxation time in fs (required)
  --disorder-ratio S      transient: s = sd(t)/|t| of every coupling (default:
                          the table's own sd(t) of each bond when it has them,
                          qorn-crystal --disorder, else 0.5)
  --omega MEV             transient: hbar/tau_in in meV (default: the table's
                          sigma^2-weighted vibration energy when it has them,
                          else 5)
  --realisations N        transient: disorder realisations (default 50)
  --supercell N1,N2,N3    transient: cells along a, b, c (default: 48 A or
                          more along each axis the couplings reach, 1 along
                          the others)
  --json FILE             machine-readable results
  --plot PREFIX           PREFIX.dat and PREFIX.gp: mu(theta) = u^T mu u in
                          the plane of the two largest principal directions,
                          and PREFIX.png when gnuplot is installed
  --help                  this text

Mobilities in cm^2/(V s), in the Cartesian frame with a along x and b in
the xy plane; energies in eV.
)";
}

MobilityCommand parse_command_line(const std::vector<std::string>& arguments) {
  MobilityCommand command;
  MobilityOptions& options = command.options;
  bool kmc = false;
  KineticMonteCarloOptions kmc_options;
  bool kmc_settings = false;
  TransientOptions transient;
  bool transient_settings = false;
  bool seed = false;
  using support::valued;
  const std::vector<support::Option> table{
      valued("--orbital",
             [&](const std::string& v) {
               if (v != "HOMO" && v != "LUMO")
                 throw UsageError("--orbital: expected HOMO (holes) or LUMO (electrons), found " + support::shown(v));
               options.orbital = v;
             }),
      valued("--coupling",
             [&](const std::string& v) {
               if (v == "t") options.coupling = CouplingKind::kT;
               else if (v == "t_eff") options.coupling = CouplingKind::kTEff;
               else throw UsageError("--coupling: expected t_eff or t, found " + support::shown(v));
             }),
      valued("--temperature",
             [&](const std::string& v) { options.temperature = checked(kTemperatureRange, support::real_value("--temperature", v)); }),
      valued("--model",
             [&](const std::string& v) {
               try {
                 options.model = mobility_model("--model", v);
               } catch (const InputError& e) {
                 throw UsageError(e.what() + (", found " + support::shown(v)));
               }
             }),
      valued("--lambda",
             [&](const std::string& v) { options.lambda = checked(kReorganisationRange, support::real_value("--lambda", v)); }),
      support::flag("--kmc", [&] { kmc = true; }),
      valued("--trajectories",
             [&](const std::string& v) {
               kmc_options.trajectories = support::whole_value("--trajectories", v, 2, 100000000);
               kmc_settings = true;
             }),
      valued("--hops",
             [&](const std::string& v) {
               kmc_options.hops = support::whole_value("--hops", v, 1, 100000000);
               kmc_settings = true;
             }),
      valued("--seed",
             [&](const std::string& v) {
               kmc_options.seed = static_cast<std::uint64_t>(support::whole_value("--seed", v, 0, 2147483647));
               transient.seed = kmc_options.seed;
               seed = true;
             }),
      valued("--tau", [&](const std::string& v) { options.tau_fs = checked(kRelaxationTimeRange, support::real_value("--tau", v)); }),
      valued("--disorder-ratio",
             [&](const std::string& v) {
               transient.disorder_ratio = checked(kDisorderRatioRange, support::real_value("--disorder-ratio", v));
               transient.table_sigma = false;
               transient_settings = true;
             }),
      valued("--omega",
             [&](const std::string& v) {
               transient.omega_meV = checked(kInelasticEnergyRange, support::real_value("--omega", v));
               transient.table_omega = false;
               transient_settings = true;
             }),
      valued("--realisations",
             [&](const std::string& v) {
               transient.realisations = support::whole_value("--realisations", v, 2, 1000000);
               transient_settings = true;
             }),
      valued("--supercell",
             [&](const std::string& v) {
               transient.supercell = supercell_value(v);
               transient_settings = true;
             }),
  };
  static_cast<support::PairTableCommandLine&>(command) =
      support::read_pair_table_command_line(arguments, table, "qorn-mobility");
  if (command.help) return command;
  if (kmc_settings && !kmc) throw UsageError("--trajectories and --hops set up --kmc: expected --kmc with them");
  if (seed && !kmc && options.model != MobilityModel::kTransient)
    throw UsageError("--seed belongs to --kmc and --model transient: expected one of them with it");
  if (kmc) options.kmc = kmc_options;
  if (transient_settings && options.model != MobilityModel::kTransient)
    throw UsageError("--disorder-ratio, --omega, --realisations and --supercell belong to transient localisation: "
                     "expected --model transient with them");
  if (options.model == MobilityModel::kTransient) {
    if (options.lambda || kmc || options.tau_fs)
      throw UsageError("--lambda, --kmc and --tau belong to the hopping and band models: expected none of them with "
                       "--model transient");
    options.transient = transient;
  }
  if (options.model == MobilityModel::kHopping && options.tau_fs)
    throw UsageError("--tau is the relaxation time of the band model: expected --model band with it");
  if (options.model == MobilityModel::kBand) {
    if (options.lambda || kmc) throw UsageError("--lambda and --kmc belong to the hopping model: expected neither with --model band");
    if (!options.tau_fs) throw UsageError("--model band: expected --tau FS, the relaxation time in fs");
  }
  return command;
}

}  // namespace qorn::mobility
