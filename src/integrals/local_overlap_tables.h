// Tables of the local-frame overlap built once, for callers that evaluate
// it many times: the product tables of every pair of shells, their
// normalisation factors that depend on the quantum numbers alone, and the
// factors of the series of the B integrals.
//
// The product table: for orbitals (nA, lA) and (nB, lB) with common m >= 0
// and NT = nA + nB + 1, the table holds the integer coefficient of
// xi^X eta^Y (0 <= X, Y < NT) in
//   G(xi, eta) = [run of A for (lA, b = m, q = nA)]
//              * [run of B for (lB, b = -m, q = nB) with eta -> -eta],
// the polynomial that, times exp(-alpha xi - beta eta), is the integrand of
// the overlap in prolate spheroidal coordinates (local_overlap.h).
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "integrals/auxiliary.h"
#include "integrals/combinatorics.h"
#include "integrals/slater_orbital.h"

namespace qorn {

// Largest NT = nA + nB + 1 of the pairs the engine evaluates, and so the
// largest product table, kLargestProductTable entries.
inline constexpr int kLargestNt = 2 * kMaxPrincipalQuantumNumber + 1;
inline constexpr int kLargestProductTable = kLargestNt * kLargestNt;

// Fills table[X + Y*NT], all NT*NT entries, for the pair from the expansion
// runs: every term of A's run times every term of B's run, added in the
// runs' stored order.
void fill_product_table(const ExpansionRuns& runs, int nA, int nB, int lA, int lB, int m,
                        std::span<int> table);

// One non-zero coefficient of a product table.
struct ProductTerm {
  float coefficient;       // exact: the coefficients are far below 2^24
  std::uint8_t xi_power;   // X
  std::uint8_t eta_power;  // Y
};

// The tables for every pair of shells the engine evaluates (l <= 2,
// l < n <= 6, 0 <= m <= min(lA, lB)), built from the expansion runs; each product table comes with the two normalisation factors that
// depend on the quantum numbers alone (overlap_normalisation.h).
//
// The pairs of shells up to n = 3 (the first three rows of the periodic
// table) are built with the object; those with a larger n, most of the
// work, on the first request of one of them, once, whichever thread asks.
class LocalOverlapTables {
 public:
  explicit LocalOverlapTables(const ExpansionRuns& runs);
  LocalOverlapTables(const LocalOverlapTables&) = delete;
  LocalOverlapTables& operator=(const LocalOverlapTables&) = delete;

  const BesselSeriesFactors& series() const { return series_; }

  struct Table {
    std::span<const ProductTerm> terms;  // the non-zero coefficients, eta power outer, xi inner
    float sign_and_scale;                // F1
    float angular;                       // F3
  };
  Table table(int nA, int nB, int lA, int lB, int m) const;

 private:
  static constexpr int kMaxN = kMaxPrincipalQuantumNumber;
  static constexpr int kMaxL = kMaxAngularMomentum;
  static constexpr int kEntries = kMaxN * kMaxN * (kMaxL + 1) * (kMaxL + 1) * (kMaxL + 1);
  static int index(int nA, int nB, int lA, int lB, int m);

  // Shells up to this n are built with the object.
  static constexpr int kFirstBuiltN = 3;

  struct Entry {
    std::uint32_t first = 0;  // in the terms of its stage
    std::uint32_t count = 0;
    float sign_and_scale = 0.0f;
    float angular = 0.0f;
  };
  // Builds the entries of the pairs whose larger n lies in [lowest_n, highest_n],
  // their terms appended to `terms`.
  void build(int lowest_n, int highest_n, std::vector<ProductTerm>& terms) const;

  ExpansionRuns runs_;
  std::vector<ProductTerm> terms_;       // pairs with both n <= kFirstBuiltN
  mutable std::vector<ProductTerm> later_terms_;  // the others, once asked for
  mutable std::once_flag later_built_;
  mutable std::array<Entry, kEntries> entries_{};
  BesselSeriesFactors series_;
};

}  // namespace qorn
