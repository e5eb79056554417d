// The group records of a job, each with its orbital lines and the
// multiple-zeta records of its orbitals.
#pragma once

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

// Reads groups 1..NGROUP: ATNAM and NAOB, then the orbital lines (NQN, LQN,
// ZORB, HII) up to a line whose n lies outside 1..10 or NAOB + 1 lines.  An
// orbital whose exponent is 0 or negative is followed by its multiple-zeta
// record, numbered across the job in reading order (IZSET, NZD, ZETA,
// CZETA).  A blank NAOB means "as many as there are" (20); a NAOB of 20 is
// then replaced by the lines read.  Warnings go to unit 6 of `units`.
// A group with atoms whose declared NAOB exceeds the lines read is refused
// at the line that ended them.
void read_group_records(JobState& js, fio::Unit& deck, fio::UnitTable& units);

// The basis list of one asymmetric unit must fit the basis capacity; the
// error stands at the record just read.  The atoms' groups must have been
// checked (check_atom_groups).
void check_basis_length(const JobState& js, const fio::Unit& deck);

// Stores the terms of multiple-zeta set k, up to the term at which the
// running product of exponent x coefficient falls below 1e-5, and returns
// IJ: the position of that term, or 4 when all three terms pass.  The
// number of terms found is IJ - 1.
int store_zeta_terms(Orbl& orbl, int k, const float (&exponents)[kMaxZetaTerms],
                     const float (&coefficients)[kMaxZetaTerms]);

}  // namespace qorn
