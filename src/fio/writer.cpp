// Output statements: the record is built in memory and written whole when a
// slash, a restart of the format or the end of the statement closes it.
// X only moves the position, so blanks appear only where later text follows.
#include <string>
#include <type_traits>
#include <variant>

#include "fio/fields.h"
#include "fio/format.h"
#include "fio/record_io.h"

namespace fio {

namespace {

using Kind = Format::Descriptor::Kind;

const char* item_kind(const OutItem& item) {
  if (std::holds_alternative<int>(item)) return "an integer";
  if (std::holds_alternative<float>(item)) return "a real";
  return "a label";
}

// The output step of run_format. position_ is never behind the end of record_: text leaves the two
// equal, and a skip moves position_ alone.
class RecordWriter {
 public:
  RecordWriter(Unit& unit, const Format& format, std::span<const OutItem> items)
      : unit_(unit), format_(format), items_(items) {}

  // Descriptor and item type must match exactly, with no conversion: an int under F10.5 throws.
  // Records closed earlier in the statement have already been written by then.
  void item(const Format::Descriptor& d, size_t k) {
    const OutItem& value = items_[k];
    if (d.kind == Kind::kInteger && std::holds_alternative<int>(value))
      put(integer_field(std::get<int>(value), d.width));
    else if (d.kind == Kind::kReal && std::holds_alternative<float>(value))
      put(real_field(std::get<float>(value), d.width, d.decimals));
    else if (d.kind == Kind::kChars && std::holds_alternative<qorn::Label>(value))
      put(label_field(std::get<qorn::Label>(value), d.width));
    else
      throw Failure(unit_.name() + ": item " + std::to_string(k + 1) + " is " + item_kind(value) +
                    " but the format \"" + format_.text() + "\" gives it " + d.name());
  }

  void edit(const Format::Descriptor& d) {
    switch (d.kind) {
      case Kind::kSkip:
        position_ += static_cast<size_t>(d.width);
        break;
      case Kind::kSlash:
        next_record();
        break;
      case Kind::kLiteral:
        put(d.text);
        break;
      // Data descriptors do not arrive here, since run_format sends them to item().
      default:
        break;
    }
  }

  void next_record() {
    // An empty record still gives a line, so a slash at the start of a format writes a blank one.
    unit_.put_line(record_);
    record_.clear();
    position_ = 0;
  }

 private:
  void put(const std::string& text) {
    // After "AB" and 3X the position is 5 and the length 2, so three blanks are added before the
    // text goes in.
    if (position_ > record_.size()) record_.resize(position_, ' ');
    record_.replace(position_, text.size(), text);
    position_ += text.size();
  }

  Unit& unit_;
  const Format& format_;
  std::span<const OutItem> items_;
  std::string record_;
  size_t position_ = 0;
};

}  // namespace

void write(Unit& unit, const Format& format, std::span<const OutItem> items) {
  if (!unit.is_output()) throw Failure(unit.name() + ": the file is read and cannot be written");
  RecordWriter writer(unit, format, items);
  run_format(format, items.size(), writer);
  // run_format returns without closing the last record. With no items, (/,'A',/,'B') writes an
  // empty line and A from the slashes, and B here.
  writer.next_record();
}

void write(UnitTable& units, int number, const Format& format, std::span<const OutItem> items) {
  write(units.for_writing(number), format, items);
}

}  // namespace fio
