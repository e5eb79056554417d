// Reading whitespace-separated text line by line, numbers in fields, and
// showing what was found in a diagnostic.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qorn::support {

// Lines without their end of line (a carriage return before it included).
std::vector<std::string> split_lines(const std::string& text);

// The blank-separated fields of a line (blanks and tabs).
std::vector<std::string> split_fields(std::string_view line);

// The whole field as a finite real / an integer; false when it is not one.
bool parse_real(std::string_view field, double& value);
bool parse_integer(std::string_view field, int& value);

// Text from the input in double quotes for a diagnostic: control
// characters escaped (\t, \x01), long text cut with "...".
std::string shown(std::string_view text);

// The items with `separator` between them: "eht, calibrated".
std::string joined(const std::vector<std::string>& items, const std::string& separator);

// "FILE, line N: what"
std::string located(const std::string& file, int line, const std::string& what);

}  // namespace qorn::support
