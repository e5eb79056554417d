// Electrons in the levels of a molecule.
#pragma once

#include <vector>

namespace qorn::eht {

// Levels closer than this (eV) count as one degenerate level.
inline constexpr double kDegenerateLevelsEv = 1e-6;

// Occupations of ascending levels holding `electrons`: filled two by two
// from the bottom; a degenerate level that cannot be filled completely
// shares what is left equally among its members (an odd count on a single
// level leaves it singly occupied).  electrons in 0..2 * levels.size().
std::vector<double> fill_levels(const std::vector<double>& levels, double electrons);

// 0-based index of the highest level holding electrons, -1 for none.
int highest_occupied(const std::vector<double>& occupations);
// 0-based index of the lowest level with room for electrons, -1 for none.
int lowest_unfilled(const std::vector<double>& occupations);

}  // namespace qorn::eht
