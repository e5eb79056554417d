#include "integrals/auxiliary.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <vector>

#include "reference_integrals.h"

namespace qorn {
namespace {

using Orders = std::array<float, kMaxAuxiliaryOrders>;

struct AuxCase {
  float argument;
  int np;  // famake only
  int n;
  std::vector<double> expected;
  double tolerance;
};

TEST(Famake, ListedValues) {
  const AuxCase cases[] = {
      {0.0f, 5, 5, {0.0, 0.0, 0.0, 0.0, 24.0}, 0.0},
      {-0.5f, 3, 3, {0.0, 0.0, 2.0}, 0.0},  // alpha below 1e-5: the alpha -> 0 limits
      {1.0f, 1, 3, {0.367879, 0.735759, 1.839397}, 2e-6},
  };
  for (const auto& c : cases) {
    Orders a{};
    ASSERT_TRUE(famake(c.argument, c.np, c.n, a)) << "alpha " << c.argument;
    for (int k = 0; k < c.n; ++k)
      EXPECT_NEAR(a[static_cast<size_t>(k)], c.expected[static_cast<size_t>(k)], c.tolerance)
          << "alpha " << c.argument << " order " << k;
  }
}

TEST(Famake, UndefinedSmallAlphaLimitIsRefusedAndLeavesVectorAlone) {
  Orders a;
  a.fill(7.0f);
  EXPECT_FALSE(famake(0.0f, 3, 5, a));
  for (float v : a) EXPECT_EQ(v, 7.0f);
  // The highest order the limit defines is still served.
  EXPECT_TRUE(famake(0.0f, 3, 4, a));
  EXPECT_EQ(a[3], 6.0f);
}

// alpha^NT A_k(alpha) over the orders and arguments the overlaps use.
TEST(Famake, AgreesWithClosedFormOverWorkingRange) {
  for (int nt = 3; nt <= 13; nt += 2) {
    for (float alpha : {0.05f, 0.4f, 1.0f, 2.5f, 7.0f, 15.0f, 30.0f}) {
      Orders a{};
      ASSERT_TRUE(famake(alpha, nt, nt, a));
      for (int k = 0; k < nt; ++k) {
        const double expected = std::pow(static_cast<double>(alpha), nt) * testing::aux_a(static_cast<double>(alpha), k);
        EXPECT_NEAR(a[static_cast<size_t>(k)], expected, 2e-6 * std::fabs(expected) + 1e-30)
            << "NT " << nt << " alpha " << alpha << " order " << k;
      }
    }
  }
}

TEST(Fbmake, ListedValues) {
  const AuxCase cases[] = {
      {0.0f, kBesselSeries, 4, {2.0, 0.0, 0.666667, 0.0}, 1e-6},
      {3e-6f, kBesselSeries, 4, {2.0, 0.0, 0.666667, 0.0}, 1e-6},
      {0.5f, kBesselSeries, 5, {2.08438, -0.341741, 0.717416, -0.206011, 0.436297}, 3e-6},
      {-2.0f, kBesselSeries, 5, {3.62686, 1.94877, 1.67810, 1.24505, 1.13675}, 3e-5},
      {6.0f, kClosedForm, 5, {67.2377, -56.0323, 48.5603, -42.9584, 38.5988}, 3e-4},
      {-2.0f, kClosedForm, 5, {3.62686, 1.94877, 1.67810, 1.24505, 1.13675}, 3e-5},
      // The closed form subtracts nearly equal exponential sums at small |beta|
      // and keeps fewer digits there, which is why the series serves below |beta| = N-1.
      {0.5f, kClosedForm, 5, {2.08438, -0.341741, 0.717416, -0.206011, 0.436297}, 3e-5},
  };
  for (const auto& c : cases) {
    Orders b{};
    fbmake(c.argument, c.n, b, c.np);
    for (int k = 0; k < c.n; ++k)
      EXPECT_NEAR(b[static_cast<size_t>(k)], c.expected[static_cast<size_t>(k)], c.tolerance)
          << "beta " << c.argument << " method " << c.np << " order " << k;
  }
}

TEST(Fbmake, EvenOrdersEvenAndOddOrdersOddInBeta) {
  for (int method : {kBesselSeries, kClosedForm}) {
    for (float beta : {0.5f, 3.0f, 11.0f}) {
      if (method == kBesselSeries && beta > 10.0f) continue;
      Orders plus{}, minus{};
      fbmake(beta, 9, plus, method);
      fbmake(-beta, 9, minus, method);
      for (size_t k = 0; k < 9; ++k) {
        const float sign = (k % 2 == 0) ? 1.0f : -1.0f;
        EXPECT_EQ(minus[k], sign * plus[k]) << "method " << method << " beta " << beta << " order " << k;
      }
    }
  }
}

// Each method on the side of |beta| = N-1 where the overlaps use it, over
// every vector length they ask for, against the Taylor series in double.
TEST(Fbmake, AgreesWithTaylorSeriesWhereEachMethodServes) {
  for (int n = 3; n <= 13; n += 2) {
    for (float beta : {0.001f, 0.3f, 1.0f, 2.5f, 4.0f, 6.5f, 9.0f, 12.0f, 15.0f}) {
      for (float sign : {1.0f, -1.0f}) {
        const float x = sign * beta;
        const int method = static_cast<float>(n - 1) > beta ? kBesselSeries : kClosedForm;
        Orders b{};
        fbmake(x, n, b, method);
        for (int k = 0; k < n; ++k) {
          const double expected = testing::aux_b(static_cast<double>(x), k);
          // B_k of odd k vanishes at beta = 0; measure against the size of B_0 there.
          const double scale = std::max(std::fabs(expected), 1e-3 * testing::aux_b(static_cast<double>(x), 0));
          EXPECT_NEAR(b[static_cast<size_t>(k)], expected, 2e-5 * scale)
              << "N " << n << " beta " << x << " method " << method << " order " << k;
        }
      }
    }
  }
}

// The scaled integrals against the closed form of A and the Taylor series
// of B in double, each with its factor e^+-|beta| applied in double: where
// the plain ones overflow (|beta| up to 200) and where they do not; values
// below the normal float range (1.2e-38) underflow to 0 or a subnormal.
TEST(ScaledAuxiliary, AgreeWithTheReferencesTimesTheirFactors) {
  for (int n : {3, 7, 13})
    for (float beta : {3.0f, 20.0f, 90.0f, 200.0f})
      for (float sign : {1.0f, -1.0f}) {
        const float x = sign * beta;
        const float alpha = 1.6f * beta;
        const int method = static_cast<float>(n - 1) > beta ? kBesselSeries : kClosedForm;
        Orders a{}, b{};
        famake_scaled(alpha, beta, n, n, a);
        fbmake_scaled(x, n, b, method);
        for (int k = 0; k < n; ++k) {
          const double xa = static_cast<double>(alpha), xb = static_cast<double>(beta);
          const double expected_a = std::exp(n * std::log(xa) + xb) * testing::aux_a(xa, k);
          const double expected_b = testing::aux_b(static_cast<double>(x), k) * std::exp(-xb);
          EXPECT_NEAR(a[size_t(k)], expected_a, 1e-5 * expected_a + 1e-36) << "n " << n << " beta " << x << " order " << k;
          EXPECT_NEAR(b[size_t(k)], expected_b, 1e-5 * std::fabs(expected_b) + 1e-7)
              << "n " << n << " beta " << x << " order " << k;
        }
      }
}

// The series with its factors from the table is the same arithmetic: the
// same bits for every order the engine asks for, both methods, both signs
// of beta and the limit at 0.
TEST(Fbmake, TabulatedSeriesFactorsGiveTheSameBits) {
  const BesselSeriesFactors factors;
  for (int n = 2; n <= kSeriesOrders; ++n) {
    for (float beta : {0.0f, 3e-6f, 0.001f, 0.3f, 1.0f, 2.5f, 6.5f, 11.9f, 12.0f, 15.0f}) {
      for (float x : {beta, -beta}) {
        for (int method : {kBesselSeries, kClosedForm}) {
          if (method == kClosedForm && x == 0.0f) continue;  // not defined there
          Orders computed{}, tabulated{};
          fbmake(x, n, computed, method);
          fbmake(x, n, tabulated, method, factors);
          for (int k = 0; k < n; ++k) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(tabulated[static_cast<size_t>(k)]),
                      std::bit_cast<std::uint32_t>(computed[static_cast<size_t>(k)]))
                << "N " << n << " beta " << x << " method " << method << " order " << k;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace qorn
