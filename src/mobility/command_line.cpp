#include "mobility/command_line.h"

#include "support/options.h"

namespace qorn::mobility {

using support::UsageError;

namespace {

double positive(const std::string& option, const std::string& text, const char* expected) {
  const double x = support::real_value(option, text);
  if (!(x > 0)) throw UsageError(option + ": expected " + expected + ", found \"" + text + "\"");
  return x;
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

Options:
  --orbital HOMO|LUMO     orbital of the carrier (default HOMO: holes)
  --coupling t_eff|t      transfer integral used (default t_eff)
  --temperature K         temperature in K (default 300)
  --model hopping|band    transport model (default hopping)
  --lambda EV             hopping: reorganisation energy of every bond in eV
                          (default: the molecules' own from the table's
                          "reorganisation", the mean of the two of a bond)
  --kmc                   hopping: kinetic Monte Carlo with standard errors
                          instead of the exact steady state
  --trajectories N        --kmc: independent walks (default 2000)
  --hops N                --kmc: mean hops of a walk (default 1000)
  --seed N                --kmc: seed of the random numbers (default 1)
  --tau FS                band: relaxation time in fs (required)
  --json FILE             machine-readable results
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
  using support::valued;
  const std::vector<support::Option> table{
      valued("--orbital",
             [&](const std::string& v) {
               if (v != "HOMO" && v != "LUMO")
                 throw UsageError("--orbital: expected HOMO (holes) or LUMO (electrons), found \"" + v + "\"");
               options.orbital = v;
             }),
      valued("--coupling",
             [&](const std::string& v) {
               if (v == "t") options.coupling = CouplingKind::kT;
               else if (v == "t_eff") options.coupling = CouplingKind::kTEff;
               else throw UsageError("--coupling: expected t_eff or t, found \"" + v + "\"");
             }),
      valued("--temperature",
             [&](const std::string& v) { options.temperature = positive("--temperature", v, "a positive temperature in K"); }),
      valued("--model",
             [&](const std::string& v) {
               if (v == "hopping") options.model = MobilityModel::kHopping;
               else if (v == "band") options.model = MobilityModel::kBand;
               else if (v == "transient")
                 throw UsageError("--model transient: transient localisation is not available yet; expected hopping or band");
               else throw UsageError("--model: expected hopping or band, found \"" + v + "\"");
             }),
      valued("--lambda",
             [&](const std::string& v) { options.lambda = positive("--lambda", v, "a positive reorganisation energy in eV"); }),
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
               kmc_settings = true;
             }),
      valued("--tau", [&](const std::string& v) { options.tau_fs = positive("--tau", v, "a positive relaxation time in fs"); }),
      valued("--json", [&](const std::string& v) { command.json = v; }),
  };
  const support::CommandLine line = support::read_command_line(arguments, table, "qorn-mobility");
  command.help = line.help;
  if (command.help) return command;
  if (line.operands.empty())
    throw UsageError("no pair table given (usage: qorn-mobility PAIRS.json [options], see --help)");
  if (line.operands.size() > 1)
    throw UsageError("a second input file \"" + line.operands[1] + "\" after \"" + line.operands[0] +
                     "\": expected one pair table");
  command.input = line.operands.front();
  if (kmc_settings && !kmc) throw UsageError("--trajectories, --hops and --seed set up --kmc: expected --kmc with them");
  if (kmc) options.kmc = kmc_options;
  if (options.model == MobilityModel::kHopping && options.tau_fs)
    throw UsageError("--tau is the relaxation time of the band model: expected --model band with it");
  if (options.model == MobilityModel::kBand) {
    if (options.lambda || kmc) throw UsageError("--lambda and --kmc belong to the hopping model: expected neither with --model band");
    if (!options.tau_fs) throw UsageError("--model band: expected --tau FS, the relaxation time in fs");
  }
  return command;
}

}  // namespace qorn::mobility
