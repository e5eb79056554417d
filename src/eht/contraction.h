// Self-overlap of contracted Slater functions at one centre.
#pragma once

#include <vector>

#include "qorn/basis.hpp"

namespace qorn::eht {

// <chi_i|chi_j> of two normalised Slater orbitals with the same n, l, m on
// one centre: (2 sqrt(zi zj) / (zi + zj))^(2n+1).
double one_centre_overlap(int n, double zeta_i, double zeta_j);

// sum_ij c_i c_j <chi_i|chi_j> over the terms of one function.
double contracted_self_overlap(int n, const std::vector<ExponentTerm>& terms);

// The terms with weights scaled so that the self-overlap is 1.
std::vector<ExponentTerm> renormalised(int n, std::vector<ExponentTerm> terms);

}  // namespace qorn::eht
