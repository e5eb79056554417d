// The readable report and the JSON document of one extended-Hückel run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "eht/analysis.h"
#include "qorn/eht.hpp"

namespace qorn::eht {

struct RunDescription {
  std::string input;                    // the XYZ file as named
  std::string comment;                  // its comment line
  std::vector<std::string> parameters;  // the tables used, built-in first
  EhtOptions options;
};

std::string report_text(const RunDescription& run, const EhtResult& result, const Populations& populations);

// JSON with a "units" object; levels ascending (eV), coefficients one
// array per level over "basis", the overlap matrix, populations.
std::string json_text(const RunDescription& run, const EhtResult& result, const Populations& populations);

// The same text handed to `sink` a piece at a time, for a file: a large
// document is never whole in memory.  Text that is not UTF-8 in the run's
// names throws before the matrices are written.
void write_json(const RunDescription& run, const EhtResult& result, const Populations& populations,
                const std::function<void(std::string_view)>& sink);

}  // namespace qorn::eht
