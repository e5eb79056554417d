// A real Slater-type atomic orbital
//   (2 zeta)^(n+1/2) / sqrt((2n)!) * r^(n-1) * exp(-zeta r) * Y
// with Y the real spherical harmonic of degree l chosen by m.  Within a
// shell m runs from -l to +l: p_y, p_z, p_x for l = 1 and d_xy, d_yz, d_z2,
// d_xz, d_x2-y2 for l = 2.  zeta in inverse bohr.
#pragma once

#include "qorn/basis.hpp"  // kMaxPrincipalQuantumNumber, kMaxAngularMomentum: the engine's range

namespace qorn {

struct SlaterOrbital {
  int n;
  int l;
  int m;
  float zeta;
};

}  // namespace qorn
