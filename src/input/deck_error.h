// Run-ending errors in a job's records: a value the job state cannot hold,
// or one that would make a later step read outside the data of this job.
#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "fio/record_io.h"

namespace qorn {

// Throws fio::Failure "<file>, line <line>: <what>".
[[noreturn]] void deck_error(const fio::Unit& file, int line, const std::string& what);

// The same at the record just read from `file`.
[[noreturn]] void deck_error(const fio::Unit& file, const std::string& what);

// Unit `number` for reading.  A unit not attached yet reads the file named
// after its number, which must exist: otherwise the deck error at `line` of
// `deck` is `missing` followed by "fort.N does not exist".
fio::Unit& existing_input(fio::UnitTable& units, int number, const fio::Unit& deck, int line,
                          const std::string& missing);

// Reads one record of a deck or MO file.  A read that fails says which
// record the line was read as ("atom record 3"), or which record the end of
// the file came in place of: with fixed columns the usual cause is a line
// counted into the wrong list further up.
fio::ReadStatus read_record(fio::Unit& file, const fio::Format& format,
                            std::span<const fio::InItem> items, const std::string& record,
                            bool eof_reported = false);
inline fio::ReadStatus read_record(fio::Unit& file, const fio::Format& format,
                                   std::initializer_list<fio::InItem> items,
                                   const std::string& record, bool eof_reported = false) {
  return read_record(file, format, std::span<const fio::InItem>(items.begin(), items.size()),
                     record, eof_reported);
}

// Whether `line` reads as one record under `format` into `items` (the items
// then hold what it reads), without taking it from any file: a look at the
// line after a full list tells a record the list cannot hold from the
// record that should follow.
bool reads_as(const std::string& line, const fio::Format& format,
              std::initializer_list<fio::InItem> items);

}  // namespace qorn
