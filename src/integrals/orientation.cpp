#include "integrals/orientation.h"

#include "integrals/local_overlap.h"
#include "integrals/real_power.h"

namespace qorn {
namespace {

constexpr float kSqrt3 = 1.7320508f;
constexpr float kMinusSqrt3 = -1.7320508f;
constexpr float kHalfSqrt3 = 0.8660254f;

// Below this L^2 + M^2 the line between the centres counts as the z axis.
constexpr float kOnAxis = 1e-5f;
// Below this distance in bohr the centres coincide.
constexpr float kCoincident = 1e-5f;

// Internal index of a p or d orbital from its m; an m outside the shell
// selects index 1.
int internal_index(int l, int m) {
  switch (m) {
    case 0: return 1;
    case 1: return 2;
    case -1: return 3;
    case -2: return l == 2 ? 4 : 1;
    case 2: return l == 2 ? 5 : 1;
    default: return 1;
  }
}

void report_error(fio::Unit* messages, const fio::Format& format) {
  if (messages != nullptr) fio::write(*messages, format, {});
}

// The engine evaluates s, p and d orbitals with l < n <= 6 (the extent of the
// expansion runs) and a positive exponent; anything else is rejected with a
// two-line error rather than read beyond the tables.
bool evaluable(fio::Unit* messages, const SlaterOrbital& a, const SlaterOrbital& b) {
  static const fio::Format kBadL{
      "(1H ,'***** ERROR ******',/,                                ' TOO LARGE AGIMUTHAL QUANTUM NUMBER')"};
  static const fio::Format kBadN{
      "(1H ,'***** ERROR ******',/,' PRINCIPAL QUANTUM NUMBER OUT OF RANGE')"};
  static const fio::Format kBadZeta{
      "(1H ,'***** ERROR ******',/,' SLATER EXPONENT NOT POSITIVE')"};
  if (a.l < 0 || a.l > 2 || b.l < 0 || b.l > 2) {
    report_error(messages, kBadL);
    return false;
  }
  if (a.n <= a.l || a.n > 6 || b.n <= b.l || b.n > 6) {
    report_error(messages, kBadN);
    return false;
  }
  if (!(a.zeta > 0.0f) || !(b.zeta > 0.0f)) {
    report_error(messages, kBadZeta);
    return false;
  }
  return true;
}

// Overlap of the same n, l and m on one centre with two exponents: the
// local overlap at R = 0 carries (-1)^l from the reversed axis of the second
// orbital, which the sign here cancels.  It is taken at R = 0 itself: a
// residual distance below the coincidence limit would only make
// alpha^(NT-1) underflow in the A integrals and the overlap collapse to 0.
float one_centre_overlap(Kkik& tables, const SlaterOrbital& a, const SlaterOrbital& b) {
  return real_power(-1.0f, a.l) * overs(tables, a.n, a.l, 0, a.zeta, b.n, b.l, 0, b.zeta, 0.0f, 1);
}

// Local overlap of component |m| of p (the orbital with the larger l) and q.
float local(Kkik& tables, const SlaterOrbital& p, const SlaterOrbital& q, int m, float R) {
  return overs(tables, p.n, p.l, m, p.zeta, q.n, q.l, m, q.zeta, R, 1);
}

}  // namespace

float di(int I, int K, float L, float M, float N) {
  const float s = L * L + M * M;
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

float dii(int I, int K, float L, float M, float N) {
  const float lam = L * L;
  const float mu = M * M;
  const float nu = N * N;
  const float s = lam + mu;
  if (s < kOnAxis) return I == K ? 1.0f : 0.0f;
  const float d = lam - mu;
  const float rest = (nu - lam) - mu;  // N^2 - L^2 - M^2
  const float s2 = s * s;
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

std::optional<float> dover(Kkik& tables, fio::Unit* messages, const SlaterOrbital& a,
                           const SlaterOrbital& b, float L, float M, float N, float R) {
  if (R < kCoincident) {
    if (a.n != b.n || a.l != b.l || a.m != b.m) return 0.0f;
    if (a.zeta == b.zeta) return 1.0f;
    if (!evaluable(messages, a, b)) return std::nullopt;
    return one_centre_overlap(tables, a, b);
  }

  // P carries the larger l (the first orbital when both are equal).  The
  // direction is kept: g undoes the reversal for pairs of odd lP + lQ.
  const bool exchanged = a.l < b.l;
  const SlaterOrbital& p = exchanged ? b : a;
  const SlaterOrbital& q = exchanged ? a : b;
  const float g = exchanged ? -1.0f : 1.0f;
  if (!evaluable(messages, p, q)) return std::nullopt;

  const int iP = internal_index(p.l, p.m);
  const int iQ = internal_index(q.l, q.m);
  // Components of Q that change sign when its local z axis is reversed
  // (p sigma, d pi) enter with a minus sign.
  switch (p.l * 10 + q.l) {
    case 0:
      if (p.m != q.m) return 0.0f;
      return local(tables, p, q, 0, R);
    case 10: {
      const float sigma = local(tables, p, q, 0, R);
      return (di(iP, 1, L, M, N) * sigma) * g;
    }
    case 11: {
      const float sigma = local(tables, p, q, 0, R);
      const float pi = local(tables, p, q, 1, R);
      const float t1 = -di(iP, 1, L, M, N) * di(iQ, 1, L, M, N);
      const float t2 = di(iP, 2, L, M, N) * di(iQ, 2, L, M, N) +
                       di(iP, 3, L, M, N) * di(iQ, 3, L, M, N);
      return t2 * pi + t1 * sigma;
    }
    case 20: {
      const float sigma = local(tables, p, q, 0, R);
      return dii(iP, 1, L, M, N) * sigma;
    }
    case 21: {
      const float sigma = local(tables, p, q, 0, R);
      const float pi = local(tables, p, q, 1, R);
      const float t1 = (-g * dii(iP, 1, L, M, N)) * di(iQ, 1, L, M, N);
      const float t2 = g * (dii(iP, 2, L, M, N) * di(iQ, 2, L, M, N) +
                            dii(iP, 3, L, M, N) * di(iQ, 3, L, M, N));
      return t2 * pi + t1 * sigma;
    }
    default: {  // (2, 2)
      const float sigma = local(tables, p, q, 0, R);
      const float pi = local(tables, p, q, 1, R);
      const float delta = local(tables, p, q, 2, R);
      const float ts = dii(iP, 1, L, M, N) * dii(iQ, 1, L, M, N);
      const float tp = -(dii(iP, 2, L, M, N) * dii(iQ, 2, L, M, N) +
                         dii(iP, 3, L, M, N) * dii(iQ, 3, L, M, N));
      const float td = dii(iP, 4, L, M, N) * dii(iQ, 4, L, M, N) +
                       dii(iP, 5, L, M, N) * dii(iQ, 5, L, M, N);
      return (ts * sigma + tp * pi) + td * delta;
    }
  }
}

}  // namespace qorn
