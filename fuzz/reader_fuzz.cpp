#include "reader_fuzz.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <typeinfo>

#include "qorn/errors.hpp"

namespace qorn::fuzz {

namespace {

namespace fs = std::filesystem;

void remove_scratch();

const fs::path& scratch() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "qorn-reader-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("qorn reader fuzz: mkdtemp");
      std::abort();
    }
    std::atexit(remove_scratch);
    return fs::path(pattern);
  }();
  return dir;
}

void remove_scratch() {
  std::error_code ignored;
  fs::remove_all(scratch(), ignored);
}

// Lines of `text`, a last line without its newline counted.
std::size_t line_count(std::string_view text) {
  const auto newlines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return newlines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace

std::string scratch_file(const std::string& name, std::string_view bytes) {
  const fs::path path = scratch() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) finding("cannot write the scratch file " + path.string(), "");
  return path.string();
}

void remove_scratch_file(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

void finding(const std::string& what, std::string_view message) {
  std::fprintf(stderr, "reader fuzz: %s\n--- message ---\n%.*s\n---\n", what.c_str(), static_cast<int>(message.size()),
               message.data());
  std::abort();
}

std::string refusal_fault(std::string_view message, const std::string& path, std::string_view text) {
  if (message.find('\n') != std::string_view::npos) return "a newline in the message";
  if (message.size() >= kMaxDiagnosticBytes) return "a message of " + std::to_string(message.size()) + " bytes";
  if (message.substr(0, path.size()) != path) return "no path at the start of the message";
  const std::string_view rest = message.substr(path.size());
  if (rest.empty() || (rest[0] != ':' && rest[0] != ',')) return "no ':' or ',' after the path";
  // "PATH: line N" or "PATH, line N": the line must be one of the file's.
  for (std::string_view head : {": line ", ", line "}) {
    if (rest.substr(0, head.size()) != head) continue;
    const std::string_view digits = rest.substr(head.size());
    std::size_t line = 0, k = 0;
    for (; k < digits.size() && k < 12 && digits[k] >= '0' && digits[k] <= '9'; ++k)
      line = line * 10 + std::size_t(digits[k] - '0');
    if (k == 0) return "no number after \"line\"";
    if (line < 1 || line > line_count(text) + 1)
      return "line " + std::to_string(line) + " named in a file of " + std::to_string(line_count(text)) + " lines";
  }
  return {};
}

void expect_value_or_refusal(const std::string& path, std::string_view text, const std::function<void()>& read) {
  try {
    read();
  } catch (const InputError& e) {
    if (const std::string fault = refusal_fault(e.what(), path, text); !fault.empty())
      finding("the refusal has " + fault, e.what());
  } catch (const std::exception& e) {
    finding(std::string("an exception of type ") + typeid(e).name() + ", expected qorn::InputError", e.what());
  }
}

}  // namespace qorn::fuzz
