#include "integrals/local_overlap.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "integrals/local_overlap_tables.h"

#include "engine_fixture.h"
#include "reference_integrals.h"

namespace qorn {
namespace {

using testing::engine_tables;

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
    const float s = overs(engine_tables(), c.nA, c.lA, c.m, c.zA, c.nB, c.lB, c.m, c.zB, c.R, 1);
    EXPECT_NEAR(s, c.expected, 3e-6) << c.what;
  }
}

TEST(Overs, OneSOneSFollowsClosedForm) {
  // Equal exponents: S = exp(-rho) (1 + rho + rho^2 / 3), rho = zeta R.
  for (float zeta : {0.7f, 1.0f, 1.6f}) {
    for (float R : {0.3f, 1.0f, 2.0f, 4.5f, 9.0f}) {
      const double rho = static_cast<double>(zeta) * static_cast<double>(R);
      const double expected = std::exp(-rho) * (1.0 + rho + rho * rho / 3.0);
      EXPECT_NEAR(overs(engine_tables(), 1, 0, 0, zeta, 1, 0, 0, zeta, R, 1), expected, 2e-6)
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
              const float s = overs(engine_tables(), nA, lA, m, g.zA, nB, lB, m, g.zB, g.R, 1);
              // Single precision loses about 1e-6 to cancellation in the sum.
              EXPECT_NEAR(s, expected, 2e-6 + 1e-5 * std::fabs(expected))
                  << nA << "," << lA << " (" << g.zA << ") with " << nB << "," << lB << " ("
                  << g.zB << "), m " << m << ", R " << g.R;
            }
}

TEST(Overs, DifferentMGivesZeroWithoutTouchingTables) {
  Kkik& t = engine_tables();
  overs(t, 2, 1, 0, 1.5f, 2, 1, 0, 1.1f, 2.5f, 1);
  const Kkik before = t;
  EXPECT_EQ(overs(t, 3, 2, 1, 1.7f, 3, 2, 2, 1.4f, 2.2f, 1), 0.0f);
  EXPECT_EQ(overs(t, 2, 1, -1, 1.5f, 2, 1, 1, 1.1f, 2.5f, 2), 0.0f);
  EXPECT_EQ(t.KSTART.v, before.KSTART.v);
  EXPECT_EQ(t.KCOEF.v, before.KCOEF.v);
}

TEST(Amaker, TwoPSigmaTable) {
  // G = 4 (xi^2 - eta^2)(1 - xi^2 eta^2) for 2p-2p, m = 0 (NT = 5).
  Kkik& t = engine_tables();
  amaker(t, 2, 2, 1, 1, 0, 1);
  EXPECT_EQ(t.KSTART(1), 0);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      int expected = 0;
      if (x == 2 && y == 0) expected = 4;
      if (x == 0 && y == 2) expected = -4;
      if (x == 4 && y == 2) expected = -4;
      if (x == 2 && y == 4) expected = 4;
      EXPECT_EQ(t.KCOEF(1 + x + y * 5), expected) << "xi^" << x << " eta^" << y;
    }
  }
}

TEST(CacheSlots, BuildReuseAndInvalidate) {
  Kkik& t = engine_tables();
  // Slot 1 with NT = 3: every later slot starts right behind it.
  const float one_s = overs(t, 1, 0, 0, 1.2f, 1, 0, 0, 1.0f, 2.0f, 1);
  for (int k = 2; k <= kProductSlots; ++k) EXPECT_EQ(t.KSTART(k), 9) << k;
  EXPECT_EQ(overs(t, 1, 0, 0, 1.2f, 1, 0, 0, 1.0f, 2.0f, -1), one_s);
  // Reuse serves other exponents and distances of the same pair.
  EXPECT_EQ(overs(t, 1, 0, 0, 1.0f, 1, 0, 0, 1.0f, 2.0f, -1),
            overs(t, 1, 0, 0, 1.0f, 1, 0, 0, 1.0f, 2.0f, 1));

  // Slots side by side: slot 2 after slot 1, both reusable.
  const float p_pi = overs(t, 2, 1, 1, 1.5f, 2, 1, 1, 1.1f, 2.5f, 1);       // NT = 5
  const float d_delta = overs(t, 3, 2, 2, 1.7f, 3, 2, 2, 1.4f, 2.2f, 2);    // NT = 7
  EXPECT_EQ(t.KSTART(2), 25);
  for (int k = 3; k <= kProductSlots; ++k) EXPECT_EQ(t.KSTART(k), 25 + 49) << k;
  EXPECT_EQ(overs(t, 2, 1, 1, 1.5f, 2, 1, 1, 1.1f, 2.5f, -1), p_pi);
  EXPECT_EQ(overs(t, 3, 2, 2, 1.7f, 3, 2, 2, 1.4f, 2.2f, -2), d_delta);

  // Rebuilding slot 1 with a larger table moves slot 2 behind it: the old
  // slot 2 table is no longer where slot 2 points.
  overs(t, 3, 2, 0, 1.7f, 3, 2, 0, 1.4f, 2.2f, 1);  // NT = 7
  EXPECT_EQ(t.KSTART(2), 49);
  EXPECT_EQ(overs(t, 3, 2, 2, 1.7f, 3, 2, 2, 1.4f, 2.2f, 2), d_delta);
}

// All components of a pair from one evaluation of the auxiliary integrals
// and the tables built once: overs' values to the bit, for every pair of
// shells, every common m, both methods of the B integrals (beta = 7 and 8
// take the closed form for the smaller shells) and the one-centre limit.
TEST(LocalOverlaps, SameBitsAsOversForEveryShellPair) {
  const LocalOverlapTables tables(engine_tables());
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
              const float s = overs(engine_tables(), nA, lA, m, g.zA, nB, lB, m, g.zB, g.R, 1);
              EXPECT_EQ(std::bit_cast<std::uint32_t>(w[m]), std::bit_cast<std::uint32_t>(s))
                  << nA << "," << lA << " (" << g.zA << ") with " << nB << "," << lB << " ("
                  << g.zB << "), m " << m << ", R " << g.R;
            }
          }
}

}  // namespace
}  // namespace qorn
