// The atom count and the atom records of a job.
#pragma once

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

// Reads the atom count into NATOM and the atom records into NSP, XF, YF,
// ZF, up to a record with group number 0 or NATOM + 1 records.  Sets
// NGROUP to the largest group number and NATRD to the atoms read.  A blank
// or non-positive count means "as many as there are" (60); a count of 50
// or 60 is then replaced by NATRD, any other stays as read.  Returns the
// line of the atom count in `deck`.
int read_atom_records(JobState& js, fio::Unit& deck);

// Every atom 1..NATOM needs a record of its own and a group to take its
// orbital lines from: a NATOM above the records read is refused at the atom
// count (`count_line`), a negative group number at its atom record.
void check_atom_groups(const JobState& js, const fio::Unit& deck, int count_line);

}  // namespace qorn
