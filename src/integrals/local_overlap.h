// Overlap of two normalised Slater orbitals
//   chi = (2 zeta)^(n+1/2) / sqrt((2n)!) * r^(n-1) * exp(-zeta r) * Y_lm
// on centres R bohr apart, each in a local frame on the line between them:
// the z axis of A points at B, the z axis of B points at A, and both share
// the azimuth.  Only equal |m| overlap; m = 0, 1, 2 give the sigma, pi and
// delta overlaps (sigma of two p orbitals whose lobes face each other is
// positive).
//
// The integrand, in prolate spheroidal coordinates, is a polynomial G(xi, eta)
// times exp(-alpha xi - beta eta); its integer coefficients come from the
// expansion runs of makedn and are kept in cache slots of the kkik block:
// KCOEF(KSTART(k) + 1 + X + Y*NT) is the coefficient of xi^X eta^Y of the table
// in slot k, NT = nA + nB + 1.
#pragma once

#include <span>

#include "integrals/local_overlap_tables.h"
#include "state/job_state.h"

namespace qorn {

// Number of cache slots for product tables.
inline constexpr int kProductSlots = 30;

// Builds the product table of orbitals (nA, lA) and (nB, lB) with common m
// into cache slot `slot` (1..30).  Building slot k moves the start of every
// later slot to just behind table k, so slots are built in ascending order to
// be used side by side, and rebuilding a slot discards all later ones.
void amaker(Kkik& kkik, int nA, int nB, int lA, int lB, int m, int slot);

// Local-frame overlap <A|B>; 0 when mA != mB (no table touched).  A positive
// slot k builds the table into slot k first; a negative slot -k reuses the
// table already in slot k, which must have been built for the same
// (nA, nB, lA, lB, m).  Needs makedn to have run; 1 <= n <= 6, l <= 3,
// |m| <= min(lA, lB), zeta > 0.  A negative m gives the value for |m|.
float overs(Kkik& kkik, int nA, int lA, int mA, float zetaA, int nB, int lB, int mB,
            float zetaB, float R, int slot);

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
