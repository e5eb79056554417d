// A small job for reader tests: a carbon with an s and a double-zeta p
// shell and a hydrogen, one MO set of five coefficients on unit 7, an
// inversion as second symmetry unit, two cells and two requests.
#pragma once

#include <string>

namespace qorn::testing {

struct SmallJob {
  std::string atoms =
      "   2\n"
      "   1      0.10      0.20      0.30\n"
      "   2      0.15      0.25      0.35\n"
      "   0\n";
  std::string groups =
      //   n   l     exponent       HII
      "C      0\n"
      "   2   0       1.625    -21.40\n"
      "   2   1       0.000    -11.40\n"
      // NZD  exponent1 coeff1    exponent2 coeff2
      "   2     1.6250    0.6000    3.2000    0.5000\n"
      "\n"
      "H      0\n"
      "   1   0       1.300    -13.60\n"
      "\n";
  //                        CONSK                IRES
  std::string constants = "      1.75              1\n";
  std::string cell = "      10.0\n";
  std::string units =
      "   1.   0.   0.   0.   1.   0.   0.   0.   1.   0.   0.   0.\n"
      "  -1.   0.   0.   0.  -1.   0.   0.   0.  -1.   0.   0.   0.\n"
      "  99.\n";
  std::string mo_sets = "    0    1    7\n";
  std::string cells = "   0.   0.   0.\n   1.   0.   0.\n  99.\n";
  std::string requests = "    1    1    1 AA  \n    2    1    1 AB  \n\n";
  std::string continuation = "   0\n";

  std::string text() const {
    return atoms + groups + constants + cell + units + mo_sets + cells + requests + continuation;
  }
};

inline const char* kSmallMoFile =
    "    5\n"
    " MO 6\n"
    " ----\n"
    "         6      -13.20000  0\n"
    "   0.50000   0.10000   0.20000   0.30000   0.40000\n"
    " MO 7\n"
    " ----\n"
    "         7      -11.80000  1\n"
    "  -0.50000   0.10000  -0.20000   0.30000   0.60000\n";

// n copies of a deck line, for lists that run to their largest length.
inline std::string repeated(const std::string& line, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += line;
  return text;
}

}  // namespace qorn::testing
