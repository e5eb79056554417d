// Run-ending errors in a job's records: a value the job state cannot hold,
// or one that would make a later step read outside the data of this job.
#pragma once

#include <string>

#include "fio/record_io.h"

namespace qorn {

// Throws fio::Failure "<file>, line <line>: <what>".
[[noreturn]] void deck_error(const fio::Unit& file, int line, const std::string& what);

// The same at the record just read from `file`.
[[noreturn]] void deck_error(const fio::Unit& file, const std::string& what);

}  // namespace qorn
