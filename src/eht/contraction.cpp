#include "eht/contraction.h"

#include <cmath>

namespace qorn::eht {

double one_centre_overlap(int n, double zeta_i, double zeta_j) {
  const double ratio = 2.0 * std::sqrt(zeta_i * zeta_j) / (zeta_i + zeta_j);
  double value = 1.0;
  for (int k = 0; k < 2 * n + 1; ++k) value *= ratio;
  return value;
}

double contracted_self_overlap(int n, const std::vector<ExponentTerm>& terms) {
  double sum = 0.0;
  for (const ExponentTerm& a : terms)
    for (const ExponentTerm& b : terms) sum += a.weight * b.weight * one_centre_overlap(n, a.zeta, b.zeta);
  return sum;
}

std::vector<ExponentTerm> renormalised(int n, std::vector<ExponentTerm> terms) {
  const double scale = 1.0 / std::sqrt(contracted_self_overlap(n, terms));
  for (ExponentTerm& t : terms) t.weight *= scale;
  return terms;
}

}  // namespace qorn::eht
