#include "integrals/auxiliary.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "integrals/combinatorics.h"
#include "integrals/real_power.h"

namespace qorn {
namespace {

using Scratch = std::array<float, kMaxAuxiliaryOrders>;

float& at(std::span<float> v, int k) { return v[static_cast<std::size_t>(k)]; }
float& at(Scratch& v, int k) { return v[static_cast<std::size_t>(k)]; }

// B_k = sum_{j=0..k} k!/j! [(-beta)^j e^beta - beta^j e^-beta] / beta^(k+1).
void fbmake_closed_form(float beta, int n, std::span<float> b) {
  Scratch u{}, v{};  // the partial sums with -beta and with +beta
  u[0] = 1.0f;
  v[0] = 1.0f;
  float plus = 1.0f;
  float minus = 1.0f;
  for (int k = 1; k < n; ++k) {
    plus = beta * plus;
    minus = minus * (-beta);
    at(v, k) = at(v, k - 1) * static_cast<float>(k) + plus;
    at(u, k) = at(u, k - 1) * static_cast<float>(k) + minus;
  }
  const float e_plus = std::exp(beta);
  const float e_minus = std::exp(-beta);
  float inverse_power = 1.0f;
  for (int k = 0; k < n; ++k) {
    inverse_power = inverse_power / beta;
    at(b, k) = (at(u, k) * e_plus - at(v, k) * e_minus) * inverse_power;
  }
}

// At beta = 0: B_k = 2/(k+1) for even k, 0 for odd k.
void fbmake_at_zero(int n, std::span<float> b) {
  float s = 1.0f;
  for (int k = 1; k <= n; ++k) {
    s = -s;
    at(b, k - 1) = (1.0f - s) / static_cast<float>(k);
  }
}

// Ratio i_m(beta) / i_(m-1)(beta) from the continued fraction
// 1/(a_m + 1/(a_(m+1) + ...)), a_j = (2j+1)/beta, summed forward through its
// convergents until two successive ones differ by less than 1e-9.
float bessel_ratio_continued_fraction(float beta, int m) {
  float g = static_cast<float>(2 * m + 1);
  const float ib = 1.0f / beta;
  float q0 = g * ib;
  g = g + 2.0f;
  float p1 = g * ib;
  float p0 = 1.0f;
  float q1 = 1.0f + q0 * p1;
  float t = 1.0f / (q0 * q1);
  for (;;) {
    g = g + 2.0f;
    const float x = ib * g;
    const float p2 = x * p1 + p0;
    const float q2 = x * q1 + q0;
    t = (t * q0) / q2;
    if (std::fabs(t) < 1e-9f) return p2 / q2;
    p0 = p1;
    q0 = q1;
    p1 = p2;
    q1 = q2;
  }
}

// e^(-beta eta) = sum_j (2j+1) (-1)^j i_j(beta) P_j(eta), integrated term by
// term: B_k = (-1)^k 2 sum_{j = k mod 2, step 2}^{k} (2j+1) i_j k! / ((k-j)!! (k+j+1)!!).
// factorial(k) gives k!, double_factorials(k, j) the product (k-j)!! (k+j+1)!!.
template <class Factorial, class DoubleFactorials>
void fbmake_bessel_series(float beta, int n, std::span<float> b, Factorial&& factorial,
                          DoubleFactorials&& double_factorials) {
  const int m = n - 1;
  Scratch ratio{};  // ratio[j] = i_j / i_(j-1), j = 1 .. m
  Scratch bessel{}; // bessel[j] = i_j(beta)
  at(ratio, m) = bessel_ratio_continued_fraction(beta, m);
  // Downward recursion of the ratios, stable for the regular solution.
  float f = static_cast<float>(2 * m + 1);
  for (int j = m - 1; j >= 1; --j) {
    f = f - 2.0f;
    at(ratio, j) = beta / (at(ratio, j + 1) * beta + f);
  }
  // i_0 = sinh(beta)/beta = e^|beta| / (|beta| + 1 + beta i_1/i_0), with no
  // difference of exponentials.
  const float abs_beta = std::fabs(beta);
  bessel[0] = std::exp(abs_beta) / ((ratio[1] * beta) + (abs_beta + 1.0f));
  for (int j = 1; j < n; ++j) at(bessel, j) = at(bessel, j - 1) * at(ratio, j);

  for (int k = 0; k < n; ++k) {
    float sum = 0.0f;
    for (int j = k % 2; j <= k; j += 2) {
      sum = ((at(bessel, j) * static_cast<float>(2 * j + 1)) * factorial(k)) /
                double_factorials(k, j) +
            sum;
    }
    at(b, k) = (k % 2 == 0) ? sum + sum : -(sum + sum);
  }
}

template <class Factorial, class DoubleFactorials>
void fbmake_by(float beta, int n, std::span<float> b, int method, Factorial&& factorial,
               DoubleFactorials&& double_factorials) {
  assert(n >= 2 && n <= kMaxAuxiliaryOrders && static_cast<std::size_t>(n) <= b.size());
  if (method == kClosedForm) {
    fbmake_closed_form(beta, n, b);
  } else if (std::fabs(beta) < 1e-5f) {
    fbmake_at_zero(n, b);
  } else {
    fbmake_bessel_series(beta, n, b, factorial, double_factorials);
  }
}

}  // namespace

bool famake(float alpha, int np, int na, std::span<float> a) {
  assert(na >= 1 && static_cast<std::size_t>(na) <= a.size());
  if (alpha < 1e-5f) {
    if (na - 1 > np) return false;
    for (int k = 0; k < na; ++k) at(a, k) = 0.0f;
    at(a, na - 1) = fact(na - 1);
    return true;
  }
  // Upward recursion alpha^np A_k = (k/alpha) alpha^np A_(k-1) + alpha^(np-1) e^-alpha,
  // dividing by alpha through its reciprocal formed once.
  const float e = std::exp(-alpha);
  const float inv = 1.0f / alpha;
  const float w = real_power(alpha, np - 1) * e;
  at(a, 0) = w;
  for (int i = 1; i < na; ++i) at(a, i) = (at(a, i - 1) * static_cast<float>(i)) * inv + w;
  return true;
}

void famake_scaled(float alpha, float shift, int np, int na, std::span<float> a) {
  assert(na >= 1 && static_cast<std::size_t>(na) <= a.size() && alpha >= 1e-5f && shift >= 0.0f);
  const float inv = 1.0f / alpha;
  const float w = std::exp(static_cast<float>(np - 1) * std::log(alpha) - (alpha - shift));
  at(a, 0) = w;
  for (int i = 1; i < na; ++i) at(a, i) = (at(a, i - 1) * static_cast<float>(i)) * inv + w;
}

void fbmake_scaled(float beta, int n, std::span<float> b, int method) {
  assert(n >= 2 && n <= kMaxAuxiliaryOrders && static_cast<std::size_t>(n) <= b.size());
  const float abs_beta = std::fabs(beta);
  if (method != kClosedForm) {
    fbmake(beta, n, b, method);
    const float scale = std::exp(-abs_beta);
    for (int k = 0; k < n; ++k) at(b, k) = at(b, k) * scale;
    return;
  }
  const float e_plus = std::exp(beta - abs_beta);
  const float e_minus = std::exp(-beta - abs_beta);
  const float inv = 1.0f / beta;
  float u = inv;
  float v = inv;
  float sign = 1.0f;
  at(b, 0) = u * e_plus - v * e_minus;
  for (int k = 1; k < n; ++k) {
    sign = -sign;
    u = (u * static_cast<float>(k) + sign) * inv;
    v = (v * static_cast<float>(k) + 1.0f) * inv;
    at(b, k) = u * e_plus - v * e_minus;
  }
}

void fbmake(float beta, int n, std::span<float> b, int method) {
  fbmake_by(
      beta, n, b, method, [](int k) { return fact(k); },
      [](int k, int j) { return ffact(k - j) * ffact(k + j + 1); });
}

BesselSeriesFactors::BesselSeriesFactors() {
  for (int k = 0; k < kSeriesOrders; ++k) {
    factorial[static_cast<std::size_t>(k)] = fact(k);
    for (int j = 0; j <= k; ++j)
      double_factorials[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] =
          ffact(k - j) * ffact(k + j + 1);
  }
}

void fbmake(float beta, int n, std::span<float> b, int method, const BesselSeriesFactors& factors) {
  assert(n <= kSeriesOrders);
  fbmake_by(
      beta, n, b, method,
      [&](int k) { return factors.factorial[static_cast<std::size_t>(k)]; },
      [&](int k, int j) {
        return factors.double_factorials[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
      });
}

}  // namespace qorn
