// The deck reader: one job's records from unit LIN, and the MO files they
// name, into the job state.
#pragma once

#include <string>
#include <vector>

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

// Reads one job: atoms, groups and orbital lines with their multiple-zeta
// records, the Wolfsberg-Helmholz constants, the cell (turned at once into
// TMAT), the symmetry units, the MO sets and their files, the lattice cells
// and the S-matrix requests.  A multiple-zeta count that differs from the
// terms found is warned about on unit 6.  A job the state cannot hold, or
// one whose requests or MO files cannot be served, ends the run with a
// fio::Failure that names the file and line.  Returns the warnings that
// belong on standard error rather than in the report (an MO file holding
// more MOs than a set keeps), each naming its file and line.
std::vector<std::string> aread(JobState& js, fio::UnitTable& units);

}  // namespace qorn
