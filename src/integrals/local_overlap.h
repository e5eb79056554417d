// Overlap of two normalised Slater orbitals
//   chi = (2 zeta)^(n+1/2) / sqrt((2n)!) * r^(n-1) * exp(-zeta r) * Y_lm
// on centres R bohr apart, each in a local frame on the line between them:
// the z axis of A points at B, the z axis of B points at A, and both share
// the azimuth.  Only equal |m| overlap; m = 0, 1, 2 give the sigma, pi and
// delta overlaps (sigma of two p orbitals whose lobes face each other is
// positive).
//
// The integrand, in prolate spheroidal coordinates, is a polynomial G(xi, eta)
// times exp(-alpha xi - beta eta) whose integer coefficients, the product
// table of the pair (local_overlap_tables.h), come from the expansion runs.
#pragma once

#include <span>

#include "integrals/combinatorics.h"
#include "integrals/local_overlap_tables.h"

namespace qorn {

// Local-frame overlap <A|B> from scratch: the product table built from the
// runs, then contracted with the auxiliary integrals; 0 when mA != mB.
// 1 <= n <= 6, l <= 3, |m| <= min(lA, lB), zeta > 0.  A negative m gives the
// value for |m|.
float overs(const ExpansionRuns& runs, int nA, int lA, int mA, float zetaA, int nB, int lB,
            int mB, float zetaB, float R);

// The local overlaps of one pair of orbitals for every common m at once:
// w[m] for m = 0 .. mmax (sigma, pi, delta), each the very value overs
// returns for that m, from one evaluation of the auxiliary integrals, which
// do not depend on m, and the prebuilt product tables.  l <= 2, l < n <= 6,
// mmax <= min(lA, lB), zeta > 0.
void local_overlaps(const LocalOverlapTables& tables, int nA, int lA, float zetaA, int nB, int lB,
                    float zetaB, float R, int mmax, std::span<float> w);

// The same with the normalisation factor of the exponents given:
// exponent_factor = normalisation_exponents(nA, zetaA, nB, zetaB), which
// does not depend on R and which a caller meeting the same exponents many
// times may keep.
void local_overlaps(const LocalOverlapTables& tables, int nA, int lA, float zetaA, int nB, int lB,
                    float zetaB, float R, int mmax, float exponent_factor, std::span<float> w);

}  // namespace qorn
