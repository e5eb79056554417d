#include "integrals/combinatorics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "reference_integrals.h"

namespace qorn {
namespace {

struct KcCase {
  int n, k, expected;
};

TEST(Kc, ValuesFromTableAndProductPath) {
  const KcCase cases[] = {
      {1, 1, 1},   {5, 3, 6},     {10, 5, 126}, {10, 1, 1},   {10, 10, 1},
      {11, 1, 1},  {11, 6, 252},  {11, 11, 1},  {12, 12, 1},  {12, 2, 11},
      {12, 11, 11}, {13, 7, 924}, {14, 4, 286},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kc(c.n, c.k), c.expected) << "kc(" << c.n << ", " << c.k << ")";
}

// Every stored row and the first rows of the product path obey Pascal's rule,
// so no entry of the packed table and no truncated quotient is off by one.
TEST(Kc, PascalRuleAcrossTableAndProductPath) {
  for (int n = 2; n <= 14; ++n) {
    EXPECT_EQ(kc(n, 1), 1) << n;
    EXPECT_EQ(kc(n, n), 1) << n;
    for (int k = 2; k < n; ++k)
      EXPECT_EQ(kc(n, k), kc(n - 1, k - 1) + kc(n - 1, k)) << "kc(" << n << ", " << k << ")";
  }
}

TEST(Factorials, SingleAndDoubleFactorials) {
  struct Case {
    int n;
    float fact_expected;
  };
  for (const Case c : {Case{0, 1.0f}, Case{1, 1.0f}, Case{5, 120.0f}, Case{10, 3628800.0f},
                       Case{11, 39916800.0f}, Case{12, 479001600.0f}})
    EXPECT_EQ(fact(c.n), c.fact_expected) << "fact(" << c.n << ")";

  struct DoubleCase {
    int n;
    float expected;
  };
  for (const DoubleCase c :
       {DoubleCase{-3, 1.0f}, DoubleCase{-1, 1.0f}, DoubleCase{0, 1.0f}, DoubleCase{1, 1.0f},
        DoubleCase{2, 2.0f}, DoubleCase{5, 15.0f}, DoubleCase{6, 48.0f}, DoubleCase{13, 135135.0f},
        DoubleCase{14, 645120.0f}})
    EXPECT_EQ(ffact(c.n), c.expected) << "ffact(" << c.n << ")";
}

struct RunCase {
  int l, b, q, position;
  std::vector<int> run;  // the whole run, or its leading entries
};

TEST(ExpansionRuns, PositionsAndRuns) {
  const ExpansionRuns& t = expansion_runs();
  const RunCase cases[] = {
      {0, 0, 0, 0, {1}},
      {0, 0, 3, 6, {1, 3, 3, 1}},
      {1, 1, 1, 28, {1}},
      {1, 0, 2, 51, {2, 2, 2, 2}},
      {1, -1, 2, 97, {1, 2, 1, 1, 2, 1, -1, -3, -3, -1}},
      {2, 2, 3, 188, {1, 1}},
      {2, 0, 3, 238, {6, 12, 6, 6, 12, 6, -2, -6, -6, -2}},
      {3, 0, 4, 685, {20, 60, 60, 20, 20, 60, 60, 20, -12, -12, -36, -36}},
      {3, -3, 6, 1245, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(l, b, q) = (" << c.l << ", " << c.b << ", " << c.q << ")");
    EXPECT_EQ(t.start(c.l, c.b, c.q), c.position);
    for (size_t i = 0; i < c.run.size(); ++i)
      EXPECT_EQ(t.coefficients[static_cast<size_t>(c.position) + i], c.run[i]) << "entry " << i;
  }
}

TEST(ExpansionRuns, RunsFollowEachOtherAndFillTheTable) {
  const ExpansionRuns& t = expansion_runs();
  // 78 runs back to back, l outer, then b down from l, then q; the last,
  // (3, -3, 6), has 92 entries and ends the 1337 of the table.
  int runs = 0;
  int next = 0;
  for (int l = 0; l <= 3; ++l)
    for (int b = l; b >= -l; --b)
      for (int q = l; q <= 6; ++q) {
        EXPECT_EQ(t.start(l, b, q), next) << l << " " << b << " " << q;
        next = t.start(l, b, q) + expansion_run_length(l, b, q);
        ++runs;
      }
  EXPECT_EQ(runs, 78);
  EXPECT_EQ(expansion_run_length(3, -3, 6), 92);
  EXPECT_EQ(next, 1337);
  ASSERT_EQ(t.coefficients.size(), 1337u);
  int largest = 0;
  for (int c : t.coefficients) largest = std::max(largest, std::abs(c));
  EXPECT_EQ(largest, 360);
  EXPECT_NE(t.coefficients.back(), 0);
  // A value: built again, the same table.
  const ExpansionRuns again = make_expansion_runs();
  EXPECT_EQ(again.first, t.first);
  EXPECT_EQ(again.coefficients, t.coefficients);
}

// With R = 2, r = xi + eta and r cos(theta) = 1 + xi eta: each run, read as
// the coefficients of xi^(U-i+j) eta^(i+j), must reproduce
// r^(q-b) Pi(l, b; cos theta) with Pi built from its Rodrigues derivative.
TEST(ExpansionRuns, RunsExpandRadialTimesLegendreFactor) {
  const ExpansionRuns& t = expansion_runs();
  const double points[][2] = {{1.0, 0.0}, {1.3, -0.7}, {2.5, 0.4}, {4.0, 0.95}, {1.7, -0.2}};
  for (int l = 0; l <= 3; ++l) {
    for (int b = l; b >= -l; --b) {
      for (int q = l; q <= 6; ++q) {
        for (const auto& pt : points) {
          const double xi = pt[0], eta = pt[1];
          size_t pos = static_cast<size_t>(t.start(l, b, q));
          double series = 0.0;
          for (int p = 0; p <= (l - b) / 2; ++p) {
            const int u = q - l + 2 * p, v = l - b - 2 * p;
            for (int i = 0; i <= u; ++i)
              for (int j = 0; j <= v; ++j)
                series += t.coefficients[pos++] * std::pow(xi, u - i + j) * std::pow(eta, i + j);
          }
          const double r = xi + eta;
          const double expected =
              std::pow(r, q - b) * testing::pi_polynomial(l, b, (1.0 + xi * eta) / r);
          EXPECT_NEAR(series, expected, 1e-9 * std::max(1.0, std::fabs(expected)))
              << "(l, b, q) = (" << l << ", " << b << ", " << q << ") at xi " << xi
              << " eta " << eta;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qorn
