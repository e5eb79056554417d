#include "classic_support/run_input.h"

#include <array>
#include <cctype>
#include <vector>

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

namespace {

constexpr std::string_view kPrefix = "qorn: ";
constexpr std::string_view kWarning = ": warning: ";

// Why `line` (its end of line removed) is not one located message, "" when
// it is.
std::string located_line_fault(std::string_view line) {
  if (line.substr(0, kPrefix.size()) != kPrefix) return "no \"qorn: \" prefix";
  const std::string_view message = line.substr(kPrefix.size());
  if (message.find("internal error") != std::string_view::npos) return "an internal error";
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return "a control character unescaped";
  }
  if (file_name_length(message) == 0) return "names no file of the run first";
  if (!names_a_line(message)) return "names no line";
  return "";
}

bool is_warning(std::string_view line) { return line.find(kWarning) != std::string_view::npos; }

// The lines of `text`, each without its end of line; "" as the last when
// the text does not end with one.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      lines.push_back("");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string warning_fault(std::string_view line) {
  if (line.empty()) return "not ended by an end of line";
  if (const std::string fault = located_line_fault(line); !fault.empty()) return "a warning with " + fault;
  if (!is_warning(line)) return "a line that is no warning";
  return "";
}

}  // namespace

std::string diagnostic_shape_fault(std::string_view diagnostics) {
  if (diagnostics.empty()) return "no diagnostic";
  if (diagnostics.back() != '\n') return "not ended by an end of line";
  const std::vector<std::string_view> lines = lines_of(diagnostics);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (const std::string fault = warning_fault(lines[i]); !fault.empty())
      return "before the diagnostic " + fault;
  }
  if (const std::string fault = located_line_fault(lines.back()); !fault.empty()) return fault;
  if (is_warning(lines.back())) return "a warning but no diagnostic";
  return "";
}

std::string warnings_shape_fault(std::string_view warnings) {
  for (const std::string_view line : lines_of(warnings)) {
    if (const std::string fault = warning_fault(line); !fault.empty()) return fault;
  }
  return "";
}

}  // namespace qorn::testing
