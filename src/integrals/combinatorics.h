// Binomial coefficients, factorials and double factorials of small integers,
// and the integer expansion runs behind every two-centre overlap.
//
// The expansion runs: for l >= 0, -l <= b <= l and q >= l, the run for
// (l, b, q) lists the integer coefficients of r^(q-b) * Pi(l, b; cos theta)
// rewritten in the prolate spheroidal coordinates xi, eta of the two-centre
// problem (r = (R/2)(xi+eta), r cos theta = (R/2)(1 + xi eta)):
//   r^(q-b) Pi = (R/2)^(q-b) * sum_p (-1)^p C(2l-2p, l+b) C(l, p)
//                                   * (xi+eta)^U (1+xi eta)^V,
// U = q - l + 2p, V = l - b - 2p, Pi(l, b; x) = d^(l+b)/dx^(l+b) (x^2-1)^l / (l+b)!.
// Entry (p, i, j) of a run is (-1)^p C(2l-2p, l+b) C(l, p) C(U, i) C(V, j), the
// coefficient of xi^(U-i+j) eta^(i+j); p outermost, j fastest.
#pragma once

#include <array>
#include <cstddef>

#include "qorn/basis.hpp"  // kMaxPrincipalQuantumNumber

namespace qorn {

// Binomial coefficient C(N-1, K-1); both arguments count from 1 (N is the
// row of Pascal's triangle plus 1, K the place in the row plus 1), 1 <= K <= N.
int kc(int N, int K);

// N! for 0 <= N <= 12.
float fact(int N);

// Double factorial N!! = N (N-2) (N-4) ..., down to 2 or 1; 1 for N <= 1.
float ffact(int N);

// The expansion runs are laid out for l <= 3, one beyond the engine's
// orbitals, and q up to the largest principal quantum number.
inline constexpr int kExpansionMaxL = 3;
inline constexpr int kExpansionMaxQ = kMaxPrincipalQuantumNumber;

// Entries of the run for (l, b, q): one per (p, i, j).
constexpr int expansion_run_length(int l, int b, int q) {
  int count = 0;
  for (int p = 0; p <= (l - b) / 2; ++p) count += (q - l + 2 * p + 1) * (l - b - 2 * p + 1);
  return count;
}

// Entries of all the runs.
constexpr int expansion_entries() {
  int count = 0;
  for (int l = 0; l <= kExpansionMaxL; ++l)
    for (int b = l; b >= -l; --b)
      for (int q = l; q <= kExpansionMaxQ; ++q) count += expansion_run_length(l, b, q);
  return count;
}

// The runs for l = 0..3, b = l down to -l and q = l..6, one after another in
// that order in `coefficients`.  An immutable value: built once, then only
// read.
struct ExpansionRuns {
  // Index in `coefficients` of the first entry of the run for (l, b, q),
  // 0 <= l <= 3, -l <= b <= l, l <= q <= 6.
  int start(int l, int b, int q) const { return first[run_index(l, b, q)]; }

  // Place of the run for (l, b, q) in `first`.
  static constexpr std::size_t run_index(int l, int b, int q) {
    return static_cast<std::size_t>(q + (kExpansionMaxQ + 1) *
                                            ((l - b) + (2 * kExpansionMaxL + 1) * l));
  }

  std::array<int, (kExpansionMaxL + 1) * (2 * kExpansionMaxL + 1) * (kExpansionMaxQ + 1)> first{};
  std::array<int, expansion_entries()> coefficients{};
};

// Builds the runs from kc.
ExpansionRuns make_expansion_runs();

// The runs of the whole process, built on first use and only read afterwards
// (any number of threads may share them).
const ExpansionRuns& expansion_runs();

}  // namespace qorn
