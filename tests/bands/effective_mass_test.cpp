// Effective masses against the closed form of a cosine band: near its
// extremum E ≈ E₀ ∓ |t| a² k², so m*/m_e = (ħ²/m_e) / (2|t| a²).
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "qorn/effective_mass.hpp"

namespace qorn::testing {
namespace {

double cosine_band_mass(double t, double a) { return kHbarSquaredOverElectronMassEvA2 / (2 * std::abs(t) * a * a); }

TEST(HbarSquaredOverElectronMass, IsTheCodataValue) {
  EXPECT_NEAR(kHbarSquaredOverElectronMassEvA2, 7.619964, 1e-6);  // eV Å²
}

// A rectangular lattice with different couplings and spacings along a and
// b: principal axes along x and y with the two closed-form masses, the third
// direction flat.  Odd meshes miss the zone-boundary extrema, so the
// refinement must find them.
TEST(EffectiveMass, MatchesTheCosineBandInEveryCarrierAndExtremum) {
  struct Case {
    const char* name;
    double ta, tb;
    Carrier carrier;
    Eigen::Vector3d k;  // where the extremum lies
  };
  const Case cases[] = {
      {"holes, t < 0: maximum at the zone corner", -0.08, -0.03, Carrier::kHoles, {0.5, 0.5, 0}},
      {"holes, t > 0: maximum at Γ", 0.08, 0.03, Carrier::kHoles, {0, 0, 0}},
      {"electrons, t > 0: minimum at the corner", 0.05, 0.02, Carrier::kElectrons, {0.5, 0.5, 0}},
      {"electrons, mixed signs: minimum at X", 0.05, -0.02, Carrier::kElectrons, {0.5, 0, 0}},
  };
  const double a = 5.0, b = 7.0;
  for (const Case& c : cases) {
    Fixture f = orthorhombic(a, b, 20);
    f.pairs = {{0, 0, {1, 0, 0}, c.ta}, {0, 0, {0, 1, 0}, c.tb}};
    const TightBindingModel model = model_of(f);
    const MeshBands mesh = mesh_bands(model, {9, 7, 1});
    const EffectiveMass m = effective_mass(model, mesh, c.carrier);
    Eigen::Vector3d offset = m.k - c.k;
    for (int i = 0; i < 3; ++i) offset[i] -= std::round(offset[i]);  // the same point of another zone
    EXPECT_LT(offset.norm(), 1e-6) << c.name << ": k = " << m.k.transpose();
    EXPECT_FALSE(m.degenerate);
    // Central differences with h = 1e-3 /Å: relative error ~ (h a)²/12.
    EXPECT_NEAR(m.principal[0].mass, cosine_band_mass(c.ta, a), 1e-5 * cosine_band_mass(c.ta, a)) << c.name;
    EXPECT_NEAR(std::abs(m.principal[0].direction.x()), 1.0, 1e-9) << c.name;
    EXPECT_NEAR(m.principal[1].mass, cosine_band_mass(c.tb, b), 1e-5 * cosine_band_mass(c.tb, b)) << c.name;
    EXPECT_NEAR(std::abs(m.principal[1].direction.y()), 1.0, 1e-9) << c.name;
    EXPECT_TRUE(std::isinf(m.principal[2].mass)) << c.name;
    EXPECT_EQ(m.principal[2].inverse_mass, 0.0) << c.name;
  }
}

// The tensor is a tensor: in an oblique cell the principal masses of an
// isotropic band are still equal.  A triangular lattice with one coupling to
// its six neighbours is isotropic at Γ: m* = ħ²/(3|t|a²).
TEST(EffectiveMass, IsIsotropicAtGammaOfTheTriangularLattice) {
  const double a = 4.0, t = 0.06;
  Fixture f = orthorhombic(a, a, 30);
  f.lattice[1] = {a / 2, a * std::sqrt(3.0) / 2, 0};
  f.pairs = {{0, 0, {1, 0, 0}, t}, {0, 0, {0, 1, 0}, t}, {0, 0, {1, -1, 0}, t}};
  const TightBindingModel model = model_of(f);
  const EffectiveMass m = effective_mass(model, mesh_bands(model, {12, 12, 1}), Carrier::kHoles);
  const double expected = kHbarSquaredOverElectronMassEvA2 / (3 * t * a * a);
  EXPECT_NEAR(m.principal[0].mass, expected, 1e-5 * expected);
  EXPECT_NEAR(m.principal[1].mass, expected, 1e-5 * expected);
  EXPECT_NEAR(std::abs(m.principal[0].direction.z()), 0.0, 1e-9);
}

TEST(EffectiveMass, FlagsADegenerateExtremum) {
  // Two equal molecules per cell and no coupling between them: the two
  // bands coincide everywhere, so their maximum is degenerate.
  const TightBindingModel model = model_of(two_molecules(8.5, 6.0, -5.0, -5.0, -0.04, 0.0));
  const EffectiveMass m = effective_mass(model, mesh_bands(model, {8, 8, 1}), Carrier::kHoles);
  EXPECT_TRUE(m.degenerate);
}

}  // namespace
}  // namespace qorn::testing
