#include "integrals/local_overlap.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <span>

#include "integrals/auxiliary.h"
#include "integrals/combinatorics.h"
#include "integrals/real_power.h"

namespace qorn {
namespace {

// Normalisation of the contracted sum, a product of three factors:
//  (-1)^m 2^(nA+nB-lA-lB): 2^(nA+nB+1) of the radial normalisations,
//    2^(-lA-lB) of the angular polynomials, 1/2 of the two angular
//    normalisations, and the sign carried by the run of B (taken with b = -m);
//  zetaB^nB zetaA^nA sqrt(zetaA zetaB) / (zetaA+zetaB)^NT, which with the
//    alpha^NT inside the A integrals leaves (R/2)^NT;
//  the remaining angular and radial normalisation.
float overlap_normalisation(int nA, int lA, float zetaA, int nB, int lB, float zetaB, int m) {
  const int nt = nA + nB + 1;
  const float f1 = real_power(-1.0f, m) * real_power(2.0f, nA + nB - lA - lB);
  const float f2 = ((real_power(zetaB, nB) * real_power(zetaA, nA)) * std::sqrt(zetaA * zetaB)) /
                   real_power(zetaA + zetaB, nt);
  const int i1 = (2 * lB + 1) * (2 * lA + 1) * kc(lB + m + 1, lB + 1) * kc(lA + m + 1, lA + 1);
  const int i2 = kc(lB + 1, m + 1) * kc(lA + 1, m + 1);
  const float f3 = std::sqrt(static_cast<float>(i1) /
                             ((static_cast<float>(i2) * fact(2 * nB)) * fact(2 * nA)));
  return (f1 * f2) * f3;
}

}  // namespace

void amaker(Kkik& kkik, int nA, int nB, int lA, int lB, int m, int slot) {
  assert(slot >= 1 && slot <= kProductSlots);
  const int nt = nA + nB + 1;
  if (slot <= 1) kkik.KSTART(1) = 0;
  for (int k = slot + 1; k <= kProductSlots; ++k) kkik.KSTART(k) = kkik.KSTART(slot) + nt * nt;
  const int off = kkik.KSTART(slot);
  assert(off + nt * nt <= kExpansionEntries);
  for (int i = off + 1; i <= off + nt * nt; ++i) kkik.KCOEF(i) = 0;

  // A's run is (lA, b = m, q = nA) in (xi+eta), (1+xi eta); B's is
  // (lB, b = -m, q = nB) with eta -> -eta, which flips the sign of every
  // monomial with an odd power of eta.
  int posA = kkik.LPOS(lA + 1, lA + 1 - m, nA + 1);
  const int runB = kkik.LPOS(lB + 1, lB + 1 + m, nB + 1);
  for (int pA = 0; pA <= (lA - m) / 2; ++pA) {
    const int uA = nA - lA + 2 * pA;
    const int vA = lA - m - 2 * pA;
    for (int iA = 0; iA <= uA; ++iA) {
      for (int jA = 0; jA <= vA; ++jA) {
        const int cA = kkik.LCOEF(posA++);
        const int xA = uA - iA + jA;
        const int yA = iA + jA;
        int posB = runB;
        for (int pB = 0; pB <= (lB + m) / 2; ++pB) {
          const int uB = nB - lB + 2 * pB;
          const int vB = lB + m - 2 * pB;
          for (int iB = 0; iB <= uB; ++iB) {
            for (int jB = 0; jB <= vB; ++jB) {
              const int cB = kkik.LCOEF(posB++);
              const int x = xA + uB - iB + jB;
              const int y = yA + iB + jB;
              const int sign = ((iB + jB) % 2 == 0) ? 1 : -1;
              kkik.KCOEF(off + 1 + x + y * nt) += (sign * cA) * cB;
            }
          }
        }
      }
    }
  }
}

float overs(Kkik& kkik, int nA, int lA, int mA, float zetaA, int nB, int lB, int mB,
            float zetaB, float R, int slot) {
  if (mA != mB) return 0.0f;
  const int nt = nA + nB + 1;
  assert(nt <= kMaxAuxiliaryOrders);

  std::array<float, kMaxAuxiliaryOrders> a{}, b{};
  const float alpha = (0.5f * R) * (zetaA + zetaB);
  // na = np: the small-alpha limits are always defined, so no message arises.
  famake(nullptr, alpha, nt, nt, a);
  const float beta = (zetaA - zetaB) * (R * 0.5f);
  const int method = (static_cast<float>(nt - 1) > std::fabs(beta)) ? kBesselSeries : kClosedForm;
  fbmake(beta, nt, b, method);

  const int k = std::abs(slot);
  if (slot > 0) amaker(kkik, nA, nB, lA, lB, mB, k);

  // Contract: eta power outer, xi power inner; zero coefficients are skipped.
  int off = kkik.KSTART(k);
  float sum = 0.0f;
  for (int i = 0; i < nt; ++i) {
    for (int j = 0; j < nt; ++j) {
      ++off;
      const int g = kkik.KCOEF(off);
      if (g != 0) sum = static_cast<float>(g) * (a[static_cast<std::size_t>(j)] *
                                                 b[static_cast<std::size_t>(i)]) + sum;
    }
  }
  return sum * overlap_normalisation(nA, lA, zetaA, nB, lB, zetaB, std::abs(mB));
}

}  // namespace qorn
