// The S-matrix requests of a job.
#pragma once

#include <string>

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

// Reads the requests into ICELL, LLA, LLB and SNAME up to a record whose
// cell field is 0, negative or blank (stored, not counted) or 30 requests;
// sets NSMAT and the copies ICELL0, LLA0, LLB0.  Each request must name MO
// sets among the NCELL sets read and a cell among the NTC cells read.  After
// 30 requests the line that follows stays unread, and must not be a 31st
// request, nor (job records on the deck) a terminating record followed by a
// continuation line that runs another job.
void read_requests(JobState& js, fio::Unit& deck);

// Whether `line` reads as an S-matrix request (a terminating one included).
bool reads_as_request(const std::string& line);

}  // namespace qorn
