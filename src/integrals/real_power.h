// A real raised to an integer power, by repeated squaring in single
// precision.  The products are formed in a fixed order so that every
// caller gets the same bits for the same arguments (no std::pow, which may
// widen or take a different route).
#pragma once

namespace qorn {

// x^n.  A negative n gives 1 / x^|n|.
inline float real_power(float x, int n) {
  if (n < 0) return 1.0f / real_power(x, -n);
  float y = (n % 2 != 0) ? x : 1.0f;
  while (n >>= 1) {
    x = x * x;
    if (n % 2 != 0) y = y * x;
  }
  return y;
}

}  // namespace qorn
