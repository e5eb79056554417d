/*
 * Builds the failures that end a run, and wraps record reading so that a failed read also tells
 * which record was expected. read_record catches the reader's failure and rethrows it with that
 * description appended, while reads_as turns the same failure into a plain false.
 */
#include "input/deck_error.h"

#include <filesystem>
#include <memory>
#include <sstream>

namespace qorn {

void deck_error(const fio::Unit& file, int line, const std::string& what) {
  throw fio::Failure(file.name() + ", line " + std::to_string(line) + ": " + what);
}

void deck_error(const fio::Unit& file, const std::string& what) {
  deck_error(file, file.line_number(), what);
}

fio::Unit& existing_input(fio::UnitTable& units, int number, const fio::Unit& deck, int line,
                          const std::string& missing) {
  // An attached unit skips the file check; otherwise unit 12, for example, needs fort.12 in the
  // working directory.
  if (!units.is_attached(number)) {
    const std::string file = "fort." + std::to_string(number);
    if (!std::filesystem::exists(file)) {
      deck_error(deck, line, missing + file + " does not exist");
    }
  }
  return units.for_reading(number);
}

fio::ReadStatus read_record(fio::Unit& file, const fio::Format& format,
                            std::span<const fio::InItem> items, const std::string& record,
                            bool eof_reported) {
  try {
    // With eof_reported set, the end of the file can come back as a status instead of a failure.
    return fio::read(file, format, items, eof_reported);
  } catch (const fio::Failure& failure) {
    // Only a read that found no line leaves the file at its end.
    if (file.at_end()) {
      throw fio::Failure(std::string(failure.what()) + "; the file ends where " + record +
                         " should be");
    }
    throw fio::Failure(std::string(failure.what()) + "; the line is read as " + record);
  }
}

// The line is parsed from a private in-memory unit, so the caller's file keeps its position.
bool reads_as(const std::string& line, const fio::Format& format,
              std::initializer_list<fio::InItem> items) {
  // With its end of line: an empty line is a line, not an empty file.
  fio::Unit alone("", std::make_unique<std::istringstream>(line + "\n"));
  try {
    fio::read(alone, format, items);
  } catch (const fio::Failure&) {
    return false;
  }
  return true;
}

}  // namespace qorn
