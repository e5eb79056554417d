// The MO overlap matrix of one request and the contracted overlap of one
// pair of basis functions that feeds it.
#pragma once

#include "fio/record_io.h"
#include "geometry/cell.h"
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

// Overlap of basis functions a (on molecule A) and b (on molecule B),
// summed over their exponent terms; 0 beyond 10 bohr.  A term whose pair
// the overlap engine rejects contributes nothing.
float basis_pair_overlap(JobState& js, fio::Unit* messages, const AtomPositions& at, int a,
                         const TermList& terms_a, int b);

// Adds the basis pair (a, b) with overlap s to every MO element.
void accumulate_pair(const JobState& js, MoOverlap& smat, int na, int nb, int a, int b, float s);

}  // namespace qorn
