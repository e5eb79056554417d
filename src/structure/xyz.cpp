#include "qorn/structure.hpp"

#include <cmath>
#include <cstdio>

#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "support/files.h"
#include "support/text.h"
#include "qorn/input_ranges.hpp"

namespace qorn {

// Reading text: split_lines, split_fields, parse_real, shown, located.
using namespace support;

namespace {

constexpr const char* kAxisNames[] = {"x", "y", "z"};

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

Atom read_atom(const std::string& file, int line, const std::string& text) {
  const std::vector<std::string> fields = split_fields(text);
  if (fields.size() != 4) {
    throw InputError(located(file, line, "expected an atom line \"Element x y z\" (coordinates in Å), found " +
                                             plural(fields.size(), "field", "fields") + " in " +
                                             shown(text)));
  }
  const int z = atomic_number(fields[0]);
  if (z == 0) {
    throw InputError(located(file, line, "unknown element " + shown(fields[0]) +
                                             "; expected an element symbol such as C, H or Cl"));
  }
  Atom atom;
  atom.element = element_symbol(z);
  for (int axis = 0; axis < 3; ++axis) {
    const std::string& field = fields[static_cast<std::size_t>(axis) + 1];
    if (!parse_real(field, atom.position[static_cast<std::size_t>(axis)])) {
      throw InputError(located(file, line, "expected the " + std::string(kAxisNames[axis]) +
                                               " coordinate (a real number in Å), found " + shown(field)));
    }
    if (!(std::abs(atom.position[static_cast<std::size_t>(axis)]) <= kMaxCoordinate_A)) {
      char range[64];
      std::snprintf(range, sizeof range, "from %g to %g Å", -kMaxCoordinate_A, kMaxCoordinate_A);
      throw InputError(located(file, line, "expected the " + std::string(kAxisNames[axis]) + " coordinate " +
                                               range + ", found " + shown(field)));
    }
  }
  return atom;
}

double distance(const Vec3& a, const Vec3& b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void refuse_close_atoms(const XyzMolecule& xyz) {
  const auto& atoms = xyz.molecule.atoms;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    for (std::size_t j = i + 1; j < atoms.size(); ++j) {
      const double d = distance(atoms[i].position, atoms[j].position);
      if (d < kClosestAtomsAngstrom) {
        char what[256];
        std::snprintf(what, sizeof what,
                      "atom %zu (%s) is %.3f Å from atom %zu (%s) on line %d; expected at least %.1f Å "
                      "between atoms",
                      j + 1, atoms[j].element.c_str(), d, i + 1, atoms[i].element.c_str(), xyz.lines[i],
                      kClosestAtomsAngstrom);
        throw InputError(located(xyz.file, xyz.lines[j], what));
      }
    }
  }
}

}  // namespace

XyzMolecule parse_xyz(const std::string& text, const std::string& file) {
  const std::vector<std::string> lines = split_lines(text);
  XyzMolecule xyz;
  xyz.file = file;
  if (lines.empty()) {
    throw InputError(located(file, 1, "the file is empty; expected the number of atoms"));
  }
  const std::vector<std::string> count_fields = split_fields(lines[0]);
  int count = 0;
  if (count_fields.size() != 1 || !parse_integer(count_fields[0], count) || count < 1) {
    throw InputError(located(file, 1, "expected the number of atoms (a positive integer alone), found " +
                                          shown(lines[0])));
  }
  if (count > kMaxMoleculeAtoms) {
    throw InputError(located(file, 1, "the count line says " + std::to_string(count) + " atoms, expected at most " +
                                          std::to_string(kMaxMoleculeAtoms) + " in one molecule"));
  }
  if (lines.size() < 2) {
    throw InputError(located(file, 2, "the file ends before the comment line; expected a comment line and " +
                                          plural(static_cast<std::size_t>(count), "atom line", "atom lines")));
  }
  xyz.comment = lines[1];
  const auto wanted = static_cast<std::size_t>(count);
  std::size_t index = 2;
  for (; index < lines.size() && xyz.molecule.atoms.size() < wanted; ++index) {
    const int line = static_cast<int>(index) + 1;
    if (split_fields(lines[index]).empty()) {
      throw InputError(located(file, line, "a blank line after " +
                                               plural(xyz.molecule.atoms.size(), "atom", "atoms") +
                                               "; the count line says " + plural(wanted, "atom", "atoms")));
    }
    xyz.molecule.atoms.push_back(read_atom(file, line, lines[index]));
    xyz.lines.push_back(line);
  }
  if (xyz.molecule.atoms.size() < wanted) {
    throw InputError(located(file, static_cast<int>(lines.size()),
                             "the file ends after " + plural(xyz.molecule.atoms.size(), "atom", "atoms") +
                                 "; the count line says " + plural(wanted, "atom", "atoms")));
  }
  for (; index < lines.size(); ++index) {
    if (!split_fields(lines[index]).empty()) {
      throw InputError(located(file, static_cast<int>(index) + 1,
                               "found " + shown(lines[index]) + " after the " +
                                   plural(wanted, "atom", "atoms") +
                                   " of the count line; expected the end of the file (one molecule a file)"));
    }
  }
  refuse_close_atoms(xyz);
  return xyz;
}

XyzMolecule read_xyz(const std::string& path) { return parse_xyz(read_text_file(path), path); }

}  // namespace qorn
