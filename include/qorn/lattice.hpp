// The vocabulary of periodic structures: cell parameters, lattice vectors
// and integer lattice translations.  Positions are Vec3 in ångström
// (Cartesian) or in cell units (fractional); the Cartesian frame has a
// along x and b in the xy plane.
#pragma once

#include <array>

#include "qorn/molecule.hpp"

namespace qorn {

using Cell = std::array<int, 3>;  // an integer lattice translation

struct CellParameters {
  double a = 0, b = 0, c = 0;              // Å
  double alpha = 90, beta = 90, gamma = 90;  // degrees
  friend bool operator==(const CellParameters&, const CellParameters&) = default;
};

// The three lattice vectors as rows (Å).
struct Lattice {
  std::array<Vec3, 3> vectors{};
  friend bool operator==(const Lattice&, const Lattice&) = default;
};

}  // namespace qorn
