// How the table and the report write symmetry operations and fractional
// coordinates.
#pragma once

#include <string>

#include "qorn/crystal.hpp"

namespace qorn::couplings {

// An operation followed by a lattice translation, as one triplet:
// "-x+1/2,y+3/2,-z".
std::string operation_text(const SymmetryOperation& operation, const LatticeTranslation& translation);

// A lattice translation as "1 0 -1".
std::string cell_text(const LatticeTranslation& cell);

// A fractional coordinate with |x| < 5e-7 as 0, so that it prints as 0, not -0.000000.
double tidy(double x);

}  // namespace qorn::couplings
