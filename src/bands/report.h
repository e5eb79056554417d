// The readable report on standard output and the --json document.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "qorn/bands.hpp"

namespace qorn::bands {

// The conventions every output states.
inline constexpr const char* kGaugeStatement =
    "H(k)_ab = e_a d_ab + sum over pairs t exp(i k.(R_n + r_b - r_a)) + Hermitian partner "
    "(phases from the molecule centroids r; eigenvalues periodic in k, H(k) itself not)";
inline constexpr const char* kKStatement =
    "k in fractional reciprocal coordinates: k = k1 b1 + k2 b2 + k3 b3 with b_i . a_j = 2 pi delta_ij "
    "(reciprocal vectors in 1/angstrom, the 2 pi included)";

// A band label for people: "1" for the lowest band.
std::string band_name(int band);

std::string text_report(const BandsResult& result);

nlohmann::json json_report(const BandsResult& result);

// One entry of the report's "effective_masses" (band numbered from 1,
// masses null when infinite).
nlohmann::json effective_mass_json(const EffectiveMass& mass);

}  // namespace qorn::bands
