#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <utility>

#include "mobility/frame.h"
#include "qorn/errors.hpp"
#include "qorn/option_ranges.hpp"
#include "qorn/mobility.hpp"

namespace qorn {

namespace {

std::string shown(double x) {
  std::ostringstream out;
  out << x;
  return out.str();
}

// Each molecule's own λ for the carrier (eV), from the table's
// "reorganisation"; refused, naming the molecule, when missing or not
// positive.
std::vector<double> molecule_lambdas(const CouplingTable& table, bool holes) {
  std::vector<double> lambdas;
  for (size_t m = 0; m < table.molecules.size(); ++m) {
    const CouplingTableMolecule& molecule = table.molecules[m];
    const std::optional<double>* value = nullptr;
    if (molecule.reorganisation) value = holes ? &molecule.reorganisation->hole : &molecule.reorganisation->electron;
    const std::string where = table.source + ", line " + std::to_string(molecule.line) + ": molecule " +
                              std::to_string(m);
    const char* carrier = holes ? "hole" : "electron";
    if (!value || !value->has_value())
      throw InputError(where + " has no \"reorganisation\": {\"" + carrier +
                       "\": eV}, expected one for Marcus hopping rates, or give --lambda EV");
    const double lambda = **value;
    if (!(lambda > 0))
      throw InputError(where + " has a " + carrier + " reorganisation energy of " + shown(lambda) +
                       " eV, expected a positive one");
    lambdas.push_back(lambda);
  }
  return lambdas;
}

}  // namespace

double marcus_rate(double t_eV, double delta_e_eV, double lambda_eV, double kt_eV) {
  const double activation = (delta_e_eV + lambda_eV) * (delta_e_eV + lambda_eV) / (4 * lambda_eV * kt_eV);
  return 2 * std::numbers::pi / kHbar_eVs * t_eV * t_eV / std::sqrt(4 * std::numbers::pi * lambda_eV * kt_eV) *
         std::exp(-activation);
}

namespace {

constexpr std::array<std::pair<MobilityModel, const char*>, 3> kModelNames{
    {{MobilityModel::kHopping, "hopping"}, {MobilityModel::kBand, "band"}, {MobilityModel::kTransient, "transient"}}};

}  // namespace

const char* mobility_model_name(MobilityModel model) {
  for (const auto& [value, name] : kModelNames)
    if (value == model) return name;
  return "";
}

MobilityModel mobility_model(const std::string& setting, const std::string& name) {
  for (const auto& [value, model_name] : kModelNames)
    if (name == model_name) return value;
  throw InputError(setting + ": expected hopping, band or transient");
}

void check_mobility_options(const MobilityOptions& options, const std::string& source) {
  const std::string with_model = std::string(", expected none with the ") + mobility_model_name(options.model) + " model";
  if (options.model != MobilityModel::kHopping && options.lambda)
    throw InputError(source + ": a reorganisation energy λ belongs to the hopping model" + with_model);
  if (options.model != MobilityModel::kHopping && options.kmc)
    throw InputError(source + ": kinetic Monte Carlo belongs to the hopping model" + with_model);
  if (options.model != MobilityModel::kBand && options.tau_fs)
    throw InputError(source + ": a relaxation time τ belongs to the band model" + with_model);
  if (options.model != MobilityModel::kTransient && options.transient)
    throw InputError(source + ": transient-localisation settings belong to the transient model" + with_model);
  if (options.orbital != "HOMO" && options.orbital != "LUMO")
    throw InputError(source + ": orbital \"" + options.orbital +
                     "\", expected HOMO (holes) or LUMO (electrons): the carrier's charge and site energies follow from it");
  // The words of the command line's refusal, after the table's name.
  auto check = [&](const OptionRange& range, double value) {
    try {
      checked(range, value);
    } catch (const InputError& error) {
      throw InputError(source + ": " + error.what());
    }
  };
  check(kTemperatureRange, options.temperature);
  if (options.lambda) check(kReorganisationRange, *options.lambda);
  if (options.tau_fs) check(kRelaxationTimeRange, *options.tau_fs);
  if (const std::optional<KineticMonteCarloOptions>& kmc = options.kmc) {
    if (kmc->trajectories < 2)
      throw InputError(source + ": " + std::to_string(kmc->trajectories) +
                       " kinetic Monte Carlo walks, expected at least 2 for a standard error");
    if (kmc->hops < 1)
      throw InputError(source + ": kinetic Monte Carlo walks of " + std::to_string(kmc->hops) +
                       " hops, expected at least 1");
  }
  if (const std::optional<TransientOptions>& t = options.transient) {
    check(kDisorderRatioRange, t->disorder_ratio);
    check(kInelasticEnergyRange, t->omega_meV);
    if (t->realisations < 2)
      throw InputError(source + ": " + std::to_string(t->realisations) +
                       " disorder realisations, expected at least 2 for a standard error");
    if (t->supercell && !(t->supercell->minCoeff() >= 1))
      throw InputError(source + ": a supercell of " + std::to_string((*t->supercell)(0)) + "x" +
                       std::to_string((*t->supercell)(1)) + "x" + std::to_string((*t->supercell)(2)) +
                       " cells, expected at least one cell along each axis");
  }
}

HoppingNetwork hopping_network(const CouplingTable& table, const MobilityOptions& options) {
  check_mobility_options(options, table.source);
  const bool holes = options.orbital == "HOMO";
  const TightBindingModel model =
      tight_binding_model(table, TightBindingOptions{options.orbital, options.coupling, OnsiteEnergies::kLevels});
  const Eigen::Matrix3d rotation = mobility::standard_frame(model.lattice);

  HoppingNetwork network;
  network.sites = model.size();
  network.temperature = options.temperature;
  network.lattice = model.lattice * rotation.transpose();
  for (const double level : model.onsite) network.site_energies.push_back(holes ? -level : level);
  if (!options.lambda) network.molecule_lambdas = molecule_lambdas(table, holes);

  const double kt = kBoltzmann_eV_per_K * options.temperature;
  for (const Hopping& hop : model.hoppings) {
    // --lambda, or the mean of the two molecules' own.
    const double lambda =
        options.lambda ? *options.lambda
                       : 0.5 * (network.molecule_lambdas[static_cast<size_t>(hop.a)] +
                                network.molecule_lambdas[static_cast<size_t>(hop.b)]);
    // R_n + r_b − r_a: fractional → Cartesian (rows a_i) → the frame → cm.
    const Eigen::Vector3d r =
        rotation * (model.lattice.transpose() * hop.displacement) * kCentimetresPerAngstrom;
    for (const bool forward : {true, false}) {
      NetworkBond bond;
      bond.from = forward ? hop.a : hop.b;
      bond.to = forward ? hop.b : hop.a;
      bond.translation = forward ? hop.translation : Eigen::Vector3i(-hop.translation);
      bond.displacement = forward ? r : Eigen::Vector3d(-r);
      const double delta_e = network.site_energies[static_cast<size_t>(bond.to)] -
                             network.site_energies[static_cast<size_t>(bond.from)];
      bond.rate = marcus_rate(hop.t, delta_e, lambda, kt);
      // −∂k/∂ΔE for k ∝ exp(−(ΔE + λ)²/(4λk_BT)).
      bond.rate_slope = bond.rate * (delta_e + lambda) / (2 * lambda * kt);
      network.bonds.push_back(bond);
    }
  }
  return network;
}

}  // namespace qorn
