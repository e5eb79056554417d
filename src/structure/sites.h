// What every structure reader does alike with the atoms it read.
#pragma once

#include <cstddef>
#include <string>

namespace qorn::structure {

// The element of an atom as a file writes it ("C", "cl", "D"), canonical
// ("Cl"); deuterium is hydrogen (the same electrons).  Empty when the symbol
// names no element.
std::string site_element(const std::string& symbol);

// Refuses (qorn::InputError starting with `where`) a cell whose sites times
// operations would pass kMaxAtomsPerCell.
void check_atoms_in_cell(std::size_t sites, std::size_t operations, const std::string& where);

}  // namespace qorn::structure
