/*
 * Supplies small-integer combinatorics from compile-time tables where they reach and from integer
 * or float products beyond. The run builder walks l, b and q, noting where each run starts before
 * appending its coefficients, all formed by kc. Its largest row argument is 10 (l = 3, b = -3, q =
 * 6, p = 3), so it needs only the stored binomials.
 */
#include "integrals/combinatorics.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace qorn {
namespace {

constexpr int kBinomialRowsStored = 11;  // rows 0..10
constexpr int kBinomialEntries = kBinomialRowsStored * (kBinomialRowsStored + 1) / 2;
constexpr int kFactorialEntries = 11;    // 0! .. 10!

// Rows 0..10 of Pascal's triangle, row after row.
constexpr std::array<int, kBinomialEntries> kBinomials = [] {
  std::array<int, kBinomialEntries> t{};
  std::size_t at = 0;
  for (int r = 0; r < kBinomialRowsStored; ++r) {
    int c = 1;
    for (int k = 0; k <= r; ++k) {
      t[at++] = c;
      // The division is exact, as c * (r - k) equals (k + 1) times the next entry: row 4 runs 1,
      // 4, 4*3/2 = 6.
      c = c * (r - k) / (k + 1);
    }
  }
  return t;
}();

// 0! .. 10!.
constexpr std::array<float, kFactorialEntries> kFactorials = {
    1.0f, 1.0f, 2.0f, 6.0f, 24.0f, 120.0f, 720.0f, 5040.0f, 40320.0f, 362880.0f, 3628800.0f};

}  // namespace

int kc(int N, int K) {
  assert(K >= 1 && K <= N);
  // N(N-1)/2 entries precede row N-1: kc(5, 3) reads index 10 + 2, which is C(4, 2) = 6.
  if (N <= 10) return kBinomials[static_cast<std::size_t>(N * (N - 1) / 2 + K - 1)];
  // Beyond the stored rows: C(N-1, j) = (N-j)(N-j+1)...(N-1) / j! with j the
  // smaller of the two complementary places, the product in 32-bit integers
  // and the division in single precision, truncated.
  int j = K - 1;
  if (j > N - K) j = N - K;
  if (j < 1) return 1;
  assert(j < kFactorialEntries);
  int product = 1;
  for (int f = N - j; f <= N - 1; ++f) product *= f;
  return static_cast<int>(static_cast<float>(product) / kFactorials[static_cast<std::size_t>(j)]);
}

float fact(int N) {
  // 12! = 479001600 still fits a 32-bit int; 13! would overflow the product.
  assert(N >= 0 && N <= 12);
  if (N < kFactorialEntries) return kFactorials[static_cast<std::size_t>(N)];
  int product = 1;
  for (int f = 1; f <= N; ++f) product *= f;
  return static_cast<float>(product);
}

float ffact(int N) {
  if (N <= 1) return 1.0f;
  float product = 1.0f;
  for (int f = (N % 2 == 0) ? 2 : 1; f <= N; f += 2) product = product * static_cast<float>(f);
  return product;
}

ExpansionRuns make_expansion_runs() {
  ExpansionRuns runs;
  std::size_t at = 0;
  for (int l = 0; l <= kExpansionMaxL; ++l) {
    for (int b = l; b >= -l; --b) {
      for (int q = l; q <= kExpansionMaxQ; ++q) {
        runs.first[ExpansionRuns::run_index(l, b, q)] = static_cast<int>(at);
        // This bound keeps v >= 0 and l + b <= 2l - 2p, as kc's precondition requires. For l = 1,
        // b = -1, q = 1 the run is 1, 2, 1, -1, -2, -1.
        for (int p = 0; p <= (l - b) / 2; ++p) {
          const int u = q - l + 2 * p;
          const int v = l - b - 2 * p;
          const int sign = (p % 2 == 0) ? 1 : -1;
          const int w = sign * kc(2 * l - 2 * p + 1, l + b + 1) * kc(l + 1, p + 1);
          for (int i = 0; i <= u; ++i)
            for (int j = 0; j <= v; ++j) runs.coefficients[at++] = w * kc(u + 1, i + 1) * kc(v + 1, j + 1);
        }
      }
    }
  }
  // The array is sized by expansion_run_length, so these loop bounds must change together with it.
  assert(at == runs.coefficients.size());
  return runs;
}

const ExpansionRuns& expansion_runs() {
  static const ExpansionRuns runs = make_expansion_runs();
  return runs;
}

}  // namespace qorn
