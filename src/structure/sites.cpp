#include "structure/sites.h"

#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "qorn/input_ranges.hpp"

namespace qorn::structure {

std::string site_element(const std::string& symbol) {
  if (symbol.empty()) return {};
  if (symbol == "D") return "H";
  return canonical_element(symbol);
}

void check_atoms_in_cell(std::size_t sites, std::size_t operations, const std::string& where) {
  const std::size_t expanded = sites * operations;
  if (expanded > kMaxAtomsPerCell)
    throw InputError(where + std::to_string(sites) + " sites x " + std::to_string(operations) + " operations = " +
                     std::to_string(expanded) + " atoms in the cell, more than the limit of " +
                     std::to_string(kMaxAtomsPerCell));
}

}  // namespace qorn::structure
