// What the PDB reader takes from a PDB file through gemmi, in plain types.
// The gemmi translation unit (pdb_document.cpp) is C++17 like
// cif_document.cpp; the C++20 reader (pdb_reader.cpp) turns it into a
// qorn::Crystal.  Keep this header C++17.
//
// Lengths in ångström, angles in degrees, positions Cartesian.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "structure/cif_document.h"  // CifSymmetryOperation

namespace qorn::structure {

struct PdbAtom {
  std::string name;     // atom name, " CA " trimmed
  std::string element;  // gemmi's symbol ("C", "D"); empty when it names no element
  std::array<double, 3> cartesian{};  // Å, in the PDB frame
  double occupancy = 1;
  char altloc = '\0';  // '\0': no alternative location
};

struct PdbStructure {
  std::string name;  // ID code of the HEADER record, else the file name without extension
  std::array<double, 6> cell{};  // CRYST1: a, b, c (Å), alpha, beta, gamma (degrees)
  int cell_line = 0;             // line of CRYST1
  std::string space_group;       // as written in CRYST1
  std::vector<CifSymmetryOperation> operations;  // the identity first
  std::vector<PdbAtom> atoms;    // first model
};

// Both throw qorn::InputError naming the file and line of a malformed CRYST1,
// ATOM or HETATM record, for a file without CRYST1 or with the 1x1x1
// placeholder cell, an unknown space group or no atoms.
PdbStructure read_pdb_structure(const std::string& path);
PdbStructure read_pdb_structure_text(const std::string& text, const std::string& source);

}  // namespace qorn::structure
