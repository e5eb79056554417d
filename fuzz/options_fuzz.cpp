// Fuzz target over the command lines of qorn-eht, qorn-crystal, qorn-bands
// and qorn-mobility: the first byte picks the command (kOptionCommands),
// the rest is its arguments, each ended by a NUL byte, which no argument can
// hold (a newline can).  Only the commands' parsers run, never a job.  A command line is
// either taken or refused with support::UsageError, one short line; the
// classic program qorn reads no options (only --help, in its main).
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "bands/command_line.h"
#include "couplings/command.h"
#include "eht/command.h"
#include "mobility/command_line.h"
#include "reader_fuzz.h"
#include "support/options.h"

namespace {

using namespace qorn;
using Arguments = std::vector<std::string>;

// In the order of kOptionCommands.
const std::function<void(const Arguments&)> kParsers[] = {
    [](const Arguments& words) { eht::parse_arguments(words); },
    [](const Arguments& words) { couplings::parse_arguments(words); },
    [](const Arguments& words) { bands::parse_command_line(words); },
    [](const Arguments& words) { mobility::parse_command_line(words); },
};

Arguments words_of(std::string_view text) {
  Arguments words;
  std::string word;
  for (char c : text) {
    if (c == '\0') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static_assert(std::size(kParsers) == std::size(fuzz::kOptionCommands));
  const auto& parse = kParsers[data[0] % std::size(kParsers)];
  const Arguments words = words_of(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    parse(words);
  } catch (const support::UsageError& e) {
    const std::string_view message = e.what();
    if (message.empty() || message.find('\n') != std::string_view::npos || message.size() >= fuzz::kMaxDiagnosticBytes)
      fuzz::finding("a usage error of another shape than one short line", message);
  } catch (const std::exception& e) {
    fuzz::finding(std::string("an exception of type ") + typeid(e).name() + ", expected support::UsageError", e.what());
  }
  return 0;
}
