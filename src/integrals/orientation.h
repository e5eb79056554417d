// Overlap of two real Slater s, p or d orbitals on two centres in any
// relative position, in the Cartesian frame of the crystal.  Each orbital is
// split into its sigma, pi and delta components along the line between the
// centres; the local overlaps (local_overlap.h) are recombined with the
// rotation coefficients D(I, K): the coefficient of local component K when
// crystal-frame orbital I is written in the local frame.
//
// Local frame of the unit vector z' = (L, M, N) from the first centre to the
// second, s = L^2 + M^2: the rotation about z x z' that carries z onto z',
//   x' = ((N L^2 + M^2)/s, (N-1) L M/s, -L),  y' = ((N-1) L M/s, (N M^2 + L^2)/s, -M);
// within about 0.18 degrees of the z axis (s < 1e-5) the crystal axes
// themselves, all three reversed when N < 0.
//
// Internal indices I: p_z, p_x, p_y = 1, 2, 3; d_z2, d_xz, d_yz, d_xy, d_x2-y2
// = 1..5.  Local components K: p sigma, pi x', pi y' = 1, 2, 3; d sigma,
// pi x'z', pi y'z', delta x'y', delta x'2-y'2 = 1..5.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "integrals/combinatorics.h"
#include "integrals/real_power.h"
#include "integrals/slater_orbital.h"

namespace qorn {

// Below this distance (bohr) the two centres coincide.
inline constexpr float kCoincidentCentres = 1e-5f;

// D(I, K) for p orbitals, I and K in 1..3: the cosine between the I-th
// crystal axis (z, x, y) and the K-th local axis (z', x', y').
float di(int I, int K, float L, float M, float N);

// D(I, K) for d orbitals, I and K in 1..5.
float dii(int I, int K, float L, float M, float N);

// Every rotation coefficient of one direction, for callers that combine
// many pairs of orbitals along the same line: p(I, K) = di(I, K, L, M, N),
// d(I, K) = dii(I, K, L, M, N).
template <int N>
struct RotationMatrix {
  std::array<float, static_cast<std::size_t>(N * N)> v{};  // (I, K) at (K-1)*N + I-1
  float& operator()(int I, int K) { return v[static_cast<std::size_t>((K - 1) * N + (I - 1))]; }
  float operator()(int I, int K) const { return v[static_cast<std::size_t>((K - 1) * N + (I - 1))]; }
};
using PRotation = RotationMatrix<3>;
using DRotation = RotationMatrix<5>;
PRotation p_rotation(float L, float M, float N);
DRotation d_rotation(float L, float M, float N);

// Internal index of a p or d orbital from its m; an m outside the shell
// selects index 1.
inline int internal_index(int l, int m) {
  switch (m) {
    case 0: return 1;
    case 1: return 2;
    case -1: return 3;
    case -2: return l == 2 ? 4 : 1;
    case 2: return l == 2 ? 5 : 1;
    default: return 1;
  }
}

// Whether the engine evaluates the pair: s, p and d orbitals with
// l < n <= 6 (the extent of the expansion runs) and a positive exponent.
inline bool evaluable_pair(const SlaterOrbital& a, const SlaterOrbital& b) {
  return a.l >= 0 && a.l <= kMaxAngularMomentum && b.l >= 0 && b.l <= kMaxAngularMomentum &&
         a.n > a.l && a.n <= kMaxPrincipalQuantumNumber && b.n > b.l &&
         b.n <= kMaxPrincipalQuantumNumber && a.zeta > 0.0f && b.zeta > 0.0f;
}

// Why the engine rejects a pair: the first of an l outside 0..2, an n
// outside l+1..6, an exponent not above 0.
enum class PairRejection { kAngularMomentum, kPrincipalQuantumNumber, kExponent };
PairRejection rejection_of(const SlaterOrbital& a, const SlaterOrbital& b);

// The overlap of two orbitals, or why the engine rejects the pair.
struct OrbitalOverlap {
  float s = 0.0f;                          // 0 for a rejected pair
  std::optional<PairRejection> rejection;  // set: the pair is rejected
  friend bool operator==(const OrbitalOverlap&, const OrbitalOverlap&) = default;
};

// Overlap <a|b> of two normalised real Slater orbitals, a on the first
// centre, b on the second; (L, M, N) direction cosines from the first centre
// to the second, R the distance in bohr (R < 1e-5: coincident centres, where
// the direction is not used).
//
// At coincident centres, orbitals differing in n, l or m give 0 and equal
// exponents give 1.  A pair the engine cannot evaluate (an l outside 0..2,
// an n outside l+1..6, or an exponent not above 0) comes back rejected.
// Every local overlap is evaluated from scratch by overs.
OrbitalOverlap dover(const ExpansionRuns& runs, const SlaterOrbital& a, const SlaterOrbital& b,
                     float L, float M, float N, float R);

// The crystal-frame overlap of P (the orbital with the larger l) and Q as
// the combination of their local overlaps, S = sum over K of
// D(iP, K) D(iQ, K) w(K), times g when lP + lQ is odd; the components of Q
// that change sign when its local z axis is reversed (p sigma, d pi) enter
// with a minus sign.  components = min(lP, lQ) + 1 local overlaps enter.
struct RotationWeights {
  float sigma = 0.0f, pi = 0.0f, delta = 0.0f;
  int components = 1;
};

// The weights of P and Q for the direction of dp (di) and dd (dii); g = -1
// when P is the second orbital of the pair, else +1.
template <class Dp, class Dd>
RotationWeights rotation_weights(const SlaterOrbital& p, const SlaterOrbital& q, float g, Dp&& dp,
                                 Dd&& dd) {
  const int iP = internal_index(p.l, p.m);
  const int iQ = internal_index(q.l, q.m);
  switch (p.l * 10 + q.l) {
    case 0:
      return {1.0f, 0.0f, 0.0f, 1};
    case 10:
      // (D(iP, 1) sigma) g, with g = -1 or 1: the product may take g first,
      // since a change of sign is exact.
      return {dp(iP, 1) * g, 0.0f, 0.0f, 1};
    case 11:
      return {-dp(iP, 1) * dp(iQ, 1), dp(iP, 2) * dp(iQ, 2) + dp(iP, 3) * dp(iQ, 3), 0.0f, 2};
    case 20:
      return {dd(iP, 1), 0.0f, 0.0f, 1};
    case 21:
      return {(-g * dd(iP, 1)) * dp(iQ, 1), g * (dd(iP, 2) * dp(iQ, 2) + dd(iP, 3) * dp(iQ, 3)),
              0.0f, 2};
    default:  // (2, 2)
      return {dd(iP, 1) * dd(iQ, 1), -(dd(iP, 2) * dd(iQ, 2) + dd(iP, 3) * dd(iQ, 3)),
              dd(iP, 4) * dd(iQ, 4) + dd(iP, 5) * dd(iQ, 5), 3};
  }
}

// S from the weights and the local overlaps sigma, pi, delta (those beyond
// the weights' components are not read).
inline float combine_local_overlaps(const RotationWeights& c, float sigma, float pi,
                                    float delta) {
  switch (c.components) {
    case 1: return c.sigma * sigma;
    case 2: return c.pi * pi + c.sigma * sigma;
    default: return (c.sigma * sigma + c.pi * pi) + c.delta * delta;
  }
}

// The overlap <a|b> as dover forms it, from a source of local overlaps and
// of rotation coefficients:
//   local(p, q, m): the local overlap of component m of p (on the first
//     centre of the local frame) and q, at the pair's distance, or at R = 0
//     for coincident centres;
//   dp(I, K), dd(I, K): the rotation coefficients di and dii of the
//     direction from a to b.
// dover takes them straight from overs, di and dii; a caller that meets the
// same shells, exponents and directions many times may hand in values it
// has kept, and gets the same result bit for bit.
template <class Local, class Dp, class Dd>
OrbitalOverlap oriented_overlap(const SlaterOrbital& a, const SlaterOrbital& b, bool coincident,
                                Local&& local, Dp&& dp, Dd&& dd) {
  if (coincident) {
    if (a.n != b.n || a.l != b.l || a.m != b.m) return {0.0f, std::nullopt};
    if (a.zeta == b.zeta) return {1.0f, std::nullopt};
    if (!evaluable_pair(a, b)) return {0.0f, rejection_of(a, b)};
    // The local overlap at R = 0 carries (-1)^l from the reversed axis of
    // the second orbital, which the sign here cancels.
    return {real_power(-1.0f, a.l) * local(a, b, 0), std::nullopt};
  }

  // P carries the larger l (the first orbital when both are equal).  The
  // direction is kept: g undoes the reversal for pairs of odd lP + lQ.
  const bool exchanged = a.l < b.l;
  const SlaterOrbital& p = exchanged ? b : a;
  const SlaterOrbital& q = exchanged ? a : b;
  const float g = exchanged ? -1.0f : 1.0f;
  if (!evaluable_pair(p, q)) return {0.0f, rejection_of(p, q)};
  if (p.l == 0 && q.l == 0 && p.m != q.m) return {0.0f, std::nullopt};

  const RotationWeights c = rotation_weights(p, q, g, dp, dd);
  const float sigma = local(p, q, 0);
  const float pi = c.components > 1 ? local(p, q, 1) : 0.0f;
  const float delta = c.components > 2 ? local(p, q, 2) : 0.0f;
  return {combine_local_overlaps(c, sigma, pi, delta), std::nullopt};
}

}  // namespace qorn
