// The readable and the JSON report of qorn-mobility.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "qorn/mobility.hpp"

namespace qorn::mobility {

std::string text_report(const MobilityResult& result);

// Keys: model, orbital, carrier, coupling, temperature (K), lambda (eV) or
// lambda_molecules (eV, one per molecule) or tau (fs) and mesh, units, frame, tensor (3×3), principal [{value,
// direction}], axes {a, b, c}; with --kmc also error {tensor, axes},
// trajectories, hops, seed and master_equation (the exact result).
nlohmann::json json_report(const MobilityResult& result);

}  // namespace qorn::mobility
