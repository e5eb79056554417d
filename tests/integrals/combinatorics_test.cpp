#include "integrals/combinatorics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine_fixture.h"
#include "reference_integrals.h"

namespace qorn {
namespace {

using testing::engine_tables;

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

TEST(Combin, BlockHoldsTriangleRowsAndFactorials) {
  Combin combin{};
  fill_combin(combin);
  EXPECT_EQ(combin.IBINOM(1), 1);  // row 0
  EXPECT_EQ(combin.IBINOM(2), 1);  // row 1
  EXPECT_EQ(combin.IBINOM(3), 1);
  EXPECT_EQ(combin.IBINOM(5), 2);  // row 2, middle
  const int row10[] = {1, 10, 45, 120, 210, 252, 210, 120, 45, 10, 1};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(combin.IBINOM(56 + i), row10[i]) << 56 + i;
  for (int n = 0; n <= 10; ++n) EXPECT_EQ(combin.RFACT(n + 1), fact(n)) << n;
}

struct RunCase {
  int l, b, q, position;
  std::vector<int> run;  // the whole run, or its leading entries
};

TEST(Makedn, PositionsAndRuns) {
  const Kkik& t = engine_tables();
  const RunCase cases[] = {
      {0, 0, 0, 1, {1}},
      {0, 0, 3, 7, {1, 3, 3, 1}},
      {1, 1, 1, 29, {1}},
      {1, 0, 2, 52, {2, 2, 2, 2}},
      {1, -1, 2, 98, {1, 2, 1, 1, 2, 1, -1, -3, -3, -1}},
      {2, 2, 3, 189, {1, 1}},
      {2, 0, 3, 239, {6, 12, 6, 6, 12, 6, -2, -6, -6, -2}},
      {3, 0, 4, 686, {20, 60, 60, 20, 20, 60, 60, 20, -12, -12, -36, -36}},
      {3, -3, 6, 1246, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(l, b, q) = (" << c.l << ", " << c.b << ", " << c.q << ")");
    EXPECT_EQ(t.LPOS(c.l + 1, c.l - c.b + 1, c.q + 1), c.position);
    for (size_t i = 0; i < c.run.size(); ++i)
      EXPECT_EQ(t.LCOEF(c.position + static_cast<int>(i)), c.run[i]) << "entry " << i;
  }
}

TEST(Makedn, TableExtent) {
  const Kkik& t = engine_tables();
  // 78 runs; the last, (3, -3, 6), has 92 entries and ends at 1337.
  int runs = 0;
  for (int l = 0; l <= 3; ++l)
    for (int b = l; b >= -l; --b)
      for (int q = l; q <= 6; ++q) runs += t.LPOS(l + 1, l - b + 1, q + 1) > 0 ? 1 : 0;
  EXPECT_EQ(runs, 78);
  EXPECT_NE(t.LCOEF(1337), 0);
  int largest = 0;
  for (int i = 1; i <= 1337; ++i) largest = std::max(largest, std::abs(t.LCOEF(i)));
  EXPECT_EQ(largest, 360);
  for (int i = 1338; i <= kExpansionEntries; ++i) ASSERT_EQ(t.LCOEF(i), 0) << i;
}

// With R = 2, r = xi + eta and r cos(theta) = 1 + xi eta: each run, read as
// the coefficients of xi^(U-i+j) eta^(i+j), must reproduce
// r^(q-b) Pi(l, b; cos theta) with Pi built from its Rodrigues derivative.
TEST(Makedn, RunsExpandRadialTimesLegendreFactor) {
  const Kkik& t = engine_tables();
  const double points[][2] = {{1.0, 0.0}, {1.3, -0.7}, {2.5, 0.4}, {4.0, 0.95}, {1.7, -0.2}};
  for (int l = 0; l <= 3; ++l) {
    for (int b = l; b >= -l; --b) {
      for (int q = l; q <= 6; ++q) {
        for (const auto& pt : points) {
          const double xi = pt[0], eta = pt[1];
          int pos = t.LPOS(l + 1, l - b + 1, q + 1);
          double series = 0.0;
          for (int p = 0; p <= (l - b) / 2; ++p) {
            const int u = q - l + 2 * p, v = l - b - 2 * p;
            for (int i = 0; i <= u; ++i)
              for (int j = 0; j <= v; ++j)
                series += t.LCOEF(pos++) * std::pow(xi, u - i + j) * std::pow(eta, i + j);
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
