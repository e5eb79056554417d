// The readable report of one extended-Hückel run, and its JSON document
// (eht_json) written a piece at a time.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "eht/analysis.h"
#include "qorn/eht.hpp"
#include "qorn/eht_run.hpp"

namespace qorn::eht {

std::string report_text(const EhtRunDescription& run, const EhtResult& result, const MullikenPopulations& populations);

// The text of eht_json (qorn/eht_run.hpp) handed to `sink` a piece at a
// time, for a file: a large document is never whole in memory.  Text that is not UTF-8 in the run's
// names throws before the matrices are written.
void write_json(const EhtRunDescription& run, const EhtResult& result, const MullikenPopulations& populations,
                const std::function<void(std::string_view)>& sink);

}  // namespace qorn::eht
