// The overlap library against closed forms, symmetry and the engine's own
// evaluation order.
#include <array>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "qorn/qorn.hpp"

namespace qorn {
namespace {

// 1s-1s overlap of two exponents zeta at R bohr, equal exponents:
// (1 + rho + rho^2/3) exp(-rho), rho = zeta R.
double s1s_closed_form(double zeta, double R) {
  const double rho = zeta * R;
  return (1.0 + rho + rho * rho / 3.0) * std::exp(-rho);
}

Shell shell(int atom, int n, int l, std::vector<ExponentTerm> terms) {
  return Shell{atom, n, l, std::move(terms)};
}

TEST(SlaterOverlap, HydrogenMoleculeClosedForm) {
  struct Case {
    double zeta;
    double angstrom;
  };
  for (const Case c : {Case{1.0, 0.74}, Case{1.3, 0.74}, Case{1.0, 2.5}, Case{0.8, 6.0}}) {
    const PairOverlap s = slater_overlap({1, 0, 0, c.zeta}, {0, 0, 0}, {1, 0, 0, c.zeta},
                                         {0, 0, c.angstrom});
    ASSERT_TRUE(s.evaluated);
    // Single precision throughout: a few units in the last place of 1.
    EXPECT_NEAR(s.value, s1s_closed_form(c.zeta, c.angstrom * kAngstromToBohr), 1e-6)
        << "zeta " << c.zeta << ", R " << c.angstrom << " Å";
  }
}

TEST(SlaterOverlap, OneCentreOverlapOfTwoExponents) {
  // <n l m, zeta1 | n l m, zeta2> on one centre = (2 sqrt(z1 z2) / (z1 + z2))^(2n+1).
  for (int n : {1, 2, 3}) {
    const int l = n - 1 > 2 ? 2 : n - 1;
    const double z1 = 1.25, z2 = 2.75;
    const PairOverlap s = slater_overlap({n, l, 0, z1}, {1, 2, 3}, {n, l, 0, z2}, {1, 2, 3});
    ASSERT_TRUE(s.evaluated);
    EXPECT_NEAR(s.value, std::pow(2.0 * std::sqrt(z1 * z2) / (z1 + z2), 2 * n + 1), 2e-6) << n;
  }
  // Different m on one centre: orthogonal.
  EXPECT_EQ(slater_overlap({2, 1, 1, 1.6}, {0, 0, 0}, {2, 1, -1, 1.6}, {0, 0, 0}).value, 0.0f);
}

TEST(SlaterOverlap, PairsOutsideTheEngineAreReportedWithTheirReason) {
  struct Case {
    SlaterFunction a, b;
    RejectReason reason;
  };
  const Case cases[] = {
      {{4, 3, 0, 1.0}, {1, 0, 0, 1.0}, RejectReason::kAngularMomentum},
      {{7, 0, 0, 1.0}, {1, 0, 0, 1.0}, RejectReason::kPrincipalQuantumNumber},
      {{1, 1, 0, 1.0}, {1, 0, 0, 1.0}, RejectReason::kPrincipalQuantumNumber},
      {{1, 0, 0, 1.0}, {2, 1, 0, 0.0}, RejectReason::kExponent},
      {{1, 0, 0, -1.0}, {1, 0, 0, 1.0}, RejectReason::kExponent},
  };
  for (const Case& c : cases) {
    const PairOverlap s = slater_overlap(c.a, {0, 0, 0}, c.b, {0, 0, 1.5});
    EXPECT_FALSE(s.evaluated) << describe(c.reason);
    EXPECT_EQ(s.reason, c.reason) << describe(c.reason);
  }
}

// A small molecule with s, p and d shells, one of them contracted.
Molecule three_atoms() {
  return Molecule{{{"S", {0.0, 0.0, 0.0}}, {"C", {1.7, 0.3, -0.2}}, {"H", {-0.6, 0.9, 0.5}}}};
}
Basis three_atom_basis() {
  Basis b;
  b.shells = {shell(0, 3, 0, {{2.122, 1}}), shell(0, 3, 1, {{1.827, 1}}),
              shell(0, 3, 2, {{1.5, 0.6}, {0.8, 0.5}}), shell(1, 2, 0, {{1.625, 1}}),
              shell(1, 2, 1, {{1.25, 0.72311}, {2.75, 0.35476}}), shell(2, 1, 0, {{1.3, 1}})};
  return b;
}

// The rotation about the axis u (unit vector) by the angle phi.
std::array<Vec3, 3> rotation(const Vec3& u, double phi) {
  const double c = std::cos(phi), s = std::sin(phi), t = 1 - c;
  return {{{t * u[0] * u[0] + c, t * u[0] * u[1] - s * u[2], t * u[0] * u[2] + s * u[1]},
           {t * u[0] * u[1] + s * u[2], t * u[1] * u[1] + c, t * u[1] * u[2] - s * u[0]},
           {t * u[0] * u[2] - s * u[1], t * u[1] * u[2] + s * u[0], t * u[2] * u[2] + c}}};
}
Molecule rotated(const Molecule& m, const std::array<Vec3, 3>& R) {
  Molecule out = m;
  for (Atom& a : out.atoms) {
    const Vec3 p = a.position;
    for (int i = 0; i < 3; ++i) a.position[i] = R[i][0] * p[0] + R[i][1] * p[1] + R[i][2] * p[2];
  }
  return out;
}

TEST(OverlapMatrix, SymmetricWithUnitDiagonalForNormalisedFunctions) {
  const Molecule m = three_atoms();
  const Basis b = three_atom_basis();
  const BasisOverlap s = overlap_matrix(m, b);
  ASSERT_EQ(s.S.rows, b.size());
  EXPECT_TRUE(s.rejected.empty());
  for (std::size_t i = 0; i < s.S.rows; ++i)
    for (std::size_t j = 0; j < i; ++j) EXPECT_NEAR(s.S(i, j), s.S(j, i), 1e-6) << i << "," << j;
  // Single-exponent functions are normalised; functions on one atom with
  // different l are orthogonal.
  const std::vector<BasisFunction> f = basis_functions(b);
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (b.shells[static_cast<std::size_t>(f[i].shell)].terms.size() == 1) {
      EXPECT_EQ(s.S(i, i), 1.0f);
    }
    for (std::size_t j = 0; j < f.size(); ++j) {
      if (i != j && f[i].atom == f[j].atom) {
        EXPECT_EQ(s.S(i, j), 0.0f) << i << "," << j;
      }
    }
  }
}

TEST(OverlapMatrix, ShellTracesAreInvariantUnderRotation) {
  // Rotating both molecules rotates the functions of a shell among
  // themselves: the trace of each shell-pair block stays.
  const Molecule a = three_atoms();
  const Molecule b = translated(three_atoms(), {0.4, 3.1, 1.2});
  const Basis basis = three_atom_basis();
  const auto R = rotation({0.48, -0.6, 0.64}, 1.1);
  const BasisOverlap s0 = overlap_matrix(a, basis, b, basis, {0, 0, 0});
  const BasisOverlap s1 = overlap_matrix(rotated(a, R), basis, rotated(b, R), basis, {0, 0, 0});
  std::size_t first_i = 0;
  for (const Shell& si : basis.shells) {
    std::size_t first_j = 0;
    for (const Shell& sj : basis.shells) {
      if (si.l == sj.l) {
        double t0 = 0, t1 = 0;
        for (int m = 0; m < si.function_count(); ++m) {
          t0 += static_cast<double>(s0.S(first_i + static_cast<std::size_t>(m), first_j + static_cast<std::size_t>(m)));
          t1 += static_cast<double>(s1.S(first_i + static_cast<std::size_t>(m), first_j + static_cast<std::size_t>(m)));
        }
        EXPECT_NEAR(t0, t1, 2e-6) << "shells at " << first_i << " and " << first_j;
      }
      first_j += static_cast<std::size_t>(sj.function_count());
    }
    first_i += static_cast<std::size_t>(si.function_count());
  }
}

TEST(OverlapMatrix, ClassicCutoffDropsPairsBeyondTenBohrOnly) {
  const Molecule h{{{"H", {0, 0, 0}}}};
  Basis b;
  b.shells = {shell(0, 1, 0, {{0.5, 1}})};
  for (double angstrom : {4.0, 6.0}) {  // 7.6 and 11.3 bohr
    const double expected = s1s_closed_form(0.5, angstrom * kAngstromToBohr);
    const BasisOverlap none = overlap_matrix(h, b, h, b, {angstrom, 0, 0});
    const BasisOverlap classic =
        overlap_matrix(h, b, h, b, {angstrom, 0, 0}, {kClassicCutoffBohr});
    EXPECT_NEAR(none.S(0, 0), expected, 1e-6);
    EXPECT_EQ(classic.S(0, 0), angstrom * kAngstromToBohr > 10 ? 0.0f : none.S(0, 0));
  }
}

// An MO set of `count` MOs with made-up, reproducible coefficients.
MoSet made_up_mos(std::size_t count, std::size_t functions) {
  MoSet mos{std::vector<double>(count, 0.0), Matrix<double>(count, functions)};
  for (std::size_t i = 0; i < count; ++i) {
    mos.levels[i] = -15.0 + static_cast<double>(i);
    for (std::size_t k = 0; k < functions; ++k)
      mos.coefficients(i, k) = std::sin(0.7 * static_cast<double>(i + 1) + 1.3 * static_cast<double>(k));
  }
  return mos;
}

TEST(MoOverlap, EqualsTheTransformedBasisOverlap) {
  // 20 MOs of A cross the blocks of 16 the sums are taken in.
  const Molecule a = three_atoms();
  const Molecule b = three_atoms();
  const Basis basis = three_atom_basis();
  const Vec3 t{0.9, 3.4, -0.7};
  const MoSet mos_a = made_up_mos(20, basis.size());
  const MoSet mos_b = made_up_mos(5, basis.size());
  const MoOverlapResult mo = mo_overlap(a, basis, mos_a, b, basis, mos_b, t);
  const BasisOverlap s = overlap_matrix(a, basis, b, basis, t);
  ASSERT_EQ(mo.S.rows, 20u);
  ASSERT_EQ(mo.S.cols, 5u);
  for (std::size_t i = 0; i < 20; ++i) {
    for (std::size_t j = 0; j < 5; ++j) {
      double expected = 0;
      for (std::size_t p = 0; p < basis.size(); ++p)
        for (std::size_t q = 0; q < basis.size(); ++q)
          expected += mos_a.coefficients(i, p) * mos_b.coefficients(j, q) * static_cast<double>(s.S(p, q));
      EXPECT_NEAR(mo.S(i, j), expected, 1e-5) << i << "," << j;
    }
  }
  // Each MO's row does not depend on the MOs beside it.
  MoSet first_three = mos_a;
  first_three.levels.resize(3);
  first_three.coefficients.rows = 3;
  first_three.coefficients.data.resize(3 * basis.size());
  const MoOverlapResult part = mo_overlap(a, basis, first_three, b, basis, mos_b, t);
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 5; ++j) EXPECT_EQ(part.S(i, j), mo.S(i, j));
}

TEST(MoOverlap, SameBitsOnConcurrentThreads) {
  const Molecule a = three_atoms();
  const Basis basis = three_atom_basis();
  const MoSet mos = made_up_mos(14, basis.size());
  const MoOverlapResult reference = mo_overlap(a, basis, mos, a, basis, mos, {0.2, 3.0, 0.5});
  std::vector<MoOverlapResult> results(4);
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < results.size(); ++k) {
    threads.emplace_back([&, k] {
      for (int repeat = 0; repeat < 20; ++repeat)
        results[k] = mo_overlap(a, basis, mos, a, basis, mos, {0.2, 3.0, 0.5});
    });
  }
  for (std::thread& t : threads) t.join();
  for (const MoOverlapResult& r : results) EXPECT_TRUE(r.S == reference.S);
}

TEST(MoOverlap, BadInputThrowsInputError) {
  const Molecule m = three_atoms();
  const Basis basis = three_atom_basis();
  const MoSet short_mos = made_up_mos(2, basis.size() - 1);
  EXPECT_THROW(mo_overlap(m, basis, short_mos, m, basis, short_mos, {0, 0, 0}), InputError);

  Basis stray = basis;
  stray.shells.push_back(shell(7, 1, 0, {{1.0, 1}}));
  EXPECT_THROW(overlap_matrix(m, stray), InputError);

  Basis four_terms;
  four_terms.shells = {shell(0, 1, 0, {{1, 0.5}, {2, 0.5}, {3, 0.5}, {4, 0.5}})};
  EXPECT_THROW(overlap_matrix(m, four_terms), InputError);
}

}  // namespace
}  // namespace qorn
