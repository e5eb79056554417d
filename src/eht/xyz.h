// XYZ files: a count line, a comment line, then one atom a line,
// "Element x y z" with the coordinates in Å and the symbol in any case.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "qorn/eht.hpp"
#include "qorn/input_ranges.hpp"
#include "qorn/molecule.hpp"

namespace qorn::eht {

struct XyzMolecule {
  std::string file;        // as named by the user, for diagnostics
  std::string comment;     // line 2
  Molecule molecule;       // symbols in their usual case ("Cl")
  std::vector<int> lines;  // 1-based line of each atom
};

// Throws qorn::InputError naming the file, the line, what was found and
// what was expected.
XyzMolecule parse_xyz(const std::string& text, const std::string& file);
XyzMolecule read_xyz(const std::string& path);

// Every atom's element has parameters: refused (qorn::InputError) at the
// first atom's line whose element the table lacks.
void check_elements(const XyzMolecule& xyz, const EhtParameters& parameters);

// The molecule's valence electrons fit its basis (two a function).  When
// they do not, some element's shells cannot hold its own valence electrons
// (a shell line left out of a parameter file): refused (qorn::InputError)
// at the first atom of such an element, naming the element and the file its
// parameters came from (`origins`, by symbol).
void check_shells_hold_electrons(const XyzMolecule& xyz, const EhtParameters& parameters,
                                 const std::map<std::string, std::string>& origins);

}  // namespace qorn::eht
