// The MO overlap matrix of one request and the contracted overlap of one
// pair of basis functions that feeds it.
#pragma once

#include "fio/record_io.h"
#include "geometry/cell.h"
#include "integrals/orientation.h"
#include "library/engine_basis.h"
#include "qorn/overlap.hpp"
#include "state/job_state.h"

namespace qorn {

// SMAT(IA, IB): overlap of MO slot IA of set A with MO slot IB of set B.
using MoOverlap = Mat<float, kMaxMos, kMaxMos>;

// The exponent terms of basis function k: its single exponent with weight
// 1, or, for an exponent of exactly 0, the terms of its multiple-zeta set.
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
inline constexpr float kOverlapCutoff = kClassicCutoffBohr;

// The line from atom slot atom_a of molecule A to atom slot atom_b of
// molecule B (pair_geometry of the engine, with the classic cut-off).
PairGeometry pair_geometry(const AtomPositions& at, int atom_a, int atom_b);

// Overlap of basis functions a (on molecule A) and b (on molecule B),
// summed over their exponent terms, each pair of terms evaluated from
// scratch by dover; 0 beyond 10 bohr.  A pair of terms the overlap engine
// rejects contributes nothing, and its error goes to the report `out` at
// once.
float basis_pair_overlap(const JobState& js, fio::Unit& out, const AtomPositions& at, int a,
                         const TermList& terms_a, int b);

// Adds the basis pair (a, b) with overlap s to every MO element.
void accumulate_pair(const JobState& js, MoOverlap& smat, int na, int nb, int a, int b, float s);

}  // namespace qorn
