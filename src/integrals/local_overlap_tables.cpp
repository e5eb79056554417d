/*
 * Expands the overlap integrand of a pair of shells into integer coefficients and keeps the
 * non-zero ones as flat term lists. The constructor builds the lists for small n; the first lookup
 * that needs a larger n runs the second build, and a lookup returns a view into the lists. Entries
 * hold offsets into the term vector of their stage, so lookup and build must split the pairs
 * alike.
 */
#include "integrals/local_overlap_tables.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "integrals/overlap_normalisation.h"

namespace qorn {

void fill_product_table(const ExpansionRuns& runs, int nA, int nB, int lA, int lB, int m,
                        std::span<int> table) {
  const int nt = nA + nB + 1;
  assert(table.size() >= static_cast<std::size_t>(nt * nt));
  std::fill_n(table.begin(), nt * nt, 0);
  // A's run is (lA, b = m, q = nA) in (xi+eta), (1+xi eta); B's is
  // (lB, b = -m, q = nB) with eta -> -eta, which flips the sign of every
  // monomial with an odd power of eta.
  std::size_t posA = static_cast<std::size_t>(runs.start(lA, m, nA));
  const std::size_t runB = static_cast<std::size_t>(runs.start(lB, -m, nB));
  for (int pA = 0; pA <= (lA - m) / 2; ++pA) {
    const int uA = nA - lA + 2 * pA;
    const int vA = lA - m - 2 * pA;
    for (int iA = 0; iA <= uA; ++iA) {
      for (int jA = 0; jA <= vA; ++jA) {
        const int cA = runs.coefficients[posA++];
        const int xA = uA - iA + jA;
        const int yA = iA + jA;
        // B's run is read again from its start for each term of A, while posA passes through A's
        // run once. Neither position is computed from the indices, so the loop nesting must match
        // the stored order.
        std::size_t posB = runB;
        for (int pB = 0; pB <= (lB + m) / 2; ++pB) {
          const int uB = nB - lB + 2 * pB;
          const int vB = lB + m - 2 * pB;
          for (int iB = 0; iB <= uB; ++iB) {
            for (int jB = 0; jB <= vB; ++jB) {
              const int cB = runs.coefficients[posB++];
              // The powers of A's term reach at most nA - m and those of B's term nB + m, so x and
              // y stay at or below nA + nB = NT - 1.
              const int x = xA + uB - iB + jB;
              const int y = yA + iB + jB;
              const int sign = ((iB + jB) % 2 == 0) ? 1 : -1;
              // Different term pairs can meet in one slot: for two 1s orbitals (NT = 3), xi times
              // -eta and eta times xi both land on 1 + 1*3 = 4, with opposite signs.
              table[static_cast<std::size_t>(x + y * nt)] += (sign * cA) * cB;
            }
          }
        }
      }
    }
  }
}

// Mixed-radix slot with nA fastest and m slowest: (nA, nB, lA, lB, m) = (2, 1, 1, 0, 0) gives 1 +
// 6*6*1 = 37.
int LocalOverlapTables::index(int nA, int nB, int lA, int lB, int m) {
  assert(lA >= 0 && lA <= kMaxL && lB >= 0 && lB <= kMaxL);
  assert(nA > lA && nA <= kMaxN && nB > lB && nB <= kMaxN);
  assert(m >= 0 && m <= std::min(lA, lB));
  return (nA - 1) + kMaxN * ((nB - 1) + kMaxN * (lA + (kMaxL + 1) * (lB + (kMaxL + 1) * m)));
}

LocalOverlapTables::LocalOverlapTables(const ExpansionRuns& runs) : runs_(runs) {
  build(1, kFirstBuiltN, terms_);
}

void LocalOverlapTables::build(int lowest_n, int highest_n, std::vector<ProductTerm>& terms) const {
  std::array<int, kLargestProductTable> table{};
  for (int lA = 0; lA <= kMaxL; ++lA)
    for (int nA = lA + 1; nA <= highest_n; ++nA)
      for (int lB = 0; lB <= kMaxL; ++lB)
        for (int nB = lB + 1; nB <= highest_n; ++nB) {
          // The second stage must leave the first stage's entries alone: rewriting them would give
          // them offsets into the other vector while threads may be reading them without
          // synchronisation.
          if (std::max(nA, nB) < lowest_n) continue;
          for (int m = 0; m <= std::min(lA, lB); ++m) {
            const int nt = nA + nB + 1;
            fill_product_table(runs_, nA, nB, lA, lB, m, table);
            Entry& e = entries_[static_cast<std::size_t>(index(nA, nB, lA, lB, m))];
            // An offset stays valid when appending makes the vector move its storage; a pointer
            // would not.
            e.first = static_cast<std::uint32_t>(terms.size());
            // The order of the contraction: eta power outer, xi power inner.
            for (int y = 0; y < nt; ++y)
              for (int x = 0; x < nt; ++x)
                if (const int g = table[static_cast<std::size_t>(x + y * nt)]; g != 0)
                  terms.push_back({static_cast<float>(g), static_cast<std::uint8_t>(x),
                                   static_cast<std::uint8_t>(y)});
            e.count = static_cast<std::uint32_t>(terms.size()) - e.first;
            e.sign_and_scale = normalisation_sign_and_scale(nA, lA, nB, lB, m);
            e.angular = normalisation_angular(nA, lA, nB, lB, m);
          }
        }
}

LocalOverlapTables::Table LocalOverlapTables::table(int nA, int nB, int lA, int lB, int m) const {
  const bool later = nA > kFirstBuiltN || nB > kFirstBuiltN;
  // Concurrent callers wait here until the stage is complete; after that its vector no longer
  // grows, so returned spans last as long as the object. The pair (4, 1) belongs to this stage
  // although nB is small.
  if (later) std::call_once(later_built_, [this] { build(kFirstBuiltN + 1, kMaxN, later_terms_); });
  const Entry& e = entries_[static_cast<std::size_t>(index(nA, nB, lA, lB, m))];
  return {std::span<const ProductTerm>(later ? later_terms_ : terms_).subspan(e.first, e.count),
          e.sign_and_scale, e.angular};
}

}  // namespace qorn
