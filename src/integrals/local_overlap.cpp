#include "integrals/local_overlap.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <span>

#include "integrals/auxiliary.h"
#include "integrals/overlap_normalisation.h"
#include "integrals/local_overlap_tables.h"

namespace qorn {
namespace {

using Auxiliary = std::array<float, kMaxAuxiliaryOrders>;

// x - x is 0 for a finite x and NaN for an infinite or NaN one: one sum
// without branches finds either in both vectors.
bool all_finite(const Auxiliary& a, const Auxiliary& b, int n) {
  float probe = 0.0f;
  for (int k = 0; k < n; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    probe = probe + ((a[i] - a[i]) + (b[i] - b[i]));
  }
  return probe == 0.0f;
}

// a[k] = alpha^NT A_k(alpha) and b[k] = B_k(beta), k = 0 .. NT-1, for the
// pair at distance R; the series of the B integrals takes its factors from
// `series` when given.
void auxiliary_integrals(int nt, float zetaA, float zetaB, float R, Auxiliary& a, Auxiliary& b,
                         const BesselSeriesFactors* series) {
  assert(nt <= kMaxAuxiliaryOrders);
  const float alpha = (0.5f * R) * (zetaA + zetaB);
  // na = np: the small-alpha limits are always defined.
  [[maybe_unused]] const bool defined = famake(alpha, nt, nt, a);
  assert(defined);
  const float beta = (zetaA - zetaB) * (R * 0.5f);
  const int method = (static_cast<float>(nt - 1) > std::fabs(beta)) ? kBesselSeries : kClosedForm;
  if (series != nullptr) {
    fbmake(beta, nt, b, method, *series);
  } else {
    fbmake(beta, nt, b, method);
  }
  if (all_finite(a, b, nt)) return;
  // Far apart with exponents far apart (a d shell of a metal beside a light
  // atom, tens of Å away): e^|beta| overflows while e^-alpha underflows.
  // The factor e^|beta| moves from the B to the A integrals, leaving every
  // product a[k] b[i] as it is and each factor within range.  Only here:
  // wherever the plain values are finite they are kept, bit for bit, and so
  // are values no rescaling can mend (exponents or distances that are not
  // positive finite numbers, for which |beta| <= alpha fails).
  const float shift = std::fabs(beta);
  if (!(alpha >= 1e-5f && shift <= alpha && std::isfinite(alpha))) return;
  famake_scaled(alpha, shift, nt, nt, a);
  fbmake_scaled(beta, nt, b, method);
}

}  // namespace

float overs(const ExpansionRuns& runs, int nA, int lA, int mA, float zetaA, int nB, int lB,
            int mB, float zetaB, float R) {
  if (mA != mB) return 0.0f;
  const int nt = nA + nB + 1;
  Auxiliary a{}, b{};
  auxiliary_integrals(nt, zetaA, zetaB, R, a, b, nullptr);

  assert(nt <= kLargestNt);
  std::array<int, kLargestProductTable> table;
  fill_product_table(runs, nA, nB, lA, lB, mB, table);

  // Contract: eta power outer, xi power inner; zero coefficients are skipped.
  std::size_t off = 0;
  float sum = 0.0f;
  for (int i = 0; i < nt; ++i) {
    for (int j = 0; j < nt; ++j) {
      const int g = table[off++];
      if (g != 0) sum = static_cast<float>(g) * (a[static_cast<std::size_t>(j)] *
                                                 b[static_cast<std::size_t>(i)]) + sum;
    }
  }
  const int m = std::abs(mB);
  const float f1 = normalisation_sign_and_scale(nA, lA, nB, lB, m);
  const float f2 = normalisation_exponents(nA, zetaA, nB, zetaB);
  const float f3 = normalisation_angular(nA, lA, nB, lB, m);
  return sum * ((f1 * f2) * f3);
}

void local_overlaps(const LocalOverlapTables& tables, int nA, int lA, float zetaA, int nB, int lB,
                    float zetaB, float R, int mmax, float exponent_factor, std::span<float> w) {
  assert(mmax >= 0 && static_cast<std::size_t>(mmax) < w.size());
  const int nt = nA + nB + 1;
  Auxiliary a{}, b{};
  auxiliary_integrals(nt, zetaA, zetaB, R, a, b, &tables.series());
  for (int m = 0; m <= mmax; ++m) {
    const LocalOverlapTables::Table t = tables.table(nA, nB, lA, lB, m);
    // The same additions as the full table walk of overs: its zero
    // coefficients are the ones the stored list leaves out.
    float sum = 0.0f;
    for (const ProductTerm& g : t.terms)
      sum = g.coefficient * (a[g.xi_power] * b[g.eta_power]) + sum;
    w[static_cast<std::size_t>(m)] = sum * ((t.sign_and_scale * exponent_factor) * t.angular);
  }
}

void local_overlaps(const LocalOverlapTables& tables, int nA, int lA, float zetaA, int nB, int lB,
                    float zetaB, float R, int mmax, std::span<float> w) {
  local_overlaps(tables, nA, lA, zetaA, nB, lB, zetaB, R, mmax,
                 normalisation_exponents(nA, zetaA, nB, zetaB), w);
}

}  // namespace qorn
