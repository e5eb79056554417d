// Extended-Hückel results against closed forms, symmetry and conservation:
// H2 and ethylene's pi system as 2x2 problems, benzene's degenerate pairs,
// orthonormality of every MO set, electron bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "qorn/units.hpp"

#include "qorn/eht_run.hpp"
#include "molecules.h"
#include "qorn/errors.hpp"

namespace qorn::testing {
namespace {

const EhtParameters& table() { return default_eht_parameters(); }

// Orthonormal in double precision over the overlaps the result holds.
constexpr double kOrthonormality = 1e-9;

TEST(EhtLevels, HydrogenMoleculeMatchesTheTwoByTwoClosedForm) {
  for (const bool weighted : {true, false}) {
    for (const double r : {0.74, 1.2}) {
      SCOPED_TRACE(::testing::Message() << (weighted ? "weighted" : "plain") << ", r = " << r << " Å");
      EhtOptions options;
      options.weighted = weighted;
      const EhtResult result = run_eht(hydrogen(r), table(), options);
      ASSERT_EQ(result.levels.size(), 2u);
      const double s = result.overlap(0, 1);
      const double alpha = -13.6;  // H 1s, eV
      // Equal H_ii: both forms give beta = K alpha S.
      const double beta = 1.75 * alpha * s;
      EXPECT_NEAR(result.levels[0], (alpha + beta) / (1 + s), 1e-9);
      EXPECT_NEAR(result.levels[1], (alpha - beta) / (1 - s), 1e-9);
      const double bonding = 1 / std::sqrt(2 * (1 + s)), antibonding = 1 / std::sqrt(2 * (1 - s));
      EXPECT_NEAR(std::abs(result.coefficients(0, 0)), bonding, 1e-9);
      EXPECT_NEAR(result.coefficients(0, 0), result.coefficients(0, 1), 1e-9);
      EXPECT_NEAR(std::abs(result.coefficients(1, 0)), antibonding, 1e-9);
      EXPECT_NEAR(result.coefficients(1, 0), -result.coefficients(1, 1), 1e-9);
      EXPECT_EQ(result.homo, 0);
      EXPECT_EQ(result.lumo, 1);
      EXPECT_LT(orthonormality_error(result), kOrthonormality);
    }
  }
}

TEST(EhtLevels, EthylenePiLevelsAreTheTwoByTwoPiProblem) {
  const EhtResult result = run_eht(ethylene(), table());
  ASSERT_EQ(result.basis.size(), 12u);
  // The molecule lies in the yz plane: its pi orbitals are the carbon p_x,
  // functions 3 and 7 (p_y, p_z, p_x after each 2s).
  const std::size_t px1 = 3, px2 = 7;
  const double s = result.overlap(px1, px2);
  const double alpha = result.hamiltonian(px1, px1), beta = result.hamiltonian(px1, px2);
  const double pi = (alpha + beta) / (1 + s), pi_star = (alpha - beta) / (1 - s);

  // The pi MOs are pure p_x: by symmetry nothing else mixes in.
  std::vector<int> pi_levels;
  for (std::size_t k = 0; k < result.levels.size(); ++k) {
    const double weight = std::abs(result.coefficients(k, px1)) + std::abs(result.coefficients(k, px2));
    if (weight > 1e-6) pi_levels.push_back(static_cast<int>(k));
  }
  ASSERT_EQ(pi_levels.size(), 2u);
  EXPECT_NEAR(result.levels[static_cast<std::size_t>(pi_levels[0])], pi, 1e-9);
  EXPECT_NEAR(result.levels[static_cast<std::size_t>(pi_levels[1])], pi_star, 1e-9);
  // The pi MO is the HOMO and pi* the LUMO, near the textbook -13.2 and -8.2 eV.
  EXPECT_EQ(result.homo, pi_levels[0]);
  EXPECT_EQ(result.lumo, pi_levels[1]);
  EXPECT_NEAR(pi, -13.2, 0.1);
  EXPECT_NEAR(pi_star, -8.2, 0.1);
  EXPECT_LT(orthonormality_error(result), kOrthonormality);
}

TEST(EhtLevels, BenzeneFrontierLevelsComeInDegeneratePairs) {
  const EhtResult result = run_eht(benzene(), table());
  ASSERT_EQ(result.basis.size(), 30u);
  EXPECT_EQ(result.electrons, 30.0);
  ASSERT_EQ(result.homo, 14);
  ASSERT_EQ(result.lumo, 15);
  const auto level = [&](int k) { return result.levels[static_cast<std::size_t>(k)]; };
  // e1g HOMO pair and e2u LUMO pair (D6h), each degenerate to the precision
  // of single-precision overlaps, and well apart from their neighbours.
  EXPECT_NEAR(level(13), level(14), 1e-5);
  EXPECT_NEAR(level(15), level(16), 1e-5);
  EXPECT_GT(level(15) - level(14), 1.0);
  EXPECT_GT(level(17) - level(16), 1e-3);
  EXPECT_GT(level(13) - level(12), 1e-3);
  // Every level is single or one of a pair: D6h has no larger irreducible
  // representations.
  int pairs = 0;
  for (std::size_t k = 0; k + 1 < result.levels.size(); ++k) {
    if (result.levels[k + 1] - result.levels[k] < 1e-5) {
      ++pairs;
      if (k + 2 < result.levels.size()) {
        EXPECT_GT(result.levels[k + 2] - result.levels[k + 1], 1e-4) << k;
      }
    }
  }
  // Each ring of six like AOs spans two one- and two two-dimensional
  // representations (C 2s, radial C 2p, H 1s: a1g + b1u + e1u + e2g;
  // tangential C 2p: a2g + b2u + e1u + e2g; C 2p_z: a2u + b2g + e1g + e2u),
  // so the 30 AOs give 10 single levels and 10 pairs.
  EXPECT_EQ(pairs, 10);
  EXPECT_LT(orthonormality_error(result), kOrthonormality);
}

TEST(EhtLevels, ContractedDShellsGiveOrthonormalMosAndConservedElectrons) {
  EhtOptions options;
  options.charge = -2;
  const EhtResult result = run_eht(tetrachloroplatinate(), table(), options);
  ASSERT_EQ(result.basis.size(), 25u);  // Pt 6s 6p 5d, four Cl 3s 3p
  EXPECT_EQ(result.electrons, 40.0);    // Pt 10 + 4 Cl 7 + 2
  EXPECT_LT(orthonormality_error(result), kOrthonormality);
  const MullikenPopulations p = mulliken_populations(result, table());
  double electrons = 0, charge = 0;
  for (double q : p.atoms) electrons += q;
  for (double q : p.charges) charge += q;
  EXPECT_NEAR(electrons, 40.0, 1e-9);
  EXPECT_NEAR(charge, -2.0, 1e-9);
  // The four chlorines are equivalent under the square's symmetry.
  for (std::size_t a = 2; a <= 4; ++a) EXPECT_NEAR(p.charges[a], p.charges[1], 1e-5) << a;
}

TEST(EhtLevels, ClassicCutOffLeavesOutExactlyTheDistantPairs) {
  const Molecule pentacene = acene(5);
  EhtOptions classic;
  classic.cutoff_bohr = kClassicCutoffBohr;
  const EhtResult full = run_eht(pentacene, table());
  const EhtResult cut = run_eht(pentacene, table(), classic);
  ASSERT_EQ(full.basis.size(), 102u);
  const std::vector<BasisFunction> f = basis_functions(full.basis);
  int left_out = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    for (std::size_t j = 0; j < f.size(); ++j) {
      const Vec3& a = pentacene.atoms[static_cast<std::size_t>(f[i].atom)].position;
      const Vec3& b = pentacene.atoms[static_cast<std::size_t>(f[j].atom)].position;
      const double bohr = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) * kAngstromToBohr;
      // Pairs near the cut-off itself depend on the engine's single-precision distance.
      const auto cutoff = static_cast<double>(kClassicCutoffBohr);
      if (std::abs(bohr - cutoff) < 1e-4) continue;
      if (bohr > cutoff) {
        EXPECT_EQ(cut.overlap(i, j), 0.0) << i << " " << j;
        left_out += full.overlap(i, j) != 0.0;
      } else {
        EXPECT_EQ(cut.overlap(i, j), full.overlap(i, j)) << i << " " << j;
      }
    }
  }
  EXPECT_GT(left_out, 0);
  EXPECT_LT(orthonormality_error(full), kOrthonormality);
  EXPECT_LT(orthonormality_error(cut), kOrthonormality);
}

TEST(EhtLevels, RigidMotionLeavesLevelsUnchanged) {
  // Rotation by 90° about x takes the yz plane into itself with y -> z,
  // z -> -y, then a shift: the levels depend on the geometry only.
  const EhtResult reference = run_eht(ethylene(), table());
  Molecule moved = ethylene();
  for (Atom& a : moved.atoms) a.position = {a.position[0] + 3.1, -a.position[2] - 1.7, a.position[1] + 0.4};
  const EhtResult result = run_eht(moved, table());
  ASSERT_EQ(result.levels.size(), reference.levels.size());
  // Single-precision overlaps: levels agree to about 1e-5 eV.
  for (std::size_t k = 0; k < result.levels.size(); ++k)
    EXPECT_NEAR(result.levels[k], reference.levels[k], 1e-4) << k;
}

TEST(EhtElectrons, ChargeAndOddCountsFillLevelsAsTheRulesSay) {
  struct Case {
    int charge;
    double electrons;
    double homo_occupation;
    bool homo_is_lumo;  // a singly occupied HOMO still has room
  };
  const Case cases[] = {{0, 12, 2.0, false}, {1, 11, 1.0, true}, {-1, 13, 1.0, true}, {2, 10, 2.0, false}};
  for (const Case c : cases) {
    SCOPED_TRACE(c.charge);
    EhtOptions options;
    options.charge = c.charge;
    const EhtResult result = run_eht(ethylene(), table(), options);
    EXPECT_EQ(result.charge, c.charge);
    EXPECT_EQ(result.electrons, c.electrons);
    double total = 0;
    for (double n : result.occupations) total += n;
    EXPECT_DOUBLE_EQ(total, c.electrons);
    EXPECT_EQ(result.occupations[static_cast<std::size_t>(result.homo)], c.homo_occupation);
    EXPECT_EQ(result.homo == result.lumo, c.homo_is_lumo);
  }
}

TEST(EhtElectrons, RefusesChargesBeyondTheElectronsAndElementsWithoutParameters) {
  struct Case {
    const char* name;
    Molecule molecule;
    int charge;
    std::string message;
  };
  const Case cases[] = {
      {"too positive", hydrogen(), 3, "charge 3 leaves -1 of the molecule's 2 valence electrons; expected a charge from -2 to 2 (0 to 4 electrons in 2 levels)"},
      {"too negative", hydrogen(), -3, "charge -3 leaves 5 of the molecule's 2 valence electrons; expected a charge from -2 to 2 (0 to 4 electrons in 2 levels)"},
      {"no parameters", Molecule{{{"H", {0, 0, 0}}, {"Xe", {0, 0, 2}}}}, 0,
       "atom 2 (Xe): no extended-Hückel parameters for this element; expected one of the table's elements or a parameter file that adds it"},
      {"not an element", Molecule{{{"Qq", {0, 0, 0}}}}, 0,
       "atom 1 (Qq): no extended-Hückel parameters for this element; expected one of the table's elements or a parameter file that adds it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EhtOptions options;
    options.charge = c.charge;
    try {
      run_eht(c.molecule, table(), options);
      ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // The two extremes themselves are accepted.
  for (int charge : {-2, 2}) {
    EhtOptions options;
    options.charge = charge;
    EXPECT_EQ(run_eht(hydrogen(), table(), options).electrons, 2.0 - charge);
  }
}

}  // namespace
}  // namespace qorn::testing
