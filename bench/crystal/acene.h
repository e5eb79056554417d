// A linear acene of the crystal benchmarks, in its own frame (Å).
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "qorn/molecule.hpp"

namespace qorn::bench {

// `rings` rings in the xz plane, long axis along z: regular hexagons of
// C-C 1.40 Å with their apex carbons on the x side, ring centres
// 2h = 1.40 sqrt(3) apart, C-H 1.08 Å.
inline std::vector<std::pair<std::string, Vec3>> acene(int rings) {
  std::vector<std::pair<std::string, Vec3>> atoms;
  const double cc = 1.40, ch = 1.08, h = cc * std::sqrt(3.0) / 2;
  const double z0 = -(rings - 1) * h;
  for (int r = 0; r < rings; ++r) {
    double zc = z0 + 2 * r * h;
    for (double side : {-1.0, 1.0}) {
      atoms.push_back({"C", {side * cc, 0, zc}});
      atoms.push_back({"H", {side * (cc + ch), 0, zc}});
    }
  }
  for (int e = 0; e <= rings; ++e) {
    double z = z0 + (2 * e - 1) * h;
    bool end = e == 0 || e == rings;
    double outward = e == 0 ? -1.0 : 1.0;
    for (double side : {-1.0, 1.0}) {
      atoms.push_back({"C", {side * cc / 2, 0, z}});
      if (end) atoms.push_back({"H", {side * (cc / 2 + ch / 2), 0, z + outward * ch * std::sqrt(3.0) / 2}});
    }
  }
  return atoms;
}

}  // namespace qorn::bench
