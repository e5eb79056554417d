// The interaction pass: for every S-matrix request of a job, the overlap
// between each MO of molecule A (cell 1) and each MO of molecule B (in the
// request's cell), summed from the two-centre overlaps of their basis
// functions, and the request's block of the report.
#pragma once

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

void calcsh(JobState& js, fio::UnitTable& units);

}  // namespace qorn
