// Basis set-up of a job, after the deck is read and before it is echoed.
#pragma once

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

// Lays out the basis list of the asymmetric unit and warns on unit 6 when
// its length differs from NBAS (the coefficients per MO of the MO files);
// builds the basis functions and MO coefficients of the further symmetry
// units, the basis ranges of the S-matrix requests, and the fractional
// coordinates of the further units' atoms, in that order.
void begin(JobState& js, fio::UnitTable& units);

}  // namespace qorn
