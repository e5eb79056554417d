/*
 * Evaluates the three factors of the overlap normalisation as functions of their arguments alone,
 * so a stored value can stand in for a recomputed one.
 */
#include "integrals/overlap_normalisation.h"

#include <cmath>

#include "integrals/combinatorics.h"
#include "integrals/real_power.h"

namespace qorn {

float normalisation_sign_and_scale(int nA, int lA, int nB, int lB, int m) {
  return real_power(-1.0f, m) * real_power(2.0f, nA + nB - lA - lB);
}

float normalisation_exponents(int nA, float zetaA, int nB, float zetaB) {
  const int nt = nA + nB + 1;
  // Two 1s orbitals with both exponents 1 give 1 / 2^3 = 0.125.
  return ((real_power(zetaB, nB) * real_power(zetaA, nA)) * std::sqrt(zetaA * zetaB)) /
         real_power(zetaA + zetaB, nt);
}

float normalisation_angular(int nA, int lA, int nB, int lB, int m) {
  const int i1 = (2 * lB + 1) * (2 * lA + 1) * kc(lB + m + 1, lB + 1) * kc(lA + m + 1, lA + 1);
  const int i2 = kc(lB + 1, m + 1) * kc(lA + 1, m + 1);
  // i2 becomes a float before the factorials multiply it: for nA = nB = 6 their product, about
  // 2.3e17, would overflow a 32-bit int.
  return std::sqrt(static_cast<float>(i1) /
                   ((static_cast<float>(i2) * fact(2 * nB)) * fact(2 * nA)));
}

}  // namespace qorn
