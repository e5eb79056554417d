#include "support/run_input.h"

#include <array>
#include <cctype>

namespace qorn::testing {

namespace {

constexpr std::array<const char*, 4> kPartNames = {"qorn.dat", "fort.7", "fort.8", "fort.9"};
constexpr std::string_view kSeparator = "%%";

bool is_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Length of the file name that opens a diagnostic ("qorn.dat", "fort.12"),
// 0 when it names none of the run's files.
size_t file_name_length(std::string_view text) {
  const size_t end = text.find_first_of(",:");
  if (end == std::string_view::npos) return 0;
  const std::string_view name = text.substr(0, end);
  if (name == "qorn.dat" || name == "qorn.out") return end;
  if (name.substr(0, 5) == "fort." && is_digits(name.substr(5))) return end;
  return 0;
}

bool names_a_line(std::string_view text) {
  for (std::string_view marker : {", line ", "after line ", "the file is empty"}) {
    if (text.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

std::map<std::string, std::string> split_run_input(std::string_view bytes) {
  std::map<std::string, std::string> files;
  size_t part = 0;
  size_t part_start = 0;
  size_t line_start = 0;
  while (line_start <= bytes.size() && part + 1 < kPartNames.size()) {
    size_t line_end = bytes.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = bytes.size();
    if (bytes.substr(line_start, line_end - line_start) == kSeparator) {
      files[kPartNames[part]] = std::string(bytes.substr(part_start, line_start - part_start));
      ++part;
      part_start = line_end + 1;
    }
    line_start = line_end + 1;
  }
  if (part_start <= bytes.size()) {
    files[kPartNames[part]] = std::string(bytes.substr(part_start));
  } else {
    files[kPartNames[part]] = "";  // the input ended with a separator line without end of line
  }
  return files;
}

std::string join_run_input(const std::map<std::string, std::string>& files) {
  std::string bytes;
  for (size_t part = 0; part < kPartNames.size(); ++part) {
    const auto it = files.find(kPartNames[part]);
    if (it == files.end()) break;
    if (part > 0) {
      if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
      bytes.append(kSeparator).append("\n");
    }
    bytes += it->second;
  }
  return bytes;
}

std::string diagnostic_shape_fault(std::string_view diagnostics) {
  constexpr std::string_view kPrefix = "qorn: ";
  if (diagnostics.empty()) return "no diagnostic";
  if (diagnostics.back() != '\n' || diagnostics.find('\n') + 1 != diagnostics.size())
    return "not a single line";
  if (diagnostics.substr(0, kPrefix.size()) != kPrefix) return "no \"qorn: \" prefix";
  const std::string_view message = diagnostics.substr(kPrefix.size());
  if (message.find("internal error") != std::string_view::npos) return "an internal error";
  for (size_t i = 0; i + 1 < message.size(); ++i) {
    const auto c = static_cast<unsigned char>(message[i]);
    if (c < 0x20 || c == 0x7f) return "a control character unescaped";
  }
  if (file_name_length(message) == 0) return "names no file of the run first";
  if (!names_a_line(message)) return "names no line";
  return "";
}

}  // namespace qorn::testing
