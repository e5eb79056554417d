// Fuzz target over qorn-crystal's structure input, through the entry the
// command uses (read_structure: the format from the content, else from the
// name).  The first byte picks the file's name among kStructureNames, so that the
// name decides whenever the content does not; the rest is the file.  A
// crystal read has what the readers promise: a cell check_cell accepts,
// at least one site, sites within kMaxFractionalCoordinate of the cell,
// the identity first among the operations, no more than kMaxAtomsPerCell
// sites times operations, and each site's element in its canonical symbol.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"
#include "qorn/errors.hpp"
#include "reader_fuzz.h"

namespace {

using namespace qorn;

bool is_identity(const SymmetryOperation& operation) {
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j)
      if (operation.rotation[i][j] != (i == j ? 1.0 : 0.0)) return false;
    if (operation.translation[i] != 0.0) return false;
  }
  return true;
}

void check_crystal(const Crystal& crystal) {
  try {
    check_cell(crystal.cell, crystal.source);
    for (const AtomSite& site : crystal.sites) check_fractional(site, crystal.source + ": ");
  } catch (const InputError& e) {
    fuzz::finding("a crystal read that its own checks refuse", e.what());
  }
  if (crystal.sites.empty()) fuzz::finding("a crystal of no atom sites read", crystal.source);
  if (crystal.operations.empty() || !is_identity(crystal.operations.front()))
    fuzz::finding("a crystal whose first operation is not the identity", crystal.source);
  if (crystal.sites.size() * crystal.operations.size() > kMaxAtomsPerCell)
    fuzz::finding("a crystal of more than kMaxAtomsPerCell atoms read", crystal.source);
  for (const AtomSite& site : crystal.sites)
    if (site.element.empty() || canonical_element(site.element) != site.element)
      fuzz::finding("a site whose element is no canonical symbol read", site.element);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* const name = fuzz::kStructureNames[data[0] % std::size(fuzz::kStructureNames)];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = fuzz::scratch_file(name, text);
  fuzz::expect_value_or_refusal(path, text, [&] { check_crystal(read_structure(path)); });
  fuzz::remove_scratch_file(path);
  return 0;
}
