// Formatted record I/O: numbered units attached to files, and fixed-column
// reading and writing of records under classic format strings such as
// "(I4,1X,3F10.0)".
//
// A format string is parsed once into a list of descriptors (fio::Format,
// usually held as a static const at the place of use) and then applied to
// any number of records.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "state/job_state.h"

namespace fio {

// A parsed format.  Construction throws std::invalid_argument on a format
// this layer does not understand (a programming error, not a user error).
class Format {
 public:
  explicit Format(std::string_view text);
  const std::string& text() const { return text_; }

  struct Descriptor;   // defined in format.h
  const std::vector<Descriptor>& descriptors() const { return *descriptors_; }
  int reversion_point() const { return reversion_; }

 private:
  std::string text_;
  std::shared_ptr<const std::vector<Descriptor>> descriptors_;
  int reversion_ = 0;  // index where the format restarts when items remain
};

// Items transferred by one statement.
using OutItem = std::variant<int, float, qorn::Label>;
using InItem = std::variant<int*, float*, qorn::Label*>;

// A run-ending failure of the record layer: end of file where none is
// expected, a field that cannot be read, a file that cannot be opened.
// what() is the complete diagnostic: file, line, columns, descriptor, text.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Longest input line, end of line not counted.  The longest record read is
// 120 columns; the rest leaves room for commentary.  A longer line is a
// file that is not a deck or MO file, and reading it whole could take any
// amount of memory.
inline constexpr size_t kLongestLine = 1024;

// One numbered unit: a sequential formatted file, read or written.
class Unit {
 public:
  // A unit reading from / writing to a stream it does not own (tests,
  // benchmarks) or owns (files).
  Unit(std::string name, std::unique_ptr<std::istream> in);
  Unit(std::string name, std::unique_ptr<std::ostream> out);
  Unit(std::string name, std::ostream& out);
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  const std::string& name() const { return name_; }
  int line_number() const { return line_number_; }  // lines read so far

  // Next input line, without its end-of-line (LF or CR-LF); false at end of
  // file, after which at_end() holds.  A line longer than kLongestLine
  // throws Failure.
  bool next_line(std::string& line);
  // The input line `ahead` lines on (1: the next) without taking it: the
  // reads return it in turn (or the end of file, or the failure, met by
  // the look).  false beyond the end of the file and for a line next_line
  // would refuse, or one behind it; neither line_number() nor at_end()
  // changes.
  bool peek_line(std::string& line, int ahead = 1);
  bool at_end() const { return at_end_; }
  // One output record; output is buffered until flush().  Both throw
  // Failure when the file can no longer be written (once per unit).
  void put_line(std::string_view line);
  void flush();
  bool is_input() const { return in_ != nullptr; }
  bool is_output() const { return out_ != nullptr; }

 private:
  std::string name_;
  std::unique_ptr<std::istream> owned_in_;
  std::unique_ptr<std::ostream> owned_out_;
  std::istream* in_ = nullptr;
  std::ostream* out_ = nullptr;
  int line_number_ = 0;
  bool at_end_ = false;
  bool write_failure_reported_ = false;

  // The lines peek_line has read ahead, in order, each with the unit's
  // position after it.
  struct Lookahead {
    bool found = false;
    std::string line;
    std::optional<Failure> failure;
    int line_number = 0;
    bool at_end = false;
  };
  std::deque<Lookahead> lookahead_;

  bool read_line(std::string& line);
  void check_written();
};

// The numbered units of a run.  A unit used without an explicit attachment
// is attached on first use to "fort.N" in the working directory: for
// reading if its first use is a read, for writing otherwise.
class UnitTable {
 public:
  void open_input(int number, const std::string& path);
  void open_output(int number, const std::string& path);
  void attach(int number, std::unique_ptr<Unit> unit);
  Unit& for_reading(int number);
  Unit& for_writing(int number);
  bool is_attached(int number) const { return units_.count(number) != 0; }
  // Flushes every output unit; throws Failure, once all are flushed, if
  // one of them could not be written and that has not been reported yet.
  void flush_all();

 private:
  std::map<int, std::unique_ptr<Unit>> units_;
};

enum class ReadStatus { kOk, kEndOfFile };

// Text from a file as a diagnostic shows it: control characters (binary
// garbage, a stray NUL, an escape sequence) as C escapes, quotes and
// backslashes escaped, so that the diagnostic stays one readable line.
std::string shown_in_diagnostic(std::string_view text);

// Read one statement's items under the format, starting a new record.
// With eof_reported, an end of file met by the statement (on its first
// record or on one a slash moves to) returns kEndOfFile, the items read
// before it keeping their new values; without it an end of file throws
// Failure.  A read from a unit that has already met its end, and a field
// that cannot be read, always throw Failure.
ReadStatus read(Unit& unit, const Format& format, std::span<const InItem> items,
                bool eof_reported = false);
inline ReadStatus read(Unit& unit, const Format& format,
                       std::initializer_list<InItem> items, bool eof_reported = false) {
  return read(unit, format, std::span<const InItem>(items.begin(), items.size()),
              eof_reported);
}

// Write one statement's items under the format, as one or more records.
void write(Unit& unit, const Format& format, std::span<const OutItem> items);
inline void write(Unit& unit, const Format& format, std::initializer_list<OutItem> items) {
  write(unit, format, std::span<const OutItem>(items.begin(), items.size()));
}

// The same statements on a unit of a table, attaching it on first use.
ReadStatus read(UnitTable& units, int number, const Format& format,
                std::span<const InItem> items, bool eof_reported = false);
inline ReadStatus read(UnitTable& units, int number, const Format& format,
                       std::initializer_list<InItem> items, bool eof_reported = false) {
  return read(units, number, format, std::span<const InItem>(items.begin(), items.size()),
              eof_reported);
}
void write(UnitTable& units, int number, const Format& format, std::span<const OutItem> items);
inline void write(UnitTable& units, int number, const Format& format,
                  std::initializer_list<OutItem> items) {
  write(units, number, format, std::span<const OutItem>(items.begin(), items.size()));
}

}  // namespace fio
