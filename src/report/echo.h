// The head of each job's report: the banner and the echo of the job's
// input as it stands after the deck is read and the basis is set up.
#pragma once

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

// Writes the banner and the echo to unit LFIN: units, atoms, groups with
// their orbital lines and multiple-zeta sets, constants, transfer matrix,
// MO sets, symmetry units, cells and S-matrix requests with their basis
// ranges.  Changes nothing in the job state.
void awrite(const JobState& js, fio::UnitTable& units);

}  // namespace qorn
