// The MO overlap matrix of one request and the contracted overlap of one
// pair of basis functions that feeds it.
#pragma once

#include "fio/record_io.h"
#include "geometry/cell.h"
#include "integrals/orientation.h"
#include "state/job_state.h"

namespace qorn {

// SMAT(IA, IB): overlap of MO slot IA of set A with MO slot IB of set B.
using MoOverlap = Mat<float, kMaxMos, kMaxMos>;

// One exponent term of a basis function: Slater exponent and its weight.
struct ZetaTerm {
  float zeta = 0;
  float weight = 0;
};

// The exponent terms of basis function k: its single exponent with weight
// 1, or, for an exponent of exactly 0, the terms of its multiple-zeta set.
struct TermList {
  ZetaTerm term[kMaxZetaTerms];
  int count = 0;
};
TermList term_list(const JobState& js, int k);

// Positions of the atoms of molecule A (cell 1) and of molecule B (the
// request's cell), in angstrom.
struct AtomPositions {
  const Coordinates& XR;
  const Coordinates& YR;
  const Coordinates& ZR;
  const Coordinates& XC;
  const Coordinates& YC;
  const Coordinates& ZC;
};

// Basis pairs farther apart than this (bohr) do not overlap.
inline constexpr float kOverlapCutoff = 10.0f;

// The line from an atom of molecule A to an atom of molecule B as the
// overlap engine takes it: direction cosines (L, M, N) and distance R in
// bohr; for centres closer than 1e-5 angstrom the direction (0, 0, 1) and
// the distance unconverted, which the engine treats as coincident.  Beyond
// the cut-off the direction is left at (0, 0, 1).
struct PairGeometry {
  float L, M, N;
  float R;
  // The engine's same-centre rule applies.
  bool coincident() const { return R < kCoincidentCentres; }
  // Not beyond the cut-off.
  bool in_range() const { return !(R > kOverlapCutoff); }
};
PairGeometry pair_geometry(const AtomPositions& at, int atom_a, int atom_b);

// Overlap of basis functions a (on molecule A) and b (on molecule B),
// summed over their exponent terms; 0 beyond 10 bohr.  A term whose pair
// the overlap engine rejects contributes nothing.
float basis_pair_overlap(JobState& js, fio::Unit* messages, const AtomPositions& at, int a,
                         const TermList& terms_a, int b);

// Adds the basis pair (a, b) with overlap s to every MO element.
void accumulate_pair(const JobState& js, MoOverlap& smat, int na, int nb, int a, int b, float s);

}  // namespace qorn
