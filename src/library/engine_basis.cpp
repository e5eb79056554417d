/*
 * Turns two positions in Å into the direction cosines and bohr distance of the line between them,
 * returning early where no direction is needed.
 */
#include "library/engine_basis.h"

#include <cmath>

#include "qorn/units.hpp"

namespace qorn {

PairGeometry pair_geometry(const Position& pa, const Position& pb, float cutoff_bohr) {
  const float DX = pb[0] - pa[0];
  const float DY = pb[1] - pa[1];
  const float DZ = pb[2] - pa[2];
  const float R = std::sqrt((DX * DX + DY * DY) + DZ * DZ);
  PairGeometry g{0.0f, 0.0f, 1.0f, R};
  if (R < kCoincidentAtomsAngstrom) return g;
  g.R = kAngstromToBohrF * R;
  if (!g.in_range(cutoff_bohr)) return g;  // no direction: nothing beyond the cut-off uses it
  // The differences and R are both still in Å, so the unit cancels.
  g.L = DX / R;
  g.M = DY / R;
  g.N = DZ / R;
  return g;
}

}  // namespace qorn
