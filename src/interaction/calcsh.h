// The interaction pass: for every S-matrix request of a job, the overlap
// between each MO of molecule A (cell 1) and each MO of molecule B (in the
// request's cell), summed from the two-centre overlaps of their basis
// functions, and the request's block of the report.
#pragma once

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

// How the pass evaluates the overlaps of the basis pairs.  Both give the
// same report to the bit.
enum class PairEvaluation {
  kDirect,      // every pair from scratch through dover, as the formulas stand
  kShellPairs,  // local overlaps once per pair of shells (library/shell_pair_engine.h)
};

void calcsh(JobState& js, fio::UnitTable& units,
            PairEvaluation evaluation = PairEvaluation::kShellPairs);

}  // namespace qorn
