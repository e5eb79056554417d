// Basis ranges of the S-matrix requests: the MO sets lie side by side in
// the coefficient columns of symmetry unit 1, in reading order.
#pragma once

#include "state/job_state.h"

namespace qorn {

// For requests 1..NSMAT replaces the MO-set numbers LLA and LLB by the
// first coefficient column of their set and stores the last in LAEND and
// LBEND.
void set_request_ranges(Lu& lu, const Symorb& symorb);

}  // namespace qorn
