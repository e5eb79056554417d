// The extended-Hückel basis: contracted shells renormalised against the
// overlap engine's own one-centre overlaps, basis order, diagonal, and the
// two Wolfsberg-Helmholz forms.
#include <gtest/gtest.h>

#include <cmath>

#include "eht/contraction.h"
#include "molecules.h"
#include "qorn/errors.hpp"
#include "qorn/overlap.hpp"

namespace qorn::testing {
namespace {

TEST(EhtBasis, ContractedSelfOverlapAgreesWithTheEngine) {
  struct Case {
    int n, l;
    std::vector<ExponentTerm> terms;
  };
  const Case cases[] = {
      {3, 2, {{5.35, 0.5505}, {2.0, 0.626}}},                 // Fe 3d of the table
      {5, 2, {{6.013, 0.6334}, {2.696, 0.5513}}},             // Pt 5d
      {3, 1, {{1.827, 0.7}, {1.1, 0.3}, {3.0, -0.2}}},        // three terms, one negative
      {2, 0, {{1.625, 2.0}}},                                 // one term with a weight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "n " << c.n << " l " << c.l << " terms " << c.terms.size());
    const Molecule atom{{{"X", {0.3, -0.2, 0.1}}}};
    const Basis raw{{Shell{0, c.n, c.l, c.terms}}};
    const BasisOverlap engine = overlap_matrix(atom, raw);
    // The engine works in single precision.
    for (std::size_t f = 0; f < raw.size(); ++f)
      EXPECT_NEAR(engine.S(f, f), eht::contracted_self_overlap(c.n, c.terms), 2e-6) << f;
    const Basis normalised{{Shell{0, c.n, c.l, eht::renormalised(c.n, c.terms)}}};
    EXPECT_NEAR(eht::contracted_self_overlap(c.n, normalised.shells[0].terms), 1.0, 1e-14);
    const BasisOverlap after = overlap_matrix(atom, normalised);
    for (std::size_t f = 0; f < normalised.size(); ++f) EXPECT_NEAR(after.S(f, f), 1.0, 2e-6) << f;
    // Renormalising keeps the ratios of the weights.
    for (std::size_t t = 1; t < c.terms.size(); ++t)
      EXPECT_NEAR(normalised.shells[0].terms[t].weight / normalised.shells[0].terms[0].weight,
                  c.terms[t].weight / c.terms[0].weight, 1e-14);
  }
}

TEST(EhtBasis, AtomsInOrderEachWithItsElementsShellsAndDiagonal) {
  const Molecule m = tetrachloroplatinate();
  const EhtParameters& table = default_eht_parameters();
  const Basis basis = eht_basis(m, table);
  ASSERT_EQ(basis.shells.size(), 3u + 4 * 2);
  const int expected[][3] = {{0, 6, 0}, {0, 6, 1}, {0, 5, 2}, {1, 3, 0}, {1, 3, 1}, {2, 3, 0}};
  for (std::size_t s = 0; s < std::size(expected); ++s) {
    EXPECT_EQ(basis.shells[s].atom, expected[s][0]) << s;
    EXPECT_EQ(basis.shells[s].n, expected[s][1]) << s;
    EXPECT_EQ(basis.shells[s].l, expected[s][2]) << s;
  }
  // The 5d weights are the table's scaled to a self-overlap of 1.
  const auto& d = basis.shells[2].terms;
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].zeta, 6.013);
  EXPECT_NEAR(eht::contracted_self_overlap(5, d), 1.0, 1e-14);
  EXPECT_NEAR(d[1].weight / d[0].weight, 0.5513 / 0.6334, 1e-14);

  const std::vector<double> hii = eht_diagonal(m, basis, table);
  ASSERT_EQ(hii.size(), 25u);
  EXPECT_EQ(hii[0], -9.077);                          // Pt 6s
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(hii[k], -5.475);  // Pt 6p
  for (int k = 4; k <= 8; ++k) EXPECT_EQ(hii[k], -12.59);  // Pt 5d
  EXPECT_EQ(hii[9], -26.3);                           // Cl 3s
  EXPECT_EQ(hii[24], -14.2);                          // last Cl 3p
}

TEST(EhtBasis, SymbolsInAnyCaseFindTheirElement) {
  const Molecule lower{{{"cl", {0, 0, 0}}, {"CL", {0, 0, 2}}}};
  const Molecule usual{{{"Cl", {0, 0, 0}}, {"Cl", {0, 0, 2}}}};
  EXPECT_EQ(eht_basis(lower, default_eht_parameters()), eht_basis(usual, default_eht_parameters()));
}

TEST(EhtHamiltonian, WolfsbergHelmholzFormsAgreeWithTheirDefinitions) {
  struct Case {
    double hii, hjj, s, k;
  };
  const Case cases[] = {{-11.4, -11.4, 0.3, 1.75}, {-21.4, -13.6, 0.5, 1.75}, {-32.3, -9.1, -0.2, 2.0},
                        {-12.6, -14.2, 0.05, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hii << " " << c.hjj << " " << c.s << " " << c.k);
    EhtOptions plain{0, c.k, false}, weighted{0, c.k, true};
    EXPECT_NEAR(wolfsberg_helmholz(c.hii, c.hjj, c.s, plain), 0.5 * c.k * (c.hii + c.hjj) * c.s, 1e-12);
    // The weighted form written as the interaction pass's note writes it:
    // K' = K - (K - 1) D^2 applied to (1 - D) H_jj + (1 + D) H_ii.
    const double d = (c.hii - c.hjj) / (c.hii + c.hjj);
    const double k_prime = c.k - (c.k - 1.0) * (d * d);
    const double other_form = 0.5 * ((((1.0 - d) * c.hjj) + ((1.0 + d) * c.hii)) * k_prime) * c.s;
    EXPECT_NEAR(wolfsberg_helmholz(c.hii, c.hjj, c.s, weighted), other_form, 1e-12);
    // Symmetric in i and j.
    EXPECT_DOUBLE_EQ(wolfsberg_helmholz(c.hii, c.hjj, c.s, weighted), wolfsberg_helmholz(c.hjj, c.hii, c.s, weighted));
  }
}

}  // namespace
}  // namespace qorn::testing
