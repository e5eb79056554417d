/*
 * Checks how overlaps computed in a local two-centre frame are turned into crystal axes, from
 * listed numbers down to bit equality. One group of tests goes through dover and looks at values,
 * coincident centres, near-axis directions and rejections. A second group compares the
 * coefficients di and dii with a reference that local_frame and d_forms build independently in
 * double precision. The last checks tie the two together: coefficients stored per direction must
 * equal di and dii, and oriented_overlap fed with stored pieces must equal dover. Directions are
 * unit vectors, and a shared list of them covers general, equatorial, polar and nearly polar
 * cases.
 */
#include "integrals/orientation.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <string>

#include "integrals/local_overlap.h"
#include "integrals/local_overlap_tables.h"

namespace qorn {
namespace {

// Shell members by m (m runs -l..l within a shell).
constexpr int kPy = -1, kPz = 0, kPx = 1;
// These are m values for SlaterOrbital, not the indices of di and dii. Those count from 1, in the
// order z, x, y for p and z2, xz, yz, xy, x2-y2 for d, so 3d_xy is m = -2 here but index 4 there.
constexpr int kDxy = -2, kDyz = -1, kDz2 = 0, kDxz = 1, kDx2y2 = 2;

// Direction cosines along x, y and z. The listed positive overlap of 2p_z with a 1s along +z fits
// a line running from the first orbital's centre to the second's.
struct Direction {
  float L, M, N;
};
constexpr Direction kAlongZ{0.0f, 0.0f, 1.0f};
constexpr Direction kAgainstZ{0.0f, 0.0f, -1.0f};
// The vector (3, -5, 6) divided by sqrt(70). Its three components differ in size and one is
// negative, so a swapped axis or a lost sign changes the result.
constexpr Direction kSkew{0.358569f, -0.597614f, 0.717137f};

// A rejected pair is reported here and then returned as NAN, which also fails the caller's
// EXPECT_NEAR, so a rejection cannot pass as a zero overlap.
float overlap(const SlaterOrbital& a, const SlaterOrbital& b, Direction d, float R) {
  const OrbitalOverlap s = dover(expansion_runs(), a, b, d.L, d.M, d.N, R);
  EXPECT_FALSE(s.rejection.has_value());
  return s.rejection ? NAN : s.s;
}

struct DoverCase {
  const char* what;
  SlaterOrbital a, b;
  Direction d;
  float R;
  double expected;
};

// The signs matter as much as the sizes. Swapping the orbitals without reversing the direction
// turns 0.482286 for 2p_z with 1s into -0.482286, because p is odd, while 1s with 3d_z2 keeps
// 0.093919 because both are even. Two 2p_z along z give -0.193638, although overs returns
// +0.193638 for the same pair in its local frame.
TEST(Dover, ListedValues) {
  const DoverCase cases[] = {
      {"2p_z, 1s along +z", {2, 1, kPz, 1.5f}, {1, 0, 0, 1.0f}, kAlongZ, 2.2f, 0.482286},
      {"2p_z, 1s along -z", {2, 1, kPz, 1.5f}, {1, 0, 0, 1.0f}, kAgainstZ, 2.2f, -0.482286},
      {"1s, 2p_z along +z", {1, 0, 0, 1.0f}, {2, 1, kPz, 1.5f}, kAlongZ, 2.2f, -0.482286},
      {"2p_x, 2p_x along +z", {2, 1, kPx, 1.5f}, {2, 1, kPx, 1.1f}, kAlongZ, 2.5f, 0.402213},
      {"2p_z, 2p_z along +z", {2, 1, kPz, 1.5f}, {2, 1, kPz, 1.1f}, kAlongZ, 2.5f, -0.193638},
      {"1s, 3d_z2", {1, 0, 0, 1.0f}, {3, 2, kDz2, 1.7f}, kSkew, 2.5f, 0.093919},
      {"3d_z2, 1s", {3, 2, kDz2, 1.7f}, {1, 0, 0, 1.0f}, kSkew, 2.5f, 0.093919},
      {"1s, 3d_xz", {1, 0, 0, 1.0f}, {3, 2, kDxz, 1.7f}, kSkew, 2.5f, 0.154111},
      {"2p_z, 1s", {2, 1, kPz, 1.5f}, {1, 0, 0, 1.0f}, kSkew, 2.5f, 0.316539},
      {"3d_xy, 2p_x", {3, 2, kDxy, 1.7f}, {2, 1, kPx, 1.2f}, kSkew, 2.5f, -0.208084},
      {"2p_y, 3d_x2-y2", {2, 1, kPy, 1.2f}, {3, 2, kDx2y2, 1.7f}, kSkew, 2.5f, -0.215193},
      {"3d_xz, 3d_yz", {3, 2, kDxz, 1.7f}, {3, 2, kDyz, 1.4f}, kSkew, 2.5f, -0.003510},
      {"3d_z2, 3d_xy", {3, 2, kDz2, 1.7f}, {3, 2, kDxy, 1.4f}, kSkew, 2.5f, -0.199598},
      {"1s, 1s", {1, 0, 0, 1.2f}, {1, 0, 0, 1.0f}, kSkew, 2.5f, 0.399393},
  };
  for (const auto& c : cases) EXPECT_NEAR(overlap(c.a, c.b, c.d, c.R), c.expected, 3e-6) << c.what;
}

// Identical orbitals give 1 even for 4f, whose l is otherwise rejected, so that shortcut must come
// before the range check on l. The 2p_z row expects +0.941875 where overs at R = 0 gives
// -0.941875. The last row shows that 9e-6 bohr in a skew direction still counts as one centre.
TEST(Dover, CoincidentCentres) {
  const DoverCase cases[] = {
      {"identical 2p_x", {2, 1, kPx, 1.3f}, {2, 1, kPx, 1.3f}, kAlongZ, 0.0f, 1.0},
      {"identical 4f, exponents equal", {4, 3, 0, 1.3f}, {4, 3, 0, 1.3f}, kAlongZ, 0.0f, 1.0},
      {"n differs", {1, 0, 0, 1.2f}, {2, 0, 0, 1.2f}, kAlongZ, 0.0f, 0.0},
      {"l differs", {2, 0, 0, 1.2f}, {2, 1, kPz, 1.2f}, kAlongZ, 0.0f, 0.0},
      {"m differs", {3, 2, kDxy, 1.2f}, {3, 2, kDxz, 1.4f}, kAlongZ, 0.0f, 0.0},
      {"1s, two exponents", {1, 0, 0, 1.2f}, {1, 0, 0, 1.0f}, kAlongZ, 0.0f, 0.987629},
      {"2p_z, two exponents", {2, 1, kPz, 1.5f}, {2, 1, kPz, 1.1f}, kAlongZ, 0.0f, 0.941875},
      {"3d_z2, two exponents", {3, 2, kDz2, 1.7f}, {3, 2, kDz2, 1.4f}, kAlongZ, 0.0f, 0.967604},
      {"3d_xy, two exponents, below 1e-5 bohr", {3, 2, kDxy, 1.7f}, {3, 2, kDxy, 1.4f}, kSkew,
       9e-6f, 0.967604},
  };
  for (const auto& c : cases) EXPECT_NEAR(overlap(c.a, c.b, c.d, c.R), c.expected, 3e-6) << c.what;
}

// Same n, l and m with two exponents on one centre: the radial overlap
// (2 sqrt(zetaA zetaB) / (zetaA + zetaB))^(2n+1), whatever the residual
// distance below the coincidence limit.
TEST(Dover, OneCentreOverlapOfTwoExponents) {
  for (int l = 0; l <= 2; ++l)
    for (int n = l + 1; n <= 6; ++n)
      for (int m = -l; m <= l; ++m)
        for (const float R : {0.0f, 1e-6f, 9e-6f}) {
          // The ratio is 2 sqrt(3.04) / 3.5 = 0.99632, so the expected overlap falls from 0.98900
          // at n = 1 to 0.95320 at n = 6. It depends on neither l nor m, and the skew direction
          // must leave no trace in it.
          const float zA = 1.9f, zB = 1.6f;
          const double ratio =
              2.0 * std::sqrt(static_cast<double>(zA) * static_cast<double>(zB)) / (static_cast<double>(zA) + static_cast<double>(zB));
          const double expected = std::pow(ratio, 2 * n + 1);
          EXPECT_NEAR(overlap({n, l, m, zA}, {n, l, m, zB}, kSkew, R), expected, 2e-6)
              << n << l << m << " R " << R;
        }
}

// Within about 0.18 degrees of the z axis the crystal axes themselves serve
// as the local frame; just outside, the general frame must join on smoothly.
TEST(Dover, DirectionsCloseToTheZAxis) {
  const SlaterOrbital shells[][2] = {
      {{2, 1, kPz, 1.5f}, {1, 0, 0, 1.0f}},     {{2, 1, kPx, 1.5f}, {2, 1, kPx, 1.1f}},
      {{3, 2, kDxz, 1.7f}, {2, 1, kPx, 1.2f}},  {{3, 2, kDx2y2, 1.7f}, {3, 2, kDx2y2, 1.4f}},
      {{1, 0, 0, 1.0f}, {3, 2, kDz2, 1.7f}},    {{2, 1, kPy, 1.2f}, {3, 2, kDyz, 1.7f}},
  };
  // Near -z the general frame does not approach the on-axis one: for (0.0024, -0.0032, -0.999992)
  // x' is about (0.28, 0.96, 0), while the axis branch uses (-1, 0, 0). The overlap still joins
  // on, because both orbitals are turned into the same frame and the difference about z' cancels.
  // The tilt is 0.004 radians, which is why the second comparison needs a much wider tolerance
  // than rounding.
  for (const auto& pair : shells) {
    const SlaterOrbital& a = pair[0];
    const SlaterOrbital& b = pair[1];
    for (const float sign : {1.0f, -1.0f}) {
      const Direction axis{0.0f, 0.0f, sign};
      // Taken afresh for each pole, since a pair such as 2p_z with 1s changes sign between +z and
      // -z.
      const float on_axis = overlap(a, b, axis, 2.5f);
      // L^2 + M^2 = 1e-6: treated as the axis itself.
      EXPECT_EQ(overlap(a, b, {0.001f, 0.0f, sign * 0.9999995f}, 2.5f), on_axis)
          << a.n << a.l << a.m << " " << b.n << b.l << b.m << " N " << sign;
      // L^2 + M^2 = 1.6e-5, 0.23 degrees off: the general frame, nearly the same value.
      EXPECT_NEAR(overlap(a, b, {0.0024f, -0.0032f, sign * 0.999992f}, 2.5f), on_axis, 3e-3)
          << a.n << a.l << a.m << " " << b.n << b.l << b.m << " N " << sign;
    }
  }
}

struct RejectCase {
  const char* what;
  SlaterOrbital a, b;
  float R;
  PairRejection why;
};

// No row breaks two different rules, so the table does not fix which cause wins when several
// apply. The 2d and 1p rows need n > l, not just n between 1 and 6. The rows at R = 0 show that
// the one-centre path still checks l and the exponents when the orbitals differ.
TEST(Dover, RejectedPairsComeBackWithTheirCause) {
  constexpr PairRejection bad_l = PairRejection::kAngularMomentum;
  constexpr PairRejection bad_n = PairRejection::kPrincipalQuantumNumber;
  constexpr PairRejection bad_zeta = PairRejection::kExponent;
  const RejectCase cases[] = {
      {"4f first", {4, 3, 0, 1.2f}, {1, 0, 0, 1.0f}, 2.0f, bad_l},
      {"4f second", {2, 1, kPx, 1.2f}, {4, 3, 1, 1.0f}, 2.0f, bad_l},
      {"4f with 4f", {4, 3, 0, 1.2f}, {4, 3, 0, 1.0f}, 2.0f, bad_l},
      {"negative l with an s", {1, 0, 0, 1.2f}, {2, -1, 0, 1.0f}, 2.0f, bad_l},
      {"4f one-centre, two exponents", {4, 3, 0, 1.2f}, {4, 3, 0, 1.0f}, 0.0f, bad_l},
      {"n = 7", {7, 0, 0, 1.2f}, {1, 0, 0, 1.0f}, 2.0f, bad_n},
      {"n = 0", {1, 0, 0, 1.2f}, {0, 0, 0, 1.0f}, 2.0f, bad_n},
      {"2d", {2, 2, 0, 1.2f}, {1, 0, 0, 1.0f}, 2.0f, bad_n},
      {"1p", {2, 1, 0, 1.2f}, {1, 1, 0, 1.0f}, 2.0f, bad_n},
      {"zero exponent", {1, 0, 0, 0.0f}, {2, 1, kPz, 1.0f}, 2.0f, bad_zeta},
      {"negative exponent", {2, 1, kPz, 1.0f}, {2, 1, kPz, -1.3f}, 2.0f, bad_zeta},
      {"zero exponents", {2, 1, kPz, 0.0f}, {2, 1, kPz, 0.0f}, 2.0f, bad_zeta},
      {"not-a-number exponent", {3, 2, kDz2, NAN}, {1, 0, 0, 1.0f}, 2.0f, bad_zeta},
      {"one-centre, zero and positive exponent", {1, 0, 0, 0.0f}, {1, 0, 0, 1.0f}, 0.0f, bad_zeta},
  };
  for (const auto& c : cases) {
    const Direction d = kSkew;
    const OrbitalOverlap s = dover(expansion_runs(), c.a, c.b, d.L, d.M, d.N, c.R);
    // Fatal on purpose: the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(s.rejection.has_value()) << c.what;
    EXPECT_EQ(*s.rejection, c.why) << c.what;
    EXPECT_EQ(s.s, 0.0f) << c.what;
    // The pair taken the other way round is rejected for the same cause.
    const OrbitalOverlap r = dover(expansion_runs(), c.b, c.a, -d.L, -d.M, -d.N, c.R);
    // Compares the optionals themselves, so an accepted reversed pair fails here without being
    // dereferenced.
    EXPECT_EQ(r.rejection, s.rejection) << c.what;
  }
}

// Local frame (x', y', z') of a direction, built from its definition.
struct Frame {
  std::array<double, 3> x, y, z;
};

// Returns the rows x', y', z' in crystal coordinates. The general case is the smallest rotation
// that carries z onto the direction: (0.6, 0, 0.8) gives x' = (0.8, 0, -0.6) and y' = (0, 1, 0).
Frame local_frame(Direction d) {
  const auto L = static_cast<double>(d.L), M = static_cast<double>(d.M),
             N = static_cast<double>(d.N);
  const double s = L * L + M * M;
  // Avoids dividing by s near the poles. The limit has to agree with the one di and dii use,
  // because kDirections has entries on both sides of it, at s = 1e-6 and 1.6e-5. At -z all three
  // axes are reversed, which is an inversion and not a rotation.
  if (s < 1e-5) {
    const double f = N > 0 ? 1.0 : -1.0;
    return {{f, 0, 0}, {0, f, 0}, {0, 0, f}};
  }
  return {{(N * L * L + M * M) / s, (N - 1) * L * M / s, -L},
          {(N - 1) * L * M / s, (N * M * M + L * L) / s, -M},
          {L, M, N}};
}

double dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

using Sym = std::array<std::array<double, 3>, 3>;

// The five d functions as traceless quadratic forms u^T Q u, each a positive
// multiple of its real harmonic and orthonormal under tr(Q1 Q2), in the
// order z2, xz, yz, xy, x2-y2.
std::array<Sym, 5> d_forms() {
  // These factors make tr(Q Q) equal 1: for z2, (1 + 1 + 4) / 6, and for xz, 1/2 + 1/2.
  const double r2 = 1.0 / std::sqrt(2.0), r6 = 1.0 / std::sqrt(6.0);
  return {{{{{-r6, 0, 0}, {0, -r6, 0}, {0, 0, 2 * r6}}},
           {{{0, 0, r2}, {0, 0, 0}, {r2, 0, 0}}},
           {{{0, 0, 0}, {0, 0, r2}, {0, r2, 0}}},
           {{{0, r2, 0}, {r2, 0, 0}, {0, 0, 0}}},
           {{{r2, 0, 0}, {0, -r2, 0}, {0, 0, 0}}}}};
}

const Direction kDirections[] = {
    kSkew,
    {0.6f, 0.0f, 0.8f},
    {0.0f, -0.6f, 0.8f},
    {1.0f, 0.0f, 0.0f},
    {0.0f, 1.0f, 0.0f},
    {-0.48f, 0.64f, -0.6f},
    {0.2672612f, 0.5345225f, -0.8017837f},
    {0.0024f, -0.0032f, 0.999992f},
    {0.0024f, -0.0032f, -0.999992f},
    {0.001f, 0.0f, -0.9999995f},
    kAlongZ,
    kAgainstZ,
};

TEST(RotationCoefficients, PMatrixIsTheCosinesBetweenCrystalAndLocalAxes) {
  for (const Direction d : kDirections) {
    const Frame f = local_frame(d);
    const std::array<double, 3> crystal[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};  // z, x, y
    // Same z, x, y order as the crystal list, matching the indices of di. For (0.6, 0, 0.8), D(1,
    // 1) = 0.8, D(1, 2) = z.x' = -0.6 and D(2, 1) = x.z' = 0.6.
    const std::array<double, 3> local[] = {f.z, f.x, f.y};
    for (int i = 1; i <= 3; ++i)
      for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(di(i, k, d.L, d.M, d.N), dot(crystal[i - 1], local[k - 1]), 2e-6)
            << "D(" << i << ", " << k << ") for (" << d.L << ", " << d.M << ", " << d.N << ")";
  }
}

// Local d function K, written in crystal coordinates, is u^T F^T Q_K F u with F
// the rows x', y', z'; its coefficient on crystal function I is tr(Q_I F^T Q_K F).
TEST(RotationCoefficients, DMatrixIsTheProjectionOfLocalOntoCrystalFunctions) {
  const auto forms = d_forms();
  for (const Direction d : kDirections) {
    const Frame f = local_frame(d);
    // Ordered x, y, z here, unlike the p test, because the quadratic forms are indexed by
    // Cartesian axis.
    const std::array<double, 3> rows[] = {f.x, f.y, f.z};
    for (int k = 1; k <= 5; ++k) {
      // Must start at zero for each k, as the loops below add into it.
      Sym rotated{};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
          for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q)
              rotated[a][b] += rows[p][a] * forms[k - 1][p][q] * rows[q][b];
      for (int i = 1; i <= 5; ++i) {
        // The trace picks out one coefficient because the forms are orthonormal. At both poles it
        // gives the unit matrix: reversing all axes enters twice and cancels for d, whereas the p
        // matrix becomes minus the unit matrix at -z.
        double projection = 0.0;
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) projection += forms[i - 1][a][b] * rotated[b][a];
        EXPECT_NEAR(dii(i, k, d.L, d.M, d.N), projection, 5e-6)
            << "D(" << i << ", " << k << ") for (" << d.L << ", " << d.M << ", " << d.N << ")";
      }
    }
  }
}

// Needs no reference frame, so it would still catch a broken matrix if local_frame shared the
// mistake. Summing in double leaves only the rounding of the coefficients themselves.
TEST(RotationCoefficients, MatricesAreOrthogonal) {
  for (const Direction d : kDirections) {
    for (int size : {3, 5}) {
      auto D = [&](int i, int k) { return size == 3 ? di(i, k, d.L, d.M, d.N) : dii(i, k, d.L, d.M, d.N); };
      for (int i = 1; i <= size; ++i) {
        for (int j = 1; j <= size; ++j) {
          double rows = 0.0, columns = 0.0;
          for (int k = 1; k <= size; ++k) {
            rows += static_cast<double>(D(i, k)) * static_cast<double>(D(j, k));
            columns += static_cast<double>(D(k, i)) * static_cast<double>(D(k, j));
          }
          const double expected = i == j ? 1.0 : 0.0;
          EXPECT_NEAR(rows, expected, 1e-5) << size << " rows " << i << "," << j << " for ("
                                            << d.L << ", " << d.M << ", " << d.N << ")";
          EXPECT_NEAR(columns, expected, 1e-5) << size << " columns " << i << "," << j;
        }
      }
    }
  }
}

// Stricter than comparing floats: +0 and -0 differ, and a NaN equals one with the same bits.
std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

TEST(RotationCoefficients, MatricesOfADirectionHoldEveryCoefficient) {
  for (const Direction d : kDirections) {
    const PRotation p = p_rotation(d.L, d.M, d.N);
    const DRotation dd = d_rotation(d.L, d.M, d.N);
    for (int i = 1; i <= 5; ++i) {
      for (int k = 1; k <= 5; ++k) {
        // The p matrix has only three rows and columns, so it is read only inside that block.
        if (i <= 3 && k <= 3) {
          EXPECT_EQ(bits(p(i, k)), bits(di(i, k, d.L, d.M, d.N))) << i << k;
        }
        EXPECT_EQ(bits(dd(i, k)), bits(dii(i, k, d.L, d.M, d.N))) << i << k;
      }
    }
  }
}

// A caller that keeps the local overlaps of a pair of shells and the
// rotation coefficients of a direction gets dover's value to the bit, in
// either order of the orbitals, at coincident centres too, and the same
// rejections.
TEST(Dover, KeptLocalOverlapsAndRotationsGiveTheSameBits) {
  const LocalOverlapTables tables(expansion_runs());
  // Includes orbitals that must be rejected: 4f, a negative exponent and 1p. The last entries
  // repeat the 1s exactly and give 2p_x and 3d_z2 a second exponent, so at R = 0 the identical and
  // the two-exponent paths both run.
  const SlaterOrbital orbitals[] = {
      {1, 0, 0, 1.2f},     {2, 0, 0, 1.6f},      {2, 1, kPz, 1.5f},   {2, 1, kPx, 1.1f},
      {3, 1, kPy, 1.8f},   {3, 2, kDz2, 1.7f},   {3, 2, kDxz, 1.4f},  {4, 2, kDxy, 2.1f},
      {3, 2, kDyz, 1.4f},  {3, 2, kDx2y2, 1.9f}, {4, 3, 0, 1.2f},     {2, 1, kPz, -1.0f},
      {1, 1, kPz, 1.0f},   {1, 0, 0, 1.2f},      {2, 1, kPx, 1.3f},   {3, 2, kDz2, 1.2f},
  };
  // One line each for the general frame, the -z pole, a tilt inside the axis limit and coincident
  // centres.
  const std::pair<Direction, float> lines[] = {
      {kSkew, 2.5f}, {kAgainstZ, 4.0f}, {{0.001f, 0.0f, -0.9999995f}, 3.0f}, {kAlongZ, 0.0f}};
  for (const auto& [d, distance] : lines) {
    const float R = distance;  // a lambda below captures it
    const bool coincident = R < kCoincidentCentres;
    const PRotation p = p_rotation(d.L, d.M, d.N);
    const DRotation dd = d_rotation(d.L, d.M, d.N);
    for (const SlaterOrbital& a : orbitals) {
      for (const SlaterOrbital& b : orbitals) {
        // P and Q arrive in the order oriented_overlap chooses, so the lambda must use its
        // arguments and not a and b. The buffer holds m = 0, 1 and 2, enough for l up to 2, and m
        // must not be negative because it is the index returned.
        auto kept = [&](const SlaterOrbital& P, const SlaterOrbital& Q, int m) {
          float w[3] = {};
          local_overlaps(tables, P.n, P.l, P.zeta, Q.n, Q.l, Q.zeta, coincident ? 0.0f : R, m, w);
          return w[m];
        };
        const OrbitalOverlap direct = dover(expansion_runs(), a, b, d.L, d.M, d.N, R);
        const OrbitalOverlap from_kept = oriented_overlap(
            a, b, coincident, kept, [&](int I, int K) { return p(I, K); },
            [&](int I, int K) { return dd(I, K); });
        const std::string what = std::to_string(a.n) + "," + std::to_string(a.l) + "," +
                                 std::to_string(a.m) + " with " + std::to_string(b.n) + "," +
                                 std::to_string(b.l) + "," + std::to_string(b.m) + " at R " +
                                 std::to_string(R);
        EXPECT_EQ(from_kept.rejection, direct.rejection) << what;
        // Checked for rejected pairs as well, so the value that accompanies a rejection must match
        // too.
        EXPECT_EQ(bits(from_kept.s), bits(direct.s)) << what;
      }
    }
  }
}

}  // namespace
}  // namespace qorn
