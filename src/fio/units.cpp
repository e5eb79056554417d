/*
 * Moves lines between streams and the record layer, and keeps the table from unit numbers to open
 * units. Input reaches a caller through next_line, which first hands out what peek_line has queued
 * and goes to the stream only when that queue is empty, so looking ahead does not change what is
 * read later. Output goes to the stream as it comes and is checked after each record and each
 * flush. The table opens fort.N on first use and refuses a unit attached for the other direction.
 */
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "fio/record_io.h"

namespace fio {

// in_ is taken from owned_in_, since the parameter has been moved from; the class declares
// owned_in_ first, so it is already set.
Unit::Unit(std::string name, std::unique_ptr<std::istream> in)
    : name_(std::move(name)), owned_in_(std::move(in)), in_(owned_in_.get()) {}

Unit::Unit(std::string name, std::unique_ptr<std::ostream> out)
    : name_(std::move(name)), owned_out_(std::move(out)), out_(owned_out_.get()) {}

// The stream is borrowed and must outlive the unit, whose destructor flushes it.
Unit::Unit(std::string name, std::ostream& out) : name_(std::move(name)), out_(&out) {}

// Flushes without check_written, so a write error met only here throws nothing; flush() beforehand
// reports it.
Unit::~Unit() {
  if (out_ != nullptr) out_->flush();
}

namespace {

Failure line_too_long(const std::string& name, int line_number) {
  return Failure(name + ", line " + std::to_string(line_number) + ": a line of more than " +
                 std::to_string(kLongestLine) +
                 " characters, which no deck or MO file holds (a record takes at most 120 columns)");
}

}  // namespace

bool Unit::next_line(std::string& line) {
  if (lookahead_.empty()) return read_line(line);
  // The entry leaves the queue before anything is thrown, so a stored failure is delivered once.
  Lookahead ahead = std::move(lookahead_.front());
  lookahead_.pop_front();
  // The stream may be several lines further on; this makes line_number() name the line being
  // returned.
  line_number_ = ahead.line_number;
  at_end_ = ahead.at_end;
  if (ahead.failure) throw *ahead.failure;
  if (ahead.found) line = std::move(ahead.line);
  return ahead.found;
}

bool Unit::peek_line(std::string& line, int ahead) {
  if (ahead < 1) throw std::invalid_argument("peek_line looks at least one line ahead");
  // read_line moves both values as it fills the queue; they are put back below so that callers see
  // no change.
  const int line_number = line_number_;
  const bool at_end = at_end_;
  while (static_cast<int>(lookahead_.size()) < ahead) {
    if (!lookahead_.empty()) {
      // Nothing is read behind a refused line: where it ends is unknown.
      if (lookahead_.back().failure) break;
      line_number_ = lookahead_.back().line_number;
      at_end_ = lookahead_.back().at_end;
    }
    Lookahead next;
    try {
      next.found = read_line(next.line);
    } catch (const Failure& failure) {
      // Kept for next_line to throw when this line's turn comes.
      next.failure = failure;
    }
    next.line_number = line_number_;
    next.at_end = at_end_;
    lookahead_.push_back(std::move(next));
  }
  line_number_ = line_number;
  at_end_ = at_end;
  // The queue stays too short only when the loop stopped behind a refused line.
  if (static_cast<int>(lookahead_.size()) < ahead) return false;
  const Lookahead& seen = lookahead_[static_cast<size_t>(ahead - 1)];
  // Copied, not moved, because next_line still has to return this line.
  if (seen.found) line = seen.line;
  return seen.found;
}

bool Unit::read_line(std::string& line) {
  if (at_end_ || in_ == nullptr) return false;
  // Room for the longest line, its CR and one character more, which tells
  // a line that is too long; the terminating null is getline's.
  char buffer[kLongestLine + 3];
  in_->getline(buffer, sizeof buffer);
  const auto extracted = static_cast<size_t>(in_->gcount());
  if (in_->bad()) throw Failure(name_ + ": read error after line " + std::to_string(line_number_));
  // An empty line does not end up here, as its end of line counts as one extracted character.
  if (extracted == 0 && in_->eof()) {
    at_end_ = true;
    return false;
  }
  ++line_number_;
  // The fail bit without end of file means the buffer filled up before an end of line was found.
  if (in_->fail() && !in_->eof()) throw line_too_long(name_, line_number_);
  // Without an end of line (the last line of the file) nothing but the
  // line's characters was extracted; with one, the end of line as well.
  const size_t length = in_->eof() ? extracted : extracted - 1;
  line.assign(buffer, length);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Catches lines that fit the buffer but not the limit, such as 1025 characters and an LF. With
  // the CR already removed, 1024 characters and CR-LF pass.
  if (line.size() > kLongestLine) throw line_too_long(name_, line_number_);
  return true;
}

// Needs an output unit, as out_ is used untested; write() checks is_output() first.
void Unit::put_line(std::string_view line) {
  out_->write(line.data(), static_cast<std::streamsize>(line.size()));
  out_->put('\n');
  check_written();
}

void Unit::flush() {
  // Input units pass through here too, from attach and flush_all.
  if (out_ == nullptr) return;
  out_->flush();
  check_written();
}

// A write failure is reported once: the flush that follows it while the
// run ends must not hide the first diagnostic.
void Unit::check_written() {
  if (*out_ || write_failure_reported_) return;
  write_failure_reported_ = true;
  throw Failure(name_ + ": cannot write the file");
}

namespace {

std::string fort_name(int number) { return "fort." + std::to_string(number); }

std::string os_reason() { return errno != 0 ? std::strerror(errno) : "unknown reason"; }

}  // namespace

void UnitTable::open_input(int number, const std::string& path) {
  // Cleared so that os_reason() does not report an error left by an earlier call.
  errno = 0;
  auto file = std::make_unique<std::ifstream>(path);
  if (!file->is_open())
    throw Failure("cannot open \"" + path + "\" for reading (unit " + std::to_string(number) +
                  "): " + os_reason());
  attach(number, std::make_unique<Unit>(path, std::move(file)));
}

void UnitTable::open_output(int number, const std::string& path) {
  errno = 0;
  // An existing file is emptied as soon as it is opened.
  auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  if (!file->is_open())
    throw Failure("cannot open \"" + path + "\" for writing (unit " + std::to_string(number) +
                  "): " + os_reason());
  attach(number, std::make_unique<Unit>(path, std::move(file)));
}

void UnitTable::attach(int number, std::unique_ptr<Unit> unit) {
  auto it = units_.find(number);
  // Flushed here because the destructor would not report a write error; if this throws, the old
  // unit stays attached.
  if (it != units_.end()) it->second->flush();
  // Destroys the unit replaced, so references to it obtained earlier become invalid.
  units_[number] = std::move(unit);
}

Unit& UnitTable::for_reading(int number) {
  auto it = units_.find(number);
  if (it == units_.end()) {
    open_input(number, fort_name(number));
    it = units_.find(number);
  }
  Unit& unit = *it->second;
  if (!unit.is_input())
    throw Failure("unit " + std::to_string(number) + " (\"" + unit.name() +
                  "\") is written by this run and cannot also be read");
  return unit;
}

Unit& UnitTable::for_writing(int number) {
  auto it = units_.find(number);
  if (it == units_.end()) {
    open_output(number, fort_name(number));
    it = units_.find(number);
  }
  Unit& unit = *it->second;
  if (!unit.is_output())
    throw Failure("unit " + std::to_string(number) + " (\"" + unit.name() +
                  "\") is read by this run and cannot also be written");
  return unit;
}

void UnitTable::flush_all() {
  std::string first_error;
  for (auto& [number, unit] : units_) {
    try {
      unit->flush();
    } catch (const Failure& e) {
      // The remaining units are still flushed; the map runs by unit number, so the lowest failing
      // unit gives the message.
      if (first_error.empty()) first_error = e.what();
    }
  }
  if (!first_error.empty()) throw Failure(first_error);
}

}  // namespace fio
