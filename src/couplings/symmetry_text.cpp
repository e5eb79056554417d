#include "couplings/symmetry_text.h"

#include <cmath>
#include <numeric>

namespace qorn::couplings {

namespace {

// Operations are read with translations in multiples of 1/24 of a cell.
constexpr int kTranslationDenominator = 24;

std::string fraction(int numerator) {
  int d = kTranslationDenominator;
  int g = std::gcd(std::abs(numerator), d);
  numerator /= g;
  d /= g;
  return d == 1 ? std::to_string(numerator) : std::to_string(numerator) + "/" + std::to_string(d);
}

}  // namespace

std::string cell_text(const LatticeTranslation& n) {
  return std::to_string(n[0]) + " " + std::to_string(n[1]) + " " + std::to_string(n[2]);
}

double tidy(double x) { return std::abs(x) < 5e-7 ? 0.0 : x; }

std::string operation_text(const SymmetryOperation& op, const LatticeTranslation& translation) {
  static const char axes[3] = {'x', 'y', 'z'};
  std::string out;
  for (std::size_t i = 0; i < 3; ++i) {
    std::string row;
    for (std::size_t j = 0; j < 3; ++j) {
      int w = int(std::lround(op.rotation[i][j]));
      if (w == 0) continue;
      if (w < 0) row += '-';
      else if (!row.empty()) row += '+';
      if (std::abs(w) != 1) row += std::to_string(std::abs(w)) + "*";
      row += axes[j];
    }
    int shift = int(std::lround((op.translation[i] + translation[i]) * kTranslationDenominator));
    if (shift != 0) {
      if (shift > 0 && !row.empty()) row += '+';
      row += fraction(shift);
    }
    if (row.empty()) row = "0";
    out += (i ? "," : "") + row;
  }
  return out;
}

}  // namespace qorn::couplings
