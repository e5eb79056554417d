// Physical properties of the crystal-frame overlap over grids of orbitals,
// exponents, distances and directions.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "integrals/orientation.h"

namespace qorn {
namespace {

struct Direction {
  float L, M, N;
  Direction reversed() const { return {-L, -M, -N}; }
};

float overlap(const SlaterOrbital& a, const SlaterOrbital& b, Direction d, float R) {
  const OrbitalOverlap s = dover(expansion_runs(), a, b, d.L, d.M, d.N, R);
  EXPECT_FALSE(s.rejection.has_value());
  return s.rejection ? NAN : s.s;
}

// Random unit vectors, with the two poles and the axes mixed in.
std::vector<Direction> directions(int count) {
  std::vector<Direction> out = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f},
                                {0.0f, 1.0f, 0.0f}, {0.001f, 0.0f, -0.9999995f}};
  std::mt19937 rng(20240611u);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  while (static_cast<int>(out.size()) < count) {
    const float x = normal(rng), y = normal(rng), z = normal(rng);
    const float r = std::sqrt(x * x + y * y + z * z);
    out.push_back({x / r, y / r, z / r});
  }
  return out;
}

struct Shell {
  int n, l;
  float zeta;
};

// One shell per kind the engine serves, with assorted exponents.
const Shell kShells[] = {{1, 0, 1.2f}, {2, 0, 1.6f}, {2, 1, 1.5f}, {3, 1, 1.1f},
                         {3, 2, 1.7f}, {4, 2, 1.3f}, {5, 1, 1.9f}, {6, 2, 2.2f}};

TEST(DoverProperties, ExchangingOrbitalsAndReversingDirectionKeepsOverlap) {
  const auto dirs = directions(12);
  for (const Shell& sa : kShells)
    for (const Shell& sb : kShells)
      for (int ma = -sa.l; ma <= sa.l; ++ma)
        for (int mb = -sb.l; mb <= sb.l; ++mb)
          for (const Direction d : dirs)
            for (const float R : {1.0f, 3.7f}) {
              const SlaterOrbital a{sa.n, sa.l, ma, sa.zeta}, b{sb.n, sb.l, mb, sb.zeta};
              EXPECT_NEAR(overlap(a, b, d, R), overlap(b, a, d.reversed(), R), 2e-6)
                  << a.n << a.l << a.m << " " << b.n << b.l << b.m << " R " << R << " ("
                  << d.L << ", " << d.M << ", " << d.N << ")";
            }
}

// Summed over the members of both shells, the squared overlaps
// (sigma^2 + 2 pi^2 + 2 delta^2 where present) do not depend on direction;
// for a p or d shell with an s orbital this is the sum over m alone.
TEST(DoverProperties, ShellSumOfSquaresIsRotationInvariant) {
  const auto dirs = directions(40);
  for (const Shell& sa : kShells) {
    for (const Shell& sb : kShells) {
      auto shell_sum = [&](Direction d) {
        double sum = 0.0;
        for (int ma = -sa.l; ma <= sa.l; ++ma)
          for (int mb = -sb.l; mb <= sb.l; ++mb) {
            const double s = static_cast<double>(
                overlap({sa.n, sa.l, ma, sa.zeta}, {sb.n, sb.l, mb, sb.zeta}, d, 2.6f));
            sum += s * s;
          }
        return sum;
      };
      const double along_z = shell_sum(dirs[0]);
      for (const Direction d : dirs)
        EXPECT_NEAR(shell_sum(d), along_z, 4e-6 * std::max(1.0, along_z))
            << sa.n << sa.l << " " << sb.n << sb.l << " (" << d.L << ", " << d.M << ", " << d.N << ")";
    }
  }
}

// As the centres close in, orbitals of the same n tend to the one-centre
// values: the radial overlap for equal l and m, zero otherwise.
TEST(DoverProperties, ShortDistancesApproachOneCentreValues) {
  const auto dirs = directions(8);
  for (const Shell& sa : kShells)
    for (const Shell& sb : kShells) {
      if (sa.n != sb.n) continue;
      for (int ma = -sa.l; ma <= sa.l; ++ma)
        for (int mb = -sb.l; mb <= sb.l; ++mb) {
          const SlaterOrbital a{sa.n, sa.l, ma, sa.zeta}, b{sb.n, sb.l, mb, 0.8f * sb.zeta};
          const float one_centre = overlap(a, b, dirs[0], 0.0f);
          for (const Direction d : dirs)
            EXPECT_NEAR(overlap(a, b, d, 1e-3f), one_centre, 2e-3)
                << a.n << a.l << a.m << " " << b.n << b.l << b.m << " (" << d.L << ", " << d.M
                << ", " << d.N << ")";
        }
    }
}

TEST(DoverProperties, OverlapsVanishFarApart) {
  const auto dirs = directions(6);
  for (const Shell& sa : kShells)
    for (const Shell& sb : kShells)
      for (int ma = -sa.l; ma <= sa.l; ++ma)
        for (int mb = -sb.l; mb <= sb.l; ++mb)
          for (const Direction d : dirs) {
            const SlaterOrbital a{sa.n, sa.l, ma, sa.zeta}, b{sb.n, sb.l, mb, sb.zeta};
            EXPECT_LT(std::fabs(overlap(a, b, d, 40.0f)), 1e-5f)
                << a.n << a.l << a.m << " " << b.n << b.l << b.m;
          }
}

// Normalised orbitals: no overlap exceeds 1 (by more than rounding), over
// random pairs from near contact to beyond the 10 bohr cut-off.  Closer than
// about 1e-3 bohr (still above the 1e-5 coincidence limit) alpha^(NT-1) in the
// A integrals falls below the normal single-precision range and the overlap
// loses digits; interatomic distances never come near that.
TEST(DoverProperties, OverlapNeverExceedsOne) {
  std::mt19937 rng(7u);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const auto dirs = directions(64);
  for (int trial = 0; trial < 20000; ++trial) {
    const int la = static_cast<int>(rng() % 3), lb = static_cast<int>(rng() % 3);
    const SlaterOrbital a{la + 1 + static_cast<int>(rng() % static_cast<unsigned>(6 - la)), la,
                          static_cast<int>(rng() % static_cast<unsigned>(2 * la + 1)) - la,
                          0.5f + 2.5f * unit(rng)};
    // Every fourth pair repeats the first orbital, where S -> 1 as R -> 0.
    const SlaterOrbital b =
        trial % 4 == 0 ? a
                       : SlaterOrbital{lb + 1 + static_cast<int>(rng() % static_cast<unsigned>(6 - lb)),
                                       lb,
                                       static_cast<int>(rng() % static_cast<unsigned>(2 * lb + 1)) - lb,
                                       0.5f + 2.5f * unit(rng)};
    const float R = trial % 4 == 0 ? 0.002f + 0.3f * unit(rng) : 0.05f + 12.0f * unit(rng);
    const float s = overlap(a, b, dirs[static_cast<size_t>(trial) % dirs.size()], R);
    ASSERT_LE(std::fabs(s), 1.0f + 4.0f * FLT_EPSILON)
        << a.n << a.l << a.m << " " << a.zeta << " with " << b.n << b.l << b.m << " " << b.zeta
        << " R " << R;
  }
}

TEST(DoverProperties, OneSOneSInAnyDirection) {
  // Equal exponents: S = exp(-rho) (1 + rho + rho^2 / 3), rho = zeta R.
  for (const Direction d : directions(10))
    for (const float zeta : {0.8f, 1.3f, 2.0f})
      for (const float R : {0.2f, 1.4f, 3.0f, 6.5f, 10.0f}) {
        const double rho = static_cast<double>(zeta) * static_cast<double>(R);
        const double expected = std::exp(-rho) * (1.0 + rho + rho * rho / 3.0);
        EXPECT_NEAR(overlap({1, 0, 0, zeta}, {1, 0, 0, zeta}, d, R), expected, 2e-6)
            << "zeta " << zeta << " R " << R;
      }
}

}  // namespace
}  // namespace qorn
