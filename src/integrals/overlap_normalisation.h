// Normalisation of a contracted local-frame overlap sum, the product
// (F1 * F2) * F3 of three factors:
//   F1 = (-1)^m 2^(nA+nB-lA-lB): 2^(nA+nB+1) of the radial normalisations,
//        2^(-lA-lB) of the angular polynomials, 1/2 of the two angular
//        normalisations, and the sign carried by the run of B (taken with
//        b = -m);
//   F2 = zetaB^nB zetaA^nA sqrt(zetaA zetaB) / (zetaA+zetaB)^NT, which with
//        the alpha^NT inside the A integrals leaves (R/2)^NT;
//   F3 = the remaining angular and radial normalisation.
// F1 and F3 depend on the quantum numbers only, F2 on the exponents, so a
// caller that meets the same shells many times may keep F1 and F3.
#pragma once

namespace qorn {

float normalisation_sign_and_scale(int nA, int lA, int nB, int lB, int m);  // F1
float normalisation_exponents(int nA, float zetaA, int nB, float zetaB);    // F2
float normalisation_angular(int nA, int lA, int nB, int lB, int m);         // F3

}  // namespace qorn
