#include "fio/fields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fio {

namespace {

std::string right_justified(const std::string& text, int width) {
  const auto w = static_cast<size_t>(width);
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

// Infinity, Inf or NaN as wide as the field allows.
std::string non_finite_text(float value, int width) {
  if (std::isnan(value)) return "NaN";
  const bool negative = std::signbit(value);
  const int sign = negative ? 1 : 0;
  if (width >= 8 + sign) return negative ? "-Infinity" : "Infinity";
  return negative ? "-Inf" : "Inf";
}

std::string without_blanks(std::string_view field) {
  std::string s;
  for (char c : field)
    if (c != ' ') s += c;
  return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t skip_digits(const std::string& s, size_t i) {
  while (i < s.size() && is_digit(s[i])) ++i;
  return i;
}

}  // namespace

std::string integer_field(int value, int width) {
  return right_justified(std::to_string(value), width);
}

std::string real_field(float value, int width, int decimals) {
  if (!std::isfinite(value)) return right_justified(non_finite_text(value, width), width);
  // The float's exact binary value rounded once to d decimals, ties to
  // even.  That value has at most 149 decimals, so any further ones are 0.
  constexpr int kExactDecimals = 149;
  const int shown = decimals < kExactDecimals ? decimals : kExactDecimals;
  char digits[1 + 39 + 1 + kExactDecimals + 1];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                 std::chars_format::fixed, shown).ptr;
  std::string text(digits, end);
  if (decimals == 0) text += '.';
  text.append(static_cast<size_t>(decimals - shown), '0');
  // The zero before the point is dropped when the field is too narrow for
  // it; with no decimals "0." must stay whole.
  if (text.size() > static_cast<size_t>(width) && decimals > 0) {
    const size_t zero = text[0] == '-' ? 1 : 0;
    if (text.compare(zero, 2, "0.") == 0) text.erase(zero, 1);
  }
  return right_justified(text, width);
}

std::string label_field(const qorn::Label& label, int width) {
  const std::string_view chars = label.view();
  if (width == 0) return std::string(chars);
  const auto w = static_cast<size_t>(width);
  if (w <= chars.size()) return std::string(chars.substr(0, w));
  return std::string(w - chars.size(), ' ') + std::string(chars);
}

FieldError read_integer_field(std::string_view field, int& value) {
  const std::string s = without_blanks(field);
  if (s.empty()) {
    value = 0;
    return FieldError::kNone;
  }
  size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  const bool negative = s[0] == '-';
  if (i == s.size() || skip_digits(s, i) != s.size()) return FieldError::kMalformed;
  std::int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    magnitude = magnitude * 10 + (s[i] - '0');
    if (magnitude > std::int64_t{1} << 31) return FieldError::kOutOfRange;
  }
  const std::int64_t v = negative ? -magnitude : magnitude;
  if (v > INT32_MAX || v < INT32_MIN) return FieldError::kOutOfRange;
  value = static_cast<int>(v);
  return FieldError::kNone;
}

FieldError read_real_field(std::string_view field, int decimals, float& value) {
  const std::string s = without_blanks(field);
  if (s.empty()) {
    value = 0.0f;
    return FieldError::kNone;
  }
  // [sign] digits [. digits] [exponent], where the exponent is E, D or Q
  // with an optional sign, or a sign alone, followed by digits.
  size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  const std::string sign = s.substr(0, i);
  const size_t int_end = skip_digits(s, i);
  std::string whole = s.substr(i, int_end - i);
  i = int_end;
  bool has_point = false;
  std::string fraction;
  if (i < s.size() && s[i] == '.') {
    has_point = true;
    const size_t frac_end = skip_digits(s, i + 1);
    fraction = s.substr(i + 1, frac_end - i - 1);
    i = frac_end;
  }
  if (whole.empty() && fraction.empty()) return FieldError::kMalformed;
  std::string exponent;
  if (i < s.size()) {
    const char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') ++i;
    else if (c != '+' && c != '-') return FieldError::kMalformed;
    size_t digits = i;
    if (digits < s.size() && (s[digits] == '+' || s[digits] == '-')) ++digits;
    const size_t end = skip_digits(s, digits);
    if (end == digits || end != s.size()) return FieldError::kMalformed;
    exponent.assign("e").append(s, i);
  }
  if (!has_point) {
    // The point goes `decimals` digits from the right, zeros filling in.
    const auto d = static_cast<size_t>(decimals);
    if (whole.size() < d) whole.insert(0, d - whole.size(), '0');
    fraction = whole.substr(whole.size() - d);
    whole.erase(whole.size() - d);
  }
  const std::string text = sign + (whole.empty() ? "0" : whole) + "." + fraction + exponent;
  // Correctly rounded to single precision; the run keeps the "C" locale,
  // so the point is '.'.
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return FieldError::kMalformed;
  if (std::isinf(v)) return FieldError::kOutOfRange;
  value = v;
  return FieldError::kNone;
}

qorn::Label read_label_field(std::string_view field) {
  if (field.empty()) return qorn::Label::of("    ");  // a view with no characters may have no data
  if (field.size() > 4) field.remove_prefix(field.size() - 4);
  return qorn::Label::of(field);
}

}  // namespace fio
