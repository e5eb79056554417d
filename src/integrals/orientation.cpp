#include "integrals/orientation.h"

#include "integrals/local_overlap.h"

namespace qorn {
namespace {

constexpr float kSqrt3 = 1.7320508f;
constexpr float kMinusSqrt3 = -1.7320508f;
constexpr float kHalfSqrt3 = 0.8660254f;

// Below this L^2 + M^2 the line between the centres counts as the z axis.
constexpr float kOnAxis = 1e-5f;

// The parts of the p coefficients shared by all of them.
struct PTerms {
  float L, M, N;
  float s;  // L^2 + M^2
};

PTerms p_terms(float L, float M, float N) { return {L, M, N, L * L + M * M}; }

float p_coefficient(const PTerms& t, int I, int K) {
  const float L = t.L, M = t.M, N = t.N, s = t.s;
  if (s < kOnAxis) {
    if (I != K) return 0.0f;
    return N < 0.0f ? -1.0f : 1.0f;
  }
  switch (I * 10 + K) {
    case 11: return N;
    case 12: return -L;
    case 13: return -M;
    case 21: return L;
    case 22: return (N * (L * L) + M * M) / s;
    case 23: case 32: return ((N - 1.0f) * (L * M)) / s;
    case 31: return M;
    case 33: return (N * (M * M) + L * L) / s;
    default: return 0.0f;
  }
}

// The parts of the d coefficients shared by all of them.
struct DTerms {
  float L, M, N;
  float lam, mu, nu;  // L^2, M^2, N^2
  float s;            // L^2 + M^2
  float d;            // L^2 - M^2
  float rest;         // N^2 - L^2 - M^2
  float s2;           // s^2
};

DTerms d_terms(float L, float M, float N) {
  DTerms t{L, M, N, L * L, M * M, N * N, 0.0f, 0.0f, 0.0f, 0.0f};
  t.s = t.lam + t.mu;
  t.d = t.lam - t.mu;
  t.rest = (t.nu - t.lam) - t.mu;
  t.s2 = t.s * t.s;
  return t;
}

float d_coefficient(const DTerms& t, int I, int K) {
  const float L = t.L, M = t.M, N = t.N;
  const float lam = t.lam, mu = t.mu, nu = t.nu, s = t.s, d = t.d, rest = t.rest, s2 = t.s2;
  if (s < kOnAxis) return I == K ? 1.0f : 0.0f;
  switch (I * 10 + K) {
    case 11: return (3.0f * nu - 1.0f) / 2.0f;
    case 12: return L * (N * kMinusSqrt3);
    case 13: return N * (M * kMinusSqrt3);
    case 14: case 41: return M * (L * kSqrt3);
    case 15: case 51: return d * kHalfSqrt3;
    case 21: return L * (N * kSqrt3);
    case 22: return (N * mu + rest * lam) / s;
    case 23: case 32: return ((rest - N) * (L * M)) / s;
    case 24: return (d * M - ((2.0f * lam) * M) * N) / s;
    case 25: return ((-2.0f * L) * mu - (L * N) * d) / s;
    case 31: return N * (M * kSqrt3);
    case 33: return (N * lam + rest * mu) / s;
    case 34: return (((-2.0f * L) * mu) * N - L * d) / s;
    case 35: return ((2.0f * lam) * M - (M * N) * d) / s;
    case 42: return (((2.0f * lam) * M) * N - M * d) / s;
    case 43: return (((2.0f * L) * mu) * N + L * d) / s;
    case 44: return (N * (d * d) + (((1.0f + nu) * 2.0f) * lam) * mu) / s2;
    case 45: case 54: return (((1.0f + nu) - 2.0f * N) * ((L * M) * d)) / s2;
    case 52: return ((L * N) * d + (2.0f * L) * mu) / s;
    case 53: return ((M * N) * d - (2.0f * lam) * M) / s;
    case 55: return ((1.0f + nu) * (d * d) + ((8.0f * lam) * mu) * N) / (2.0f * s2);
    default: return 0.0f;
  }
}

}  // namespace

float di(int I, int K, float L, float M, float N) { return p_coefficient(p_terms(L, M, N), I, K); }

float dii(int I, int K, float L, float M, float N) { return d_coefficient(d_terms(L, M, N), I, K); }

PRotation p_rotation(float L, float M, float N) {
  const PTerms t = p_terms(L, M, N);
  PRotation p;
  for (int I = 1; I <= 3; ++I)
    for (int K = 1; K <= 3; ++K) p(I, K) = p_coefficient(t, I, K);
  return p;
}

DRotation d_rotation(float L, float M, float N) {
  const DTerms t = d_terms(L, M, N);
  DRotation d;
  for (int I = 1; I <= 5; ++I)
    for (int K = 1; K <= 5; ++K) d(I, K) = d_coefficient(t, I, K);
  return d;
}

// Anything the engine does not evaluate is rejected rather than read beyond
// the tables.
PairRejection rejection_of(const SlaterOrbital& a, const SlaterOrbital& b) {
  if (a.l < 0 || a.l > kMaxAngularMomentum || b.l < 0 || b.l > kMaxAngularMomentum)
    return PairRejection::kAngularMomentum;
  if (a.n <= a.l || a.n > kMaxPrincipalQuantumNumber || b.n <= b.l ||
      b.n > kMaxPrincipalQuantumNumber)
    return PairRejection::kPrincipalQuantumNumber;
  return PairRejection::kExponent;
}

OrbitalOverlap dover(const ExpansionRuns& runs, const SlaterOrbital& a, const SlaterOrbital& b,
                     float L, float M, float N, float R) {
  // At coincident centres the one-centre overlap is taken at R = 0 itself:
  // a residual distance below the coincidence limit would only make
  // alpha^(NT-1) underflow in the A integrals and the overlap collapse to 0.
  const bool coincident = R < kCoincidentCentres;
  const float at = coincident ? 0.0f : R;
  return oriented_overlap(
      a, b, coincident,
      [&](const SlaterOrbital& p, const SlaterOrbital& q, int m) {
        return overs(runs, p.n, p.l, m, p.zeta, q.n, q.l, m, q.zeta, at);
      },
      [&](int I, int K) { return di(I, K, L, M, N); },
      [&](int I, int K) { return dii(I, K, L, M, N); });
}

}  // namespace qorn
