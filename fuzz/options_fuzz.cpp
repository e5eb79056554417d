// Fuzz target over the command lines of qorn-eht, qorn-crystal, qorn-bands
// and qorn-mobility: the first byte picks the command (kOptionCommands),
// the rest is its arguments, each ended by a NUL byte, which no argument can
// hold (a newline can).  The commands' parsers run, never a job; a command
// line taken then meets the stages its sizes reach first: qorn-crystal's
// cut-off finds the pairs of a small crystal (one H2 molecule in a cubic
// cell of 4 Å), qorn-bands' --mesh and --fermi-grid are sized for a model
// coupled along all three axes.  A command line is either taken or refused
// with support::UsageError, one short line, and a stage either runs or
// refuses with qorn::InputError, one short line; the classic program qorn
// reads no options (only --help, in its main).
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
#include "qorn/band_structure.hpp"
#include "qorn/crystal.hpp"
#include "qorn/errors.hpp"
#include "qorn/fermi_surface.hpp"
#include "qorn/pair_table.hpp"
#include "reader_fuzz.h"
#include "support/options.h"

namespace {

using namespace qorn;
using Arguments = std::vector<std::string>;

// In the order of kOptionCommands.
// H2 along c in a cubic cell of 4 Å, the identity its only operation.
MolecularCrystal small_crystal() {
  Crystal crystal;
  crystal.source = "fuzz H2";
  crystal.cell = {4, 4, 4, 90, 90, 90};
  SymmetryOperation identity;
  for (std::size_t i = 0; i < 3; ++i) identity.rotation[i][i] = 1;
  identity.text = "x,y,z";
  crystal.operations = {identity};
  crystal.sites = {{"H1", "H", {0.5, 0.5, 0.4075}}, {"H2", "H", {0.5, 0.5, 0.5925}}};
  return build_molecules(crystal);
}

void find_pairs_of(const couplings::Arguments& arguments) {
  static const MolecularCrystal crystal = small_crystal();
  find_pairs(crystal, arguments.options.pairs);
}

void size_bands(const BandsOptions& options) {
  if (options.mesh) check_mesh_size({*options.mesh, *options.mesh, *options.mesh}, 1);
  check_fermi_grid_size(options.fermi_grid, 1);
}

const std::function<void(const Arguments&)> kParsers[] = {
    [](const Arguments& words) { eht::parse_arguments(words); },
    [](const Arguments& words) { find_pairs_of(couplings::parse_arguments(words)); },
    [](const Arguments& words) { size_bands(bands::parse_command_line(words).options); },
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
  } catch (const InputError& e) {
    const std::string_view message = e.what();
    if (message.empty() || message.find('\n') != std::string_view::npos || message.size() >= fuzz::kMaxDiagnosticBytes)
      fuzz::finding("a refusal of a stage of another shape than one short line", message);
  } catch (const std::exception& e) {
    fuzz::finding(std::string("an exception of type ") + typeid(e).name() +
                      ", expected support::UsageError or qorn::InputError",
                  e.what());
  }
  return 0;
}
