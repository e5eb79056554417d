// The band model against the closed form of the simple cubic band and its
// parabolic limit.
#include <array>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "qorn/errors.hpp"
#include "qorn/mobility.hpp"
#include "tables.h"

namespace qorn::testing {
namespace {

constexpr double kA = 5;  // Å

TightBindingModel simple_cubic(double t) {
  return tight_binding_model(
      make_table(orthorhombic(kA, kA, kA), {{}}, {{0, 0, {1, 0, 0}, t}, {0, 0, {0, 1, 0}, t}, {0, 0, {0, 0, 1}, t}}),
      TightBindingOptions{});
}

// Along x, E = 2t cos(k_x a) + ..., ħ v_x = −2 t a sin(k_x a); the
// Boltzmann weight exp(±2t cos(k_x a)/k_BT) makes
//   ⟨sin²⟩ = I1(x) / (x I0(x)),  x = 2|t|/k_BT,
// whichever the sign of t or the carrier, so
//   μ = (e τ / k_BT) (2 |t| a / ħ)² I1(x) / (x I0(x)).
TEST(BandMobility, SimpleCubicBandFollowsTheBesselClosedForm) {
  const double tau_fs = 20, temperature = 300;
  const double kt = kTestBoltzmann_eV_per_K * temperature;
  for (const double t : {0.05, -0.05, 0.012}) {
    for (const bool holes : {true, false}) {
      const double x = 2 * std::abs(t) / kt;
      const double v = 2 * std::abs(t) * kA * 1e-8 / kTestHbar_eVs;  // cm/s
      const double expected = tau_fs * 1e-15 * v * v / kt * std::cyl_bessel_i(1.0, x) / (x * std::cyl_bessel_i(0.0, x));
      const BandMobility band = band_mobility(simple_cubic(t), holes, temperature, tau_fs);
      EXPECT_TRUE(band.converged);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(band.mobility.tensor(i, i), expected, 2e-4 * expected) << "t " << t << " holes " << holes;
        EXPECT_NEAR(band.mobility.tensor(i, (i + 1) % 3), 0, 1e-8 * expected);
        EXPECT_NEAR(band.mobility.axes(i), expected, 2e-4 * expected);
      }
    }
  }
}

// At k_BT far below the band width the carriers fill the bottom (top) of
// the band, parabolic with m* = ħ²/(2|t|a²): μ = e τ / m*.  The next term
// is −k_BT/(4|t|) relative, 0.65 % here.
TEST(BandMobility, SimpleCubicBandAtLowTemperatureGivesETauOverEffectiveMass) {
  const double t = -0.1, tau_fs = 10, temperature = 30;
  const double mass = kTestHbar_eVs * kTestHbar_eVs / (2 * std::abs(t) * kA * kA * 1e-16);  // eV s²/cm²
  const double expected = tau_fs * 1e-15 / mass;                                          // cm²/(V s)
  // The band is symmetric about its centre: holes and electrons alike.
  const BandMobility band = band_mobility(simple_cubic(t), true, temperature, tau_fs);
  EXPECT_TRUE(band.converged);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(band.mobility.principal[static_cast<size_t>(i)].value, expected, 0.01 * expected);
}

// A chain with a second-neighbour coupling has a flat bottom and a sharp
// top, E = 2t cos x + 2t₂ cos 2x (x = k a): holes (at the top) and
// electrons (at the bottom) move differently.  The reference integrates
// the analytic velocity ħ v = −a (2t sin x + 4t₂ sin 2x) with the carrier's
// Boltzmann weight on a fine grid of its own.
TEST(BandMobility, AsymmetricChainWeighsHolesAtTheTopAndElectronsAtTheBottom) {
  const double a = 5, t = -0.1, t2 = 0.02, tau_fs = 10, temperature = 300;
  const double kt = kTestBoltzmann_eV_per_K * temperature;
  const TightBindingModel chain = tight_binding_model(
      make_table(orthorhombic(a, 12, 12), {{}}, {{0, 0, {1, 0, 0}, t}, {0, 0, {2, 0, 0}, t2}}), TightBindingOptions{});
  std::array<double, 2> mobility{};  // holes, electrons
  for (const bool holes : {true, false}) {
    const int points = 100000;
    double weighted = 0, weights = 0;
    for (int i = 0; i < points; ++i) {
      const double x = 2 * std::numbers::pi * i / points;
      const double e = 2 * t * std::cos(x) + 2 * t2 * std::cos(2 * x);
      const double v = -a * 1e-8 * (2 * t * std::sin(x) + 4 * t2 * std::sin(2 * x)) / kTestHbar_eVs;  // cm/s
      const double w = std::exp((holes ? e : -e) / kt);
      weighted += w * v * v;
      weights += w;
    }
    const double expected = tau_fs * 1e-15 * weighted / weights / kt;
    const BandMobility band = band_mobility(chain, holes, temperature, tau_fs);
    EXPECT_TRUE(band.converged);
    EXPECT_NEAR(band.mobility.tensor(0, 0), expected, 2e-4 * expected) << (holes ? "holes" : "electrons");
    EXPECT_EQ(band.mobility.tensor(1, 1), 0);
    mobility[holes ? 0 : 1] = band.mobility.tensor(0, 0);
  }
  EXPECT_GT(mobility[0], 1.5 * mobility[1]);
}

// The same chain written with two molecules per cell: two folded bands,
// whose Hellmann–Feynman velocities give back the one band's mobility.
TEST(BandMobility, ChainFoldedIntoTwoMoleculesPerCellKeepsItsMobility) {
  const double a = 4, t = 0.06;
  const TightBindingModel single =
      tight_binding_model(make_table(orthorhombic(a, 12, 12), {{}}, {{0, 0, {1, 0, 0}, t}}), TightBindingOptions{});
  const TightBindingModel folded = tight_binding_model(
      make_table(orthorhombic(2 * a, 12, 12), {{{0, 0, 0}}, {{0.5, 0, 0}}}, {{0, 1, {0, 0, 0}, t}, {1, 0, {1, 0, 0}, t}}),
      TightBindingOptions{});
  for (const bool holes : {true, false}) {
    const double expected = band_mobility(single, holes, 300, 10).mobility.tensor(0, 0);
    EXPECT_NEAR(band_mobility(folded, holes, 300, 10).mobility.tensor(0, 0), expected, 2e-4 * expected);
  }
}

// τ scales the mobility; a band set without couplings across cells has no
// band transport.
TEST(BandMobility, ScalesWithTauAndRefusesFlatBands) {
  const BandMobility once = band_mobility(simple_cubic(0.03), true, 300, 10);
  const BandMobility twice = band_mobility(simple_cubic(0.03), true, 300, 20);
  EXPECT_NEAR(twice.mobility.tensor(0, 0), 2 * once.mobility.tensor(0, 0), 1e-12 * once.mobility.tensor(0, 0));
  const TightBindingModel flat = tight_binding_model(
      make_table(orthorhombic(5, 5, 5), {{}}, {{0, 0, {1, 0, 0}, 0.0}}), TightBindingOptions{});
  EXPECT_THROW(band_mobility(flat, true, 300, 10), InputError);
}

}  // namespace
}  // namespace qorn::testing
