#include "integrals/local_overlap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "integrals/auxiliary.h"
#include "integrals/local_overlap_tables.h"

#include "reference_integrals.h"

namespace qorn {
namespace {

struct OversCase {
  const char* what;
  int nA, lA;
  float zA;
  int nB, lB;
  float zB;
  int m;
  float R;
  double expected;
};

TEST(Overs, ListedValues) {
  const OversCase cases[] = {
      {"1s 1s", 1, 0, 1.0f, 1, 0, 1.0f, 0, 2.0f, 0.586453},
      {"2p 2p sigma", 2, 1, 1.5f, 2, 1, 1.1f, 0, 2.5f, 0.193638},
      {"2p 2p pi", 2, 1, 1.5f, 2, 1, 1.1f, 1, 2.5f, 0.402213},
      {"2p 1s sigma", 2, 1, 1.5f, 1, 0, 1.0f, 0, 2.2f, 0.482286},
      {"3d 3d delta", 3, 2, 1.7f, 3, 2, 1.4f, 2, 2.2f, 0.465673},
      {"1s 1s one centre", 1, 0, 1.2f, 1, 0, 1.0f, 0, 0.0f, 0.987629},
      {"2p 2p one centre", 2, 1, 1.5f, 2, 1, 1.1f, 0, 0.0f, -0.941875},
      {"3d 3d one centre", 3, 2, 1.7f, 3, 2, 1.4f, 0, 0.0f, 0.967604},
      {"2p 2p pi, m = -1", 2, 1, 1.5f, 2, 1, 1.1f, -1, 2.5f, 0.402213},
      {"3d 3d delta, m = -2", 3, 2, 1.7f, 3, 2, 1.4f, -2, 2.2f, 0.465673},
  };
  for (const auto& c : cases) {
    const float s = overs(expansion_runs(), c.nA, c.lA, c.m, c.zA, c.nB, c.lB, c.m, c.zB, c.R);
    EXPECT_NEAR(s, c.expected, 3e-6) << c.what;
  }
}

TEST(Overs, OneSOneSFollowsClosedForm) {
  // Equal exponents: S = exp(-rho) (1 + rho + rho^2 / 3), rho = zeta R.
  for (float zeta : {0.7f, 1.0f, 1.6f}) {
    for (float R : {0.3f, 1.0f, 2.0f, 4.5f, 9.0f}) {
      const double rho = static_cast<double>(zeta) * static_cast<double>(R);
      const double expected = std::exp(-rho) * (1.0 + rho + rho * rho / 3.0);
      EXPECT_NEAR(overs(expansion_runs(), 1, 0, 0, zeta, 1, 0, 0, zeta, R), expected, 2e-6)
          << "zeta " << zeta << " R " << R;
    }
  }
}

// Every pair of shells the engine serves (n <= 6, l <= 2), every common |m|,
// against quadrature in double.
TEST(Overs, AgreesWithQuadratureForAllShellPairs) {
  struct Geometry {
    float zA, zB, R;
  };
  const Geometry geometries[] = {
      {1.3f, 0.9f, 2.4f}, {1.8f, 1.8f, 4.0f}, {0.8f, 2.2f, 1.2f}, {2.5f, 1.0f, 0.5f}, {1.1f, 1.0f, 8.0f}};
  for (int lA = 0; lA <= 2; ++lA)
    for (int nA = lA + 1; nA <= 6; ++nA)
      for (int lB = 0; lB <= 2; ++lB)
        for (int nB = lB + 1; nB <= 6; ++nB)
          for (int m = 0; m <= std::min(lA, lB); ++m)
            for (const auto& g : geometries) {
              const double expected = testing::local_overlap_by_quadrature(
                  nA, lA, static_cast<double>(g.zA), nB, lB, static_cast<double>(g.zB), m,
                  static_cast<double>(g.R));
              const float s = overs(expansion_runs(), nA, lA, m, g.zA, nB, lB, m, g.zB, g.R);
              // Single precision loses about 1e-6 to cancellation in the sum.
              EXPECT_NEAR(s, expected, 2e-6 + 1e-5 * std::fabs(expected))
                  << nA << "," << lA << " (" << g.zA << ") with " << nB << "," << lB << " ("
                  << g.zB << "), m " << m << ", R " << g.R;
            }
}

// A d shell of a metal (zeta 3 to 6.5 1/bohr) beside the s or p shell of a
// lighter atom, 15 to 80 Å apart: e^|beta| (times a power of beta) passes
// the float range there while e^-alpha underflows, and the plain auxiliary
// integrals multiply to inf or NaN (`overflows`; the others, just inside
// the range, keep their plain values).  The overlap itself is finite:
// against quadrature in double (eta in panels that follow exp(-beta eta)),
// to 5 % or 1e-20, the single-precision sum losing the rest to cancellation
// between its terms (3 % measured for the diffuse 4s); an overlap below
// 1e-20 couples nothing (t ~ 10 eV S).
TEST(Overs, FarApartWithExponentsFarApartAgreesWithQuadrature) {
  struct Case {
    int nA, lA;
    float zA;
    int nB, lB;
    float zB;
    float R;  // bohr
    bool overflows;
  };
  const Case cases[] = {
      {3, 2, 6.0f, 1, 0, 1.3f, 28.0f, false},    {3, 2, 6.0f, 1, 0, 1.3f, 40.0f, true},
      {3, 2, 5.35f, 2, 1, 1.625f, 35.0f, false}, {3, 2, 5.35f, 2, 1, 1.625f, 45.0f, true},
      {4, 2, 4.0f, 2, 1, 1.625f, 55.0f, true},   {5, 2, 6.0f, 2, 1, 1.625f, 50.0f, true},
      {5, 2, 3.2f, 1, 0, 0.9f, 80.0f, true},     {3, 2, 6.0f, 3, 1, 1.8f, 45.0f, true},
      {4, 0, 3.5f, 2, 0, 1.0f, 60.0f, true},     {3, 2, 6.0f, 4, 0, 0.87f, 30.0f, true},
      {3, 2, 6.5f, 1, 0, 1.3f, 150.0f, true},
  };
  for (const Case& c : cases) {
    const int nt = c.nA + c.nB + 1;
    std::array<float, kMaxAuxiliaryOrders> a{}, b{};
    ASSERT_TRUE(famake((0.5f * c.R) * (c.zA + c.zB), nt, nt, a));
    fbmake((c.zA - c.zB) * (c.R * 0.5f), nt, b, kClosedForm);
    bool plain_finite = true;
    for (int k = 0; k < nt; ++k)
      for (int j = 0; j < nt; ++j) plain_finite = plain_finite && std::isfinite(a[size_t(k)] * b[size_t(j)]);
    EXPECT_EQ(!plain_finite, c.overflows) << c.nA << c.lA << " " << c.nB << c.lB << " R " << c.R;
    for (int m = 0; m <= std::min(c.lA, c.lB); ++m) {
      const double expected = testing::local_overlap_by_quadrature(
          c.nA, c.lA, static_cast<double>(c.zA), c.nB, c.lB, static_cast<double>(c.zB), m,
          static_cast<double>(c.R), 200);
      const float s = overs(expansion_runs(), c.nA, c.lA, m, c.zA, c.nB, c.lB, m, c.zB, c.R);
      ASSERT_TRUE(std::isfinite(s)) << c.nA << c.lA << " " << c.nB << c.lB << " R " << c.R;
      EXPECT_NEAR(s, expected, 5e-2 * std::fabs(expected) + 1e-20)
          << c.nA << "," << c.lA << " (" << c.zA << ") with " << c.nB << "," << c.lB << " (" << c.zB << "), m "
          << m << ", R " << c.R;
    }
  }
}

TEST(Overs, DifferentMGivesZero) {
  EXPECT_EQ(overs(expansion_runs(), 3, 2, 1, 1.7f, 3, 2, 2, 1.4f, 2.2f), 0.0f);
  EXPECT_EQ(overs(expansion_runs(), 2, 1, -1, 1.5f, 2, 1, 1, 1.1f, 2.5f), 0.0f);
}

TEST(ProductTable, TwoPSigma) {
  // G = 4 (xi^2 - eta^2)(1 - xi^2 eta^2) for 2p-2p, m = 0 (NT = 5).
  std::array<int, kLargestProductTable> table;
  table.fill(99);  // every entry of the table is written
  fill_product_table(expansion_runs(), 2, 2, 1, 1, 0, table);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      int expected = 0;
      if (x == 2 && y == 0) expected = 4;
      if (x == 0 && y == 2) expected = -4;
      if (x == 4 && y == 2) expected = -4;
      if (x == 2 && y == 4) expected = 4;
      EXPECT_EQ(table[static_cast<std::size_t>(x + y * 5)], expected) << "xi^" << x << " eta^" << y;
    }
  }
}

// overs keeps nothing between calls: a value does not depend on what was
// evaluated before it, whatever the sizes of the tables in between.
TEST(Overs, ValueDoesNotDependOnEarlierCalls) {
  const ExpansionRuns& runs = expansion_runs();
  const float one_s = overs(runs, 1, 0, 0, 1.2f, 1, 0, 0, 1.0f, 2.0f);          // NT = 3
  const float d_delta = overs(runs, 3, 2, 2, 1.7f, 3, 2, 2, 1.4f, 2.2f);        // NT = 7
  const float p_pi = overs(runs, 2, 1, 1, 1.5f, 2, 1, 1, 1.1f, 2.5f);           // NT = 5
  const float d_sigma = overs(runs, 3, 2, 0, 1.7f, 3, 2, 0, 1.4f, 2.2f);        // NT = 7
  EXPECT_EQ(std::bit_cast<std::uint32_t>(overs(runs, 2, 1, 1, 1.5f, 2, 1, 1, 1.1f, 2.5f)),
            std::bit_cast<std::uint32_t>(p_pi));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(overs(runs, 1, 0, 0, 1.2f, 1, 0, 0, 1.0f, 2.0f)),
            std::bit_cast<std::uint32_t>(one_s));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(overs(runs, 3, 2, 2, 1.7f, 3, 2, 2, 1.4f, 2.2f)),
            std::bit_cast<std::uint32_t>(d_delta));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(overs(runs, 3, 2, 0, 1.7f, 3, 2, 0, 1.4f, 2.2f)),
            std::bit_cast<std::uint32_t>(d_sigma));
  // Runs built afresh give the same values as the shared ones.
  const ExpansionRuns fresh = make_expansion_runs();
  EXPECT_EQ(std::bit_cast<std::uint32_t>(overs(fresh, 3, 2, 2, 1.7f, 3, 2, 2, 1.4f, 2.2f)),
            std::bit_cast<std::uint32_t>(d_delta));
}

// All components of a pair from one evaluation of the auxiliary integrals
// and the tables built once: overs' values to the bit, for every pair of
// shells, every common m, both methods of the B integrals (beta = 7 and 8
// take the closed form for the smaller shells) and the one-centre limit.
TEST(LocalOverlaps, SameBitsAsOversForEveryShellPair) {
  const LocalOverlapTables tables(expansion_runs());
  struct Geometry {
    float zA, zB, R;
  };
  const Geometry geometries[] = {{1.3f, 0.9f, 2.4f}, {1.8f, 1.8f, 4.0f}, {0.8f, 2.2f, 1.2f},
                                 {2.5f, 1.1f, 10.0f}, {2.2f, 0.6f, 10.0f}, {1.7f, 1.4f, 0.0f}};
  for (int lA = 0; lA <= 2; ++lA)
    for (int nA = lA + 1; nA <= 6; ++nA)
      for (int lB = 0; lB <= 2; ++lB)
        for (int nB = lB + 1; nB <= 6; ++nB)
          for (const auto& g : geometries) {
            const int mmax = std::min(lA, lB);
            float w[3] = {};
            local_overlaps(tables, nA, lA, g.zA, nB, lB, g.zB, g.R, mmax, w);
            for (int m = 0; m <= mmax; ++m) {
              const float s = overs(expansion_runs(), nA, lA, m, g.zA, nB, lB, m, g.zB, g.R);
              EXPECT_EQ(std::bit_cast<std::uint32_t>(w[m]), std::bit_cast<std::uint32_t>(s))
                  << nA << "," << lA << " (" << g.zA << ") with " << nB << "," << lB << " ("
                  << g.zB << "), m " << m << ", R " << g.R;
            }
          }
}

}  // namespace
}  // namespace qorn
