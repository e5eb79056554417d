// Input statements: fields are taken by column from the current line, a
// short line reading as if padded with blanks.  A slash or a restart of the
// format moves to the next line; whatever a statement leaves of its last
// line is passed over, since every statement starts on a new line.
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "fio/fields.h"
#include "fio/format.h"
#include "fio/record_io.h"

namespace fio {

namespace {

using Kind = Format::Descriptor::Kind;

// An end of file met by the statement; read() turns it into kEndOfFile or
// a Failure.
struct EndOfFile {};

const char* item_kind(const InItem& item) {
  if (std::holds_alternative<int*>(item)) return "an integer";
  if (std::holds_alternative<float*>(item)) return "a real";
  return "a label";
}

std::string columns(size_t first, size_t width) {
  const std::string from = std::to_string(first + 1);
  if (width == 1) return "column " + from;
  return "columns " + from + "-" + std::to_string(first + width);
}

bool has_non_ascii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

class RecordReader {
 public:
  RecordReader(Unit& unit, const Format& format, std::span<const InItem> items)
      : unit_(unit), format_(format), items_(items) {}

  void item(const Format::Descriptor& d, size_t k) {
    const InItem& target = items_[k];
    const size_t width = d.width == 0 ? 4 : static_cast<size_t>(d.width);
    refuse_tab(width, &d);
    const std::string_view field = field_at(width);
    FieldError error = FieldError::kNone;
    if (d.kind == Kind::kInteger && std::holds_alternative<int*>(target))
      error = read_integer_field(field, *std::get<int*>(target));
    else if (d.kind == Kind::kReal && std::holds_alternative<float*>(target))
      error = read_real_field(field, d.decimals, *std::get<float*>(target));
    else if (d.kind == Kind::kChars && std::holds_alternative<qorn::Label*>(target))
      *std::get<qorn::Label*>(target) = read_label_field(field);
    else
      throw Failure(where() + ": item " + std::to_string(k + 1) + " is " + item_kind(target) +
                    " but the format \"" + format_.text() + "\" gives it " + d.name());
    if (error != FieldError::kNone) throw bad_field(d, width, error);
    position_ += width;
  }

  void edit(const Format::Descriptor& d) {
    switch (d.kind) {
      case Kind::kSkip:
        refuse_tab(static_cast<size_t>(d.width), nullptr);
        position_ += static_cast<size_t>(d.width);
        break;
      case Kind::kSlash:
        next_record();
        break;
      case Kind::kLiteral:
        throw std::invalid_argument("format \"" + format_.text() +
                                    "\" has a literal, which cannot be read");
      default:
        break;
    }
  }

  void next_record() {
    if (!unit_.next_line(line_)) throw EndOfFile{};
    position_ = 0;
  }

 private:
  std::string where() const {
    return unit_.name() + ", line " + std::to_string(unit_.line_number());
  }

  // The field's characters that the line holds: a short line reads as if
  // padded with blanks, which numeric fields ignore and labels fill in.
  std::string_view field_at(size_t width) const {
    if (position_ >= line_.size()) return {};
    return std::string_view(line_).substr(position_, width);
  }

  // A tab shows as several blanks but takes one column, so every field
  // after it is read from other columns than the user sees.
  // `field` is the descriptor of the field, null for columns passed over.
  void refuse_tab(size_t width, const Format::Descriptor* field) const {
    const size_t tab = field_at(width).find('\t');
    if (tab == std::string_view::npos) return;
    const std::string what = field != nullptr
                                 ? "in the " + field->name() + " field of " + columns(position_, width)
                                 : "between the fields";
    throw Failure(where() + ", " + columns(position_ + tab, 1) + ": a tab character " + what +
                  "; fields are read by column and a tab, shown as several blanks, shifts them: "
                  "use blanks");
  }

  Failure bad_field(const Format::Descriptor& d, size_t width, FieldError error) const {
    const std::string_view found = field_at(width);
    std::string what;
    if (d.kind == Kind::kInteger)
      what = error == FieldError::kOutOfRange ? "an integer out of range" : "expected an integer";
    else
      what = error == FieldError::kOutOfRange ? "a real number out of range"
                                              : "expected a real number";
    // A character beyond ASCII (a typographic minus or a non-breaking
    // space copied from a document) takes more than one column.
    const char* const wide = has_non_ascii(found)
                                 ? " (a character beyond plain ASCII takes more than one column)"
                                 : "";
    return Failure(where() + ", " + columns(position_, width) + ": " + what + " (" + d.name() +
                   "), found \"" + shown_in_diagnostic(found) + "\"" + wide);
  }

  Unit& unit_;
  const Format& format_;
  std::span<const InItem> items_;
  std::string line_;
  size_t position_ = 0;
};

}  // namespace

std::string shown_in_diagnostic(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

ReadStatus read(Unit& unit, const Format& format, std::span<const InItem> items,
                bool eof_reported) {
  const std::string reading = "(reading \"" + format.text() + "\")";
  if (!unit.is_input()) throw Failure(unit.name() + ": the file is written and cannot be read");
  if (unit.at_end())
    throw Failure(unit.name() + ": read past the end of the file, which ended after line " +
                  std::to_string(unit.line_number()) + " " + reading);
  RecordReader reader(unit, format, items);
  try {
    reader.next_record();
    run_format(format, items.size(), reader);
  } catch (const EndOfFile&) {
    if (eof_reported) return ReadStatus::kEndOfFile;
    if (unit.line_number() == 0)
      throw Failure(unit.name() + ": unexpected end of file: the file is empty " + reading);
    throw Failure(unit.name() + ": unexpected end of file after line " +
                  std::to_string(unit.line_number()) + " " + reading);
  }
  return ReadStatus::kOk;
}

ReadStatus read(UnitTable& units, int number, const Format& format,
                std::span<const InItem> items, bool eof_reported) {
  return read(units.for_reading(number), format, items, eof_reported);
}

}  // namespace fio
