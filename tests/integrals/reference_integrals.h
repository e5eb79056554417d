// Double-precision references for the overlap engine, computed by routes
// independent of the engine's: series and closed forms for the auxiliary
// integrals, polynomial arithmetic for the Legendre factors, and Gauss-Legendre
// quadrature in prolate spheroidal coordinates for the local-frame overlap.
#pragma once

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace qorn::testing {

inline double factorial(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

// A_k(alpha) = exp(-alpha) * sum_{j=0..k} k! / (j! alpha^(k-j+1)).
inline double aux_a(double alpha, int k) {
  double sum = 0.0;
  for (int j = 0; j <= k; ++j) sum += factorial(k) / (factorial(j) * std::pow(alpha, k - j + 1));
  return std::exp(-alpha) * sum;
}

// B_k(beta) from the Taylor series of exp(-beta eta) integrated term by term.
inline double aux_b(double beta, int k) {
  double sum = 0.0;
  double term = 1.0;  // (-beta)^j / j!
  for (int j = 0; j < 400; ++j) {
    if ((k + j) % 2 == 0) sum += term * 2.0 / (k + j + 1);
    term *= -beta / (j + 1);
  }
  return sum;
}

// Polynomials as coefficient vectors, lowest power first.
using Poly = std::vector<double>;

inline Poly poly_mul(const Poly& a, const Poly& b) {
  Poly c(a.size() + b.size() - 1, 0.0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
  return c;
}

inline Poly poly_derivative(const Poly& a) {
  if (a.size() <= 1) return Poly{0.0};
  Poly d(a.size() - 1);
  for (size_t i = 1; i < a.size(); ++i) d[i - 1] = a[i] * static_cast<double>(i);
  return d;
}

inline double poly_value(const Poly& a, double x) {
  double v = 0.0;
  for (size_t i = a.size(); i-- > 0;) v = v * x + a[i];
  return v;
}

// d^k/dx^k (x^2 - 1)^l.
inline Poly rodrigues_derivative(int l, int k) {
  Poly p{1.0};
  for (int i = 0; i < l; ++i) p = poly_mul(p, Poly{-1.0, 0.0, 1.0});
  for (int i = 0; i < k; ++i) p = poly_derivative(p);
  return p;
}

// Pi(l, b; x) = d^(l+b)/dx^(l+b) (x^2 - 1)^l / (l+b)!.
inline double pi_polynomial(int l, int b, double x) {
  return poly_value(rodrigues_derivative(l, l + b), x) / factorial(l + b);
}

// n-point Gauss-Legendre nodes and weights on [-1, 1].
inline std::vector<std::pair<double, double>> gauss_legendre(int n) {
  std::vector<std::pair<double, double>> rule;
  for (int i = 1; i <= n; ++i) {
    double x = std::cos(std::numbers::pi * (i - 0.25) / (n + 0.5));
    double dp = 0.0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1.0, p1 = x;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (x * p1 - p0) / (x * x - 1.0);
      const double dx = p1 / dp;
      x -= dx;
      if (std::fabs(dx) < 1e-15) break;
    }
    rule.emplace_back(x, 2.0 / ((1.0 - x * x) * dp * dp));
  }
  return rule;
}

// <A|B> of normalised Slater orbitals in the local frames of the engine: A at
// the origin with its z axis towards B, B at distance R with its z axis
// towards A, common azimuth; real harmonics cos(m phi) P_l^m (no Condon-Shortley
// phase), so the pi and delta lobes of both orbitals lie on the same side.
// `eta_panels` splits eta's range into that many Gauss-Legendre panels: at
// large |beta| = R |zA - zB| / 2 the factor exp(-beta eta) changes by e^(2|beta|)
// across it, which one panel of 20 points cannot follow.
inline double local_overlap_by_quadrature(int nA, int lA, double zA, int nB, int lB, double zB,
                                          int m, double R, int eta_panels = 1) {
  m = std::abs(m);
  const double h = 0.5 * R;
  const double alpha = h * (zA + zB);
  const Poly dA = rodrigues_derivative(lA, lA + m);  // d^m P_l up to a constant
  const Poly dB = rodrigues_derivative(lB, lB + m);
  const double pl_scale_A = 1.0 / (std::pow(2.0, lA) * factorial(lA));
  const double pl_scale_B = 1.0 / (std::pow(2.0, lB) * factorial(lB));
  auto angular_norm = [](int l, int mm) {
    return mm == 0 ? std::sqrt((2 * l + 1) / (4.0 * std::numbers::pi))
                   : std::sqrt((2 * l + 1) * factorial(l - mm) /
                               (2.0 * std::numbers::pi * factorial(l + mm)));
  };
  auto radial_norm = [](int n, double z) {
    return std::pow(2.0 * z, n + 0.5) / std::sqrt(factorial(2 * n));
  };
  const double azimuth = m == 0 ? 2.0 * std::numbers::pi : std::numbers::pi;
  const double norm = radial_norm(nA, zA) * radial_norm(nB, zB) * angular_norm(lA, m) *
                      angular_norm(lB, m) * pl_scale_A * pl_scale_B * azimuth;

  const auto rule = gauss_legendre(20);
  // xi = 1 + t / alpha with t in panels of [0, 90]: the integrand falls as e^-t.
  const int panels = 6;
  const double panel = 90.0 / panels;
  double sum = 0.0;
  for (int pnl = 0; pnl < panels; ++pnl) {
    for (const auto& [tx, tw] : rule) {
      const double t = panel * (pnl + 0.5 * (tx + 1.0));
      const double xi = 1.0 + t / alpha;
      const double wxi = 0.5 * panel * tw / alpha;
      const double eta_width = 2.0 / eta_panels;
      for (int epnl = 0; epnl < eta_panels; ++epnl) {
        for (const auto& [ex, ew] : rule) {
          const double eta = -1.0 + eta_width * (epnl + 0.5 * (ex + 1.0));
          const double weta = 0.5 * eta_width * ew;
          const double rA = h * (xi + eta);
          const double rB = h * (xi - eta);
          const double cA = (1.0 + xi * eta) / (xi + eta);
          const double cB = (1.0 - xi * eta) / (xi - eta);
          const double sines = std::sqrt(std::fabs((1.0 - cA * cA) * (1.0 - cB * cB)));
          const double angular =
              std::pow(sines, m) * poly_value(dA, cA) * poly_value(dB, cB);
          const double radial = std::pow(rA, nA - 1) * std::exp(-zA * rA) *
                                std::pow(rB, nB - 1) * std::exp(-zB * rB);
          const double volume = h * h * h * (xi * xi - eta * eta);
          sum += wxi * weta * radial * angular * volume;
        }
      }
    }
  }
  return norm * sum;
}

}  // namespace qorn::testing
