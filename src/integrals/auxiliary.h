// The two families of one-dimensional integrals to which a two-centre
// overlap of Slater orbitals reduces in prolate spheroidal coordinates:
//   A_k(alpha) = integral from 1 to infinity of xi^k exp(-alpha xi) d xi,
//       alpha = (R/2)(zetaA + zetaB) >= 0;
//   B_k(beta)  = integral from -1 to 1 of eta^k exp(-beta eta) d eta,
//       beta = (R/2)(zetaA - zetaB), of either sign.
// Vectors hold order k at index k.
#pragma once

#include <array>
#include <span>

namespace qorn {

// Largest number of orders fbmake handles (its scratch vectors).
inline constexpr int kMaxAuxiliaryOrders = 16;

// a[k] = alpha^np * A_k(alpha) for k = 0 .. na-1.  Below alpha = 1e-5 the
// limits as alpha -> 0 are stored (all 0 but a[na-1] = (na-1)!), which needs
// na - 1 <= np; otherwise a is left as it was and the result is false.
[[nodiscard]] bool famake(float alpha, int np, int na, std::span<float> a);

// The same A integrals times e^shift (0 <= shift <= alpha, alpha >= 1e-5):
// a[k] = alpha^np A_k(alpha) e^shift, the power and the exponential formed
// as one exponential, exp((np - 1) ln alpha - (alpha - shift)), so that
// neither overflows nor underflows on its own.  With shift = |beta| and the
// B integrals of fbmake_scaled, a[k] b[i] is the product of famake and
// fbmake where theirs cannot be formed: at large zeta R, e^|beta| (or a
// power of beta beside it) passes the float range while e^-alpha underflows
// to 0, and their product is 0 * inf = NaN.
void famake_scaled(float alpha, float shift, int np, int na, std::span<float> a);

// Method flags of fbmake.
inline constexpr int kClosedForm = 0;      // exponentials; needs |beta| well away from 0
inline constexpr int kBesselSeries = 1;    // any other value: spherical-Bessel series

// b[k] = B_k(beta) for k = 0 .. n-1, 2 <= n <= 16.  method == kClosedForm sums
// the closed exponential form (loses digits for small |beta|, unusable at 0);
// any other value sums modified spherical Bessel functions i_j(beta).
void fbmake(float beta, int n, std::span<float> b, int method);

// b[k] = B_k(beta) e^-|beta|, each within [-2, 2], for 2 <= n <= 16.
// method == kClosedForm (|beta| >= n - 1 > 0 as the engine chooses it) sums
// the closed form divided through by e^|beta| and beta^(k+1) as it goes:
// U_k = (k U_(k-1) + (-1)^k) / beta, V_k = (k V_(k-1) + 1) / beta from
// U_0 = V_0 = 1/beta, b[k] = U_k e^(beta - |beta|) - V_k e^(-beta - |beta|);
// any other method scales the series of fbmake by e^-|beta|.
void fbmake_scaled(float beta, int n, std::span<float> b, int method);

// The constant factors of the spherical-Bessel series of fbmake, k! and
// (k-j)!! (k+j+1)!! for 0 <= j <= k < kSeriesOrders, for a caller that sums
// the series many times.  kSeriesOrders = 13 is the largest number of
// orders the overlap engine asks for (NT = nA + nB + 1 with n <= 6).
inline constexpr int kSeriesOrders = 13;
struct BesselSeriesFactors {
  BesselSeriesFactors();  // from fact and ffact
  std::array<float, kSeriesOrders> factorial{};
  std::array<std::array<float, kSeriesOrders>, kSeriesOrders> double_factorials{};  // [k][j]
};

// fbmake with the factors of its series taken from the table: the same
// values in the same operations, so the same results.  n <= kSeriesOrders.
void fbmake(float beta, int n, std::span<float> b, int method, const BesselSeriesFactors& factors);

}  // namespace qorn
