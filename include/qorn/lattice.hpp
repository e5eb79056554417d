// The vocabulary of periodic structures: cell parameters, lattice vectors
// and integer lattice translations.  Positions are Vec3 in ångström
// (Cartesian) or in cell units (fractional); the Cartesian frame has a
// along x and b in the xy plane.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "qorn/molecule.hpp"

namespace qorn {

using LatticeTranslation = std::array<int, 3>;  // an integer lattice translation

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

// Distance (Å) between the two faces of the cell across lattice vector
// `axis` (0 for a): the volume over the area of the face the other two
// span, 2 pi / |b_axis| with the reciprocal vectors b.
inline double face_distance(const Lattice& lattice, int axis) {
  const Vec3& u = lattice.vectors[std::size_t((axis + 1) % 3)];
  const Vec3& v = lattice.vectors[std::size_t((axis + 2) % 3)];
  const Vec3& w = lattice.vectors[std::size_t(axis)];
  const Vec3 face{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double volume = w[0] * face[0] + w[1] * face[1] + w[2] * face[2];
  return std::abs(volume) / std::sqrt(face[0] * face[0] + face[1] * face[1] + face[2] * face[2]);
}

}  // namespace qorn
