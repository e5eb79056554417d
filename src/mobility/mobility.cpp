#include <sstream>

#include "qorn/errors.hpp"
#include "qorn/mobility.hpp"

namespace qorn {

MobilityResult carrier_mobility(const CouplingTable& table, const MobilityOptions& options) {
  check_mobility_options(options, table.source);
  MobilityResult result;
  result.options = options;
  result.source = table.source;
  if (options.model == MobilityModel::kHopping) {
    const HoppingNetwork network = hopping_network(table, options);
    result.lambda = options.lambda;
    result.molecule_lambdas = network.molecule_lambdas;
    try {
      result.mobility = hopping_mobility(network);
      if (options.kmc) {
        result.exact = result.mobility;
        result.mobility = kinetic_monte_carlo_mobility(network, *options.kmc);
      }
    } catch (const InputError& error) {
      throw InputError(table.source + ": " + error.what());
    }
    return result;
  }
  if (options.model == MobilityModel::kTransient) {
    const TightBindingModel model =
        tight_binding_model(table, TightBindingOptions{options.orbital, options.coupling, OnsiteEnergies::kLevels});
    try {
      result.transient = transient_localisation(model, options.orbital == "HOMO", options.temperature,
                                                options.transient.value_or(TransientOptions{}));
    } catch (const InputError& error) {
      throw InputError(table.source + ": " + error.what());
    }
    result.options.transient = options.transient.value_or(TransientOptions{});
    result.mobility = result.transient->mobility;
    return result;
  }
  if (!options.tau_fs) throw InputError(table.source + ": the band model needs a relaxation time τ (--tau FS)");
  const TightBindingModel model =
      tight_binding_model(table, TightBindingOptions{options.orbital, options.coupling, OnsiteEnergies::kLevels});
  BandMobility band;
  try {
    band = band_mobility(model, options.orbital == "HOMO", options.temperature, *options.tau_fs);
  } catch (const InputError& error) {
    throw InputError(table.source + ": " + error.what());
  }
  result.mobility = band.mobility;
  result.mesh = band.mesh;
  if (!band.converged) {
    std::ostringstream warning;
    warning << "the band mobility changed by more than 1e-4 of its size between the two finest k meshes ("
            << band.mesh / 2 << " and " << band.mesh << " divisions per axis): take it as approximate";
    result.warnings.push_back(warning.str());
  }
  return result;
}

}  // namespace qorn
