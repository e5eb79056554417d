// A set of molecular orbitals over a basis: levels and coefficients.
#pragma once

#include <vector>

#include "qorn/matrix.hpp"

namespace qorn {

struct MoSet {
  std::vector<double> levels;     // eV, one per MO
  Matrix<double> coefficients;    // MOs x basis functions: row i is MO i
  friend bool operator==(const MoSet&, const MoSet&) = default;
};

}  // namespace qorn
