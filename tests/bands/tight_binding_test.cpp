// The Bloch Hamiltonian against closed forms: the chain, the square
// lattice, two molecules per cell; the same crystal written with another but
// equivalent pair list; the gauge and the reciprocal vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "fixtures.h"
#include "qorn/errors.hpp"
#include "qorn/coupling_table.hpp"
#include "qorn/tight_binding.hpp"

namespace qorn::testing {
namespace {

constexpr double kPi = std::numbers::pi;
// Eigenvalues of matrices this small agree with closed forms to rounding.
constexpr double kEnergyTolerance = 1e-12;  // eV

std::vector<Eigen::Vector3d> random_k_points(int count) {
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> fraction(-1.0, 1.0);
  std::vector<Eigen::Vector3d> points;
  for (int i = 0; i < count; ++i) points.emplace_back(fraction(generator), fraction(generator), fraction(generator));
  return points;
}

TightBindingOptions options(const std::string& orbital, CouplingKind coupling, OnsiteEnergies onsite) {
  TightBindingOptions o;
  o.orbital = orbital;
  o.coupling = coupling;
  o.onsite = onsite;
  return o;
}

TEST(ReciprocalVectors, CarryTwoPiAndAreDualToTheLattice) {
  Eigen::Matrix3d lattice;
  lattice << 8.5, 0.0, 0.0, 0.3, 6.0, 0.0, -2.0, 0.4, 11.0;
  const Eigen::Matrix3d b = reciprocal_vectors(lattice);
  const Eigen::Matrix3d products = lattice * b.transpose();  // a_i · b_j
  EXPECT_TRUE(products.isApprox(2 * kPi * Eigen::Matrix3d::Identity(), 1e-14)) << products;
}

TEST(BlochHamiltonian, ChainAndSquareLatticeFollowTheirCosines) {
  struct Case {
    const char* name;
    Fixture fixture;
    double (*band)(const Eigen::Vector3d&);
  };
  const Case cases[] = {
      {"chain, t = -0.1 eV, level -5 eV", chain(4.0, -0.1, -5.0),
       [](const Eigen::Vector3d& k) { return -5.0 + 2 * -0.1 * std::cos(2 * kPi * k[0]); }},
      {"chain, t = +0.07 eV", chain(3.5, 0.07),
       [](const Eigen::Vector3d& k) { return 2 * 0.07 * std::cos(2 * kPi * k[0]); }},
      {"square, t = -0.05 eV", square(5.0, -0.05), [](const Eigen::Vector3d& k) {
         return 2 * -0.05 * (std::cos(2 * kPi * k[0]) + std::cos(2 * kPi * k[1]));
       }}};
  for (const Case& c : cases) {
    const TightBindingModel model = model_of(c.fixture);
    for (const Eigen::Vector3d& k : random_k_points(50))
      EXPECT_NEAR(band_energies(model, k)[0], c.band(k), kEnergyTolerance) << c.name << " at k = " << k.transpose();
  }
}

// E± = (ε_A + ε_B)/2 + 2 t_b cos 2πk_b ± sqrt(((ε_A − ε_B)/2)² + |f|²),
// f = 4 t_ab cos πk_a cos πk_b for B at the centre of the ab face.
TEST(BlochHamiltonian, TwoMoleculesPerCellGiveTheTwoBandClosedForm) {
  const double eps_a = -5.0, eps_b = -5.3, t_b = 0.04, t_ab = -0.03;
  const TightBindingModel model = model_of(two_molecules(8.5, 6.0, eps_a, eps_b, t_b, t_ab));
  for (const Eigen::Vector3d& k : random_k_points(50)) {
    const double f = 4 * t_ab * std::cos(kPi * k[0]) * std::cos(kPi * k[1]);
    const double centre = (eps_a + eps_b) / 2 + 2 * t_b * std::cos(2 * kPi * k[1]);
    const double half_gap = std::sqrt(std::pow((eps_a - eps_b) / 2, 2) + f * f);
    const Eigen::VectorXd e = band_energies(model, k);
    EXPECT_NEAR(e[0], centre - half_gap, kEnergyTolerance) << k.transpose();
    EXPECT_NEAR(e[1], centre + half_gap, kEnergyTolerance) << k.transpose();
  }
}

// The same crystal written otherwise: pairs listed from the other molecule
// with the opposite translation, a molecule's centroid given in the next
// cell with its translations adjusted, molecules numbered the other way.
TEST(BlochHamiltonian, EquivalentPairListsGiveTheSameBands) {
  const Fixture original = two_molecules(8.5, 6.0, -5.0, -5.3, 0.04, -0.03);

  Fixture reversed = original;
  for (FixturePair& p : reversed.pairs) {
    std::swap(p.a, p.b);
    for (int& n : p.translation) n = -n;
  }

  // B's centroid moved by −a1: a pair 0→B in cell n now lies in cell n + a1,
  // and B→B pairs are unchanged.
  Fixture shifted = original;
  shifted.molecules[1].centroid[0] -= 1.0;
  for (FixturePair& p : shifted.pairs)
    if (p.a == 0 && p.b == 1) p.translation[0] += 1;

  Fixture renumbered = original;
  std::swap(renumbered.molecules[0], renumbered.molecules[1]);
  for (FixturePair& p : renumbered.pairs) {
    p.a = 1 - p.a;
    p.b = 1 - p.b;
  }

  const TightBindingModel reference = model_of(original);
  for (const auto& [name, fixture] : {std::pair<const char*, const Fixture&>{"reversed", reversed},
                                      {"shifted centroid", shifted},
                                      {"renumbered", renumbered}}) {
    const TightBindingModel model = model_of(fixture);
    for (const Eigen::Vector3d& k : random_k_points(30))
      EXPECT_LT((band_energies(model, k) - band_energies(reference, k)).cwiseAbs().maxCoeff(), kEnergyTolerance)
          << name << " at k = " << k.transpose();
  }
}

// In the centroid gauge H(k + G) = U H(k) U† with U diagonal: the
// eigenvalues repeat after any reciprocal lattice vector though the matrix
// does not.
TEST(BlochHamiltonian, IsHermitianWithPeriodicEigenvalues) {
  const TightBindingModel model = model_of(two_molecules(8.5, 6.0, -5.0, -5.3, 0.04, -0.03));
  const Eigen::Vector3d k(0.13, -0.31, 0.27);
  const Eigen::MatrixXcd h = bloch_hamiltonian(model, k);
  EXPECT_TRUE(h.isApprox(h.adjoint(), 1e-15));
  const Eigen::Vector3d g(1, -2, 1);
  EXPECT_FALSE(bloch_hamiltonian(model, k + g).isApprox(h, 1e-6)) << "the gauge keeps the phases of the centroids";
  EXPECT_LT((band_energies(model, k + g) - band_energies(model, k)).cwiseAbs().maxCoeff(), kEnergyTolerance);
}

TEST(TightBindingModel, TakesTheChosenCouplingOrbitalAndOnsiteEnergies) {
  const std::string table_text = R"({
    "lattice": [[4, 0, 0], [0, 15, 0], [0, 0, 15]],
    "molecules": [{"centroid": [0, 0, 0], "orbitals": {"HOMO": {"energy": -5.0}, "LUMO": {"energy": -2.0}}},
                  {"centroid": [0.5, 0, 0], "orbitals": {"HOMO": {"energy": -5.2}, "LUMO": {"energy": -2.4}}}],
    "pairs": [{"a": 0, "b": 1, "translation": [0, 0, 0],
               "HOMO": {"t": -0.1, "t_eff": -0.12}, "LUMO": {"t": 0.2, "t_eff": 0.25}}]})";
  const CouplingTable table = parse_coupling_table(table_text, "two.json");
  struct Case {
    TightBindingOptions options;
    double t;
    std::vector<double> onsite;
  };
  const std::vector<Case> cases{
      {options("HOMO", CouplingKind::kTEff, OnsiteEnergies::kLevels), -0.12, {-5.0, -5.2}},
      {options("HOMO", CouplingKind::kT, OnsiteEnergies::kLevels), -0.1, {-5.0, -5.2}},
      {options("LUMO", CouplingKind::kTEff, OnsiteEnergies::kLevels), 0.25, {-2.0, -2.4}},
      {options("LUMO", CouplingKind::kT, OnsiteEnergies::kEqual), 0.2, {-2.2, -2.2}},
  };
  for (const Case& c : cases) {
    const TightBindingModel model = tight_binding_model(table, c.options);
    ASSERT_EQ(model.hoppings.size(), 1u);
    EXPECT_DOUBLE_EQ(model.hoppings[0].t, c.t) << c.options.orbital;
    ASSERT_EQ(model.onsite.size(), 2u);
    EXPECT_NEAR(model.onsite[0], c.onsite[0], 1e-15) << c.options.orbital;
    EXPECT_NEAR(model.onsite[1], c.onsite[1], 1e-15) << c.options.orbital;
    EXPECT_TRUE(model.hoppings[0].displacement.isApprox(Eigen::Vector3d(0.5, 0, 0)));
  }
}

TEST(TightBindingModel, RefusesAnOrbitalOrCouplingTheFileLacks) {
  const std::string table_text =
      "{\"lattice\": [[4, 0, 0], [0, 15, 0], [0, 0, 15]],\n"
      " \"molecules\": [{\"centroid\": [0, 0, 0], \"orbitals\": {\"HOMO\": {\"energy\": -5.0}}}],\n"
      " \"pairs\": [\n"
      "  {\"a\": 0, \"b\": 0, \"translation\": [1, 0, 0], \"HOMO\": {\"t\": -0.1}}]}\n";
  const CouplingTable table = parse_coupling_table(table_text, "one.json");
  struct Case {
    TightBindingOptions options;
    std::string diagnostic;
  };
  const std::vector<Case> cases{
      {options("LUMO", CouplingKind::kT, OnsiteEnergies::kLevels),
       "one.json, line 2: molecule 0 has no energy for orbital \"LUMO\" (it has HOMO)"},
      {options("LUMO", CouplingKind::kT, OnsiteEnergies::kEqual),
       "one.json, line 4: pair 0 has no \"t\" for orbital \"LUMO\""},
      {options("HOMO", CouplingKind::kTEff, OnsiteEnergies::kLevels),
       "one.json, line 4: pair 0 has no \"t_eff\" for orbital \"HOMO\""},
  };
  for (const Case& c : cases) {
    try {
      tight_binding_model(table, c.options);
      ADD_FAILURE() << c.diagnostic << ": accepted";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.diagnostic, 0), 0u) << e.what();
    }
  }
}

TEST(AxisDispersionWeights, CountOnlyAxesALatticeTranslationCrosses) {
  // B sits half a cell along c but couples to A only inside the cell and
  // along a: nothing disperses along b or c.
  Fixture f = orthorhombic(5, 6, 7);
  f.molecules = {{{0, 0, 0}, 0}, {{0, 0, 0.5}, 0}};
  f.pairs = {{0, 1, {0, 0, 0}, 0.1}, {0, 0, {1, 0, 0}, 0.05}};
  const Eigen::Vector3d w = axis_dispersion_weights(model_of(f));
  EXPECT_GT(w[0], 0);
  EXPECT_EQ(w[1], 0);
  EXPECT_EQ(w[2], 0);
}

}  // namespace
}  // namespace qorn::testing
