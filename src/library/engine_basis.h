// The overlap engine's view of two molecules: flat lists of basis functions
// in single precision, each with its exponent terms and the index of its
// atom, and the atoms' positions (Å).  The library's value types and the
// classic program's job state are both turned into this form.
#pragma once

#include <array>
#include <vector>

#include "integrals/orientation.h"

namespace qorn {

// Exponent terms per function, at most.
inline constexpr int kMaxExponentTerms = 3;

// Two atoms closer than this (Å) sit on one centre.
inline constexpr float kCoincidentAtomsAngstrom = 1.0e-5f;

// One exponent term of a basis function: Slater exponent (1/bohr) and its
// weight.
struct ZetaTerm {
  float zeta = 0;
  float weight = 0;
};

struct TermList {
  ZetaTerm term[kMaxExponentTerms];
  int count = 0;
};

struct EngineFunction {
  int atom = 0;  // index into the side's positions
  int n = 1;
  int l = 0;
  int m = 0;
  TermList terms;
  int id = 0;    // the same id on both sides: the same function (see unit_self_overlap)
};

using Position = std::array<float, 3>;  // Å

struct EngineSide {
  std::vector<EngineFunction> functions;
  std::vector<Position> positions;
};

// The line from a centre at pa to one at pb as the engine takes it:
// direction cosines (L, M, N) and distance R in bohr; for centres closer
// than kCoincidentAtomsAngstrom the direction (0, 0, 1) and the distance
// unconverted, which the engine treats as coincident.  Beyond the cut-off
// (bohr) the direction is left at (0, 0, 1).
struct PairGeometry {
  float L, M, N;
  float R;
  bool coincident() const { return R < kCoincidentCentres; }
  bool in_range(float cutoff_bohr) const { return !(R > cutoff_bohr); }
};
PairGeometry pair_geometry(const Position& pa, const Position& pb, float cutoff_bohr);

}  // namespace qorn
