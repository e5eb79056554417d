#include "eht/filling.h"

#include <algorithm>
#include <cstddef>

namespace qorn::eht {

namespace {
constexpr double kElectronsPerLevel = 2.0;
// What a shared fraction may leave over from rounding.
constexpr double kNoElectronsLeft = 1e-9;
}

std::vector<double> fill_levels(const std::vector<double>& levels, double electrons) {
  std::vector<double> occupations(levels.size(), 0.0);
  double left = electrons;
  std::size_t first = 0;
  while (first < levels.size() && left > kNoElectronsLeft) {
    // A degenerate level: every member within the tolerance of its lowest.
    std::size_t end = first + 1;
    while (end < levels.size() && levels[end] - levels[first] <= kDegenerateLevelsEv) ++end;
    const auto members = static_cast<double>(end - first);
    const double each = std::min(kElectronsPerLevel, left / members);
    for (std::size_t i = first; i < end; ++i) occupations[i] = each;
    left -= each * members;
    first = end;
  }
  return occupations;
}

int highest_occupied(const std::vector<double>& occupations) {
  for (std::size_t i = occupations.size(); i-- > 0;)
    if (occupations[i] > 0.0) return static_cast<int>(i);
  return -1;
}

int lowest_unfilled(const std::vector<double>& occupations) {
  for (std::size_t i = 0; i < occupations.size(); ++i)
    if (occupations[i] < kElectronsPerLevel) return static_cast<int>(i);
  return -1;
}

}  // namespace qorn::eht
