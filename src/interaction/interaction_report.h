// What the interaction pass writes to the report: the block of one S-matrix
// request (title, marker of the flagged MO of set B, the S and |S| tables
// and, for two different MO sets, the S^2/dE table), and the error of a pair
// of exponent terms the overlap engine rejects.
#pragma once

#include "fio/record_io.h"
#include "integrals/orientation.h"
#include "interaction/mo_overlap.h"
#include "state/job_state.h"

namespace qorn {

void write_interaction_block(const JobState& js, fio::Unit& out, int request, const MoOverlap& smat);

// The two-line error that names why the engine rejected a pair.
void write_rejection(fio::Unit& out, PairRejection why);

}  // namespace qorn
