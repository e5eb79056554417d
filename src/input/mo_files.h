// The MO-set record and the MO files it names.
#pragma once

#include <string>
#include <vector>

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

// Reads the MO-set record (MMM, NCELL, MOUNIT(1..6)) and then the MO sets,
// each from its unit: NBMO, and up to 14 MOs (MONUM, EMO, COEF of the set's
// columns).  The sets take consecutive coefficient columns in reading
// order; NCELL becomes the number of sets read, MMM and NBAS the last
// column.  EMARK and JMARK of a set hold its flagged MO, 0 when none is.
// Returns the warnings for standard error ("<file>, line N: warning: ..."),
// one for each set whose file holds MOs beyond the 14 kept.
std::vector<std::string> read_mo_sets(JobState& js, fio::Unit& deck, fio::UnitTable& units);

// Reads one set's MOs from `file` into slots 1..14 of set s, coefficients
// into columns first..last; stops at the end of the file or at an MO number
// 0.  Sets NMO(s), EMARK(s), JMARK(s).
void read_mo_set(Orbl& orbl, fio::Unit& file, int s, int first, int last);

}  // namespace qorn
