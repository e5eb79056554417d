// The entry of the program and its job loop.
#pragma once

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

// Exit statuses of a run.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 2;

// Runs the deck qorn.dat of the working directory into the report qorn.out.
// Returns the exit status: 0 after the last job, kExitFailure after a
// diagnostic on standard error (the report written so far stays on disk).
int run_program();

// Reads the unit line from unit 5 into LIN, LOUT and LFIN, replacing a value
// outside 1..99 by its default (5, 6, 6), and refuses combinations that
// would write onto an input file or read the report being written.
void read_unit_line(Inout& inout, fio::UnitTable& units);

// Runs jobs until a continuation line says stop.  The reader's warnings
// for standard error (an MO file holding more MOs than a set keeps) are
// written there as each job is read; they change neither the report nor
// the exit status.
void run_jobs(JobState& js, fio::UnitTable& units);

}  // namespace qorn
