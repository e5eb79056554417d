// Reading whitespace-separated text line by line, numbers in fields, and
// showing what was found in a diagnostic.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qorn::support {

// Lines without their end of line (a carriage return before it included).
std::vector<std::string> split_lines(const std::string& text);

// The pieces of `text` between the separators, empty ones included: n
// separators make n + 1 pieces ("4,4," gives "4", "4", "").
std::vector<std::string> split(std::string_view text, char separator);

// The blank-separated fields of a line (blanks and tabs).
std::vector<std::string> split_fields(std::string_view line);

// The whole field as a finite real / an integer; false when it is not one.
bool parse_real(std::string_view field, double& value);
bool parse_integer(std::string_view field, int& value);

// Text from the input as a diagnostic shows it: control characters and
// bytes that are not UTF-8 escaped (\t, \x01, \xff), cut with "..." once
// `longest` bytes of it are shown (an escape counts all four of \x01), so
// that a binary file or a line of 100 MB gives a short, readable message.
inline constexpr std::size_t kExcerptBytes = 40;
inline constexpr std::size_t kRecordBytes = 80;  // a whole fixed-column record (PDB)
std::string excerpt(std::string_view text, std::size_t longest = kExcerptBytes);

// The excerpt in double quotes.
std::string shown(std::string_view text);

// The items with `separator` between them: "eht, calibrated".
std::string joined(const std::vector<std::string>& items, const std::string& separator);

// printf-style text of at most 511 characters: numbers in reports and plots.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return buffer;
}

// "FILE, line N: what"
std::string located(const std::string& file, int line, const std::string& what);

}  // namespace qorn::support
