// Element symbols of the periodic table, for reading molecules and
// parameter files.
#pragma once

#include <string>
#include <string_view>

namespace qorn::eht {

// Atomic number of a symbol in any case ("c", "CL", "Cl"), 0 when no
// element has it.
int atomic_number(std::string_view symbol);

// The symbol of atomic number z in its usual case ("Cl"); z in 1..118.
std::string element_symbol(int z);

}  // namespace qorn::eht
