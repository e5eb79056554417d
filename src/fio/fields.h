// One field of a record: the text an Iw, Fw.d or Aw descriptor writes for a
// value, and the value it reads from the columns of its field.
#pragma once

#include <string>
#include <string_view>

#include "state/job_state.h"

namespace fio {

// Output fields, exactly `width` characters (w asterisks when the value
// does not fit).  A width of 0 for a label means its own 4 characters.
std::string integer_field(int value, int width);
std::string real_field(float value, int width, int decimals);
std::string label_field(const qorn::Label& label, int width);

enum class FieldError { kNone, kMalformed, kOutOfRange };

// Input fields.  Blanks anywhere in a numeric field are ignored and a field
// of blanks reads as 0.  A real written without a decimal point has its
// point placed `decimals` digits from the right of its digit string.
FieldError read_integer_field(std::string_view field, int& value);
FieldError read_real_field(std::string_view field, int decimals, float& value);
// The field holds the characters the line has within the field's columns
// (fewer than its width on a short line): up to 4 of them fill the label
// from the left, padded with blanks; of more, the rightmost 4 are taken.
qorn::Label read_label_field(std::string_view field);

}  // namespace fio
