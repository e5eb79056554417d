// The block of the report for one S-matrix request: title, marker of the
// flagged MO of set B, the S and |S| tables and, for two different MO sets,
// the S^2/dE table.
#pragma once

#include "fio/record_io.h"
#include "interaction/mo_overlap.h"
#include "state/job_state.h"

namespace qorn {

void write_interaction_block(const JobState& js, fio::Unit& out, int request, const MoOverlap& smat);

}  // namespace qorn
