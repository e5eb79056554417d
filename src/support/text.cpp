#include "support/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qorn::support {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces(1);
  for (const char c : text) {
    if (c == separator)
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}

std::vector<std::string> split_fields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.emplace_back(line.substr(start, i - start));
  }
  return fields;
}

namespace {

// The whole field as a T, a leading '+' allowed (from_chars takes none; a
// plain sign is fine in a coordinate).
template <class T>
bool whole_field_as(std::string_view field, T& value) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty()) return false;
  T v{};
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  if (ec != std::errc() || end != field.data() + field.size()) return false;
  value = v;
  return true;
}

}  // namespace

bool parse_real(std::string_view field, double& value) {
  double v = 0;
  if (!whole_field_as(field, v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool parse_integer(std::string_view field, int& value) { return whole_field_as(field, value); }

namespace {

// Length of the UTF-8 sequence that starts text[i], 0 when none does (a
// stray continuation byte, an overlong or cut-off sequence).
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t n = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
  return n;
}

}  // namespace

std::string excerpt(std::string_view text, std::size_t longest) {
  // The cut counts what is shown, not what is read: an escaped byte takes
  // four bytes, so that binary text stays as short as plain text.
  std::string out;
  std::size_t i = 0;
  while (i < text.size() && out.size() < longest) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t sequence = c >= 0x80 ? utf8_length(text, i) : 1;
    if (c >= 0x80 && sequence > 0) {
      out.append(text.substr(i, sequence));
      i += sequence;
      continue;
    }
    if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  if (i < text.size()) out += "...";
  return out;
}

std::string shown(std::string_view text) {
  std::string out(1, '"');
  out += excerpt(text);
  out += '"';
  return out;
}

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
  return out;
}

std::string located(const std::string& file, int line, const std::string& what) {
  return file + ", line " + std::to_string(line) + ": " + what;
}

}  // namespace qorn::support
