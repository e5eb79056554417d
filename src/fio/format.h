// The descriptors of a parsed format.  Repeat counts are expanded when the
// format is parsed, so a format is a flat list that a statement walks from
// start to end, with the index where it starts over when items remain.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fio/record_io.h"

namespace fio {

struct Format::Descriptor {
  enum class Kind {
    kInteger,  // Iw
    kReal,     // Fw.d
    kChars,    // Aw, or A alone (the width of the item: 4 for a label)
    kSkip,     // nX: move n columns on
    kSlash,    // end of the record
    kLiteral,  // 'text', "text" or nHtext
  };
  Kind kind = Kind::kSkip;
  int width = 0;     // field width w; columns skipped for nX; 0 for A alone
  int decimals = 0;  // d of Fw.d
  std::string text;  // the characters of a literal

  bool transfers_item() const {
    return kind == Kind::kInteger || kind == Kind::kReal || kind == Kind::kChars;
  }
  // The descriptor as written in a format, e.g. "I4", "F10.5", "A4".
  std::string name() const;
};

// Parses "(...)" into expanded descriptors; sets reversion to the index of
// the first descriptor of the last parenthesised group at the outer level
// (with its repeat count), or 0 when there is none.  Throws
// std::invalid_argument naming the format and the offending position.
std::vector<Format::Descriptor> parse_format(const std::string& text, int& reversion);

// Runs one statement of `item_count` items through the format.  Each data
// descriptor takes the next item (step.item(d, k)); slashes, X and literals
// go to step.edit(d).  When the items end, the statement stops at the next
// data descriptor or at the closing parenthesis; when items remain at the
// closing parenthesis, step.next_record() is called and the format starts
// over at its reversion point.
template <class Step>
void run_format(const Format& format, size_t item_count, Step& step) {
  const auto& list = format.descriptors();
  size_t item = 0;
  size_t items_at_last_restart = 0;
  bool restarted = false;
  size_t i = 0;
  while (true) {
    if (i == list.size()) {
      if (item == item_count) return;
      if (restarted && item == items_at_last_restart)
        throw Failure("format \"" + format.text() + "\" has no data descriptor for item " +
                      std::to_string(item + 1));
      restarted = true;
      items_at_last_restart = item;
      step.next_record();
      i = static_cast<size_t>(format.reversion_point());
      continue;
    }
    const Format::Descriptor& d = list[i++];
    if (d.transfers_item()) {
      if (item == item_count) return;
      step.item(d, item++);
    } else {
      step.edit(d);
    }
  }
}

}  // namespace fio
