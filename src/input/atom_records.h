// The atom count and the atom records of a job.
#pragma once

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

// Reads the atom count into NATOM and the atom records into NSP, XF, YF,
// ZF, up to a record with group number 0 or NATOM + 1 records.  Sets
// NGROUP to the largest group number and NATRD to the atoms read.  A blank
// or non-positive count means "as many as there are" (60); a count of 50
// or 60 is then replaced by NATRD, any other stays as read.
void read_atom_records(JobState& js, fio::Unit& deck);

}  // namespace qorn
