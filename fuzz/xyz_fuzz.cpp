// Fuzz target over qorn-eht's molecule input: the bytes as an XYZ file, read
// and checked against the built-in parameters as the command does before
// it computes.  A molecule read has what the reader promises: at most
// kMaxMoleculeAtoms atoms, each with its line, finite coordinates within
// kMaxCoordinate_A, no two atoms closer than kClosestAtomsAngstrom.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "eht/parameters.h"
#include "eht/xyz_checks.h"
#include "qorn/structure.hpp"
#include "qorn/input_ranges.hpp"
#include "reader_fuzz.h"

namespace {

using namespace qorn;

void check_molecule(const XyzMolecule& xyz) {
  const auto& atoms = xyz.molecule.atoms;
  if (atoms.empty() || atoms.size() > std::size_t(kMaxMoleculeAtoms))
    fuzz::finding("a molecule of " + std::to_string(atoms.size()) + " atoms read", xyz.file);
  if (xyz.lines.size() != atoms.size()) fuzz::finding("atoms and their lines differ in number", xyz.file);
  for (const Atom& atom : atoms)
    for (double x : atom.position)
      if (!std::isfinite(x) || std::abs(x) > kMaxCoordinate_A) fuzz::finding("a coordinate out of range read", atom.element);
  for (std::size_t i = 0; i < atoms.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) {
      double r2 = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        const double d = atoms[i].position[k] - atoms[j].position[k];
        r2 += d * d;
      }
      if (std::sqrt(r2) < kClosestAtomsAngstrom) fuzz::finding("two atoms closer than the reader allows", xyz.file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::scratch_file("molecule.xyz", text);
  fuzz::expect_value_or_refusal(path, text, [&] {
    const XyzMolecule xyz = read_xyz(path);
    check_molecule(xyz);
    const EhtParameters& parameters = default_eht_parameters();
    eht::check_elements(xyz, parameters);
    eht::check_shells_hold_electrons(xyz, parameters, eht::parameter_origins({}));
  });
  return 0;
}
