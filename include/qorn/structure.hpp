// Structure files: crystals from CIF, PDB and POSCAR files (the Crystal of
// qorn/crystal.hpp, before any symmetry is applied), and single molecules
// from XYZ files.  Every reader refuses a malformed file with the file, the
// line, what it found and what it expected, and bounds what it reads
// (qorn/input_ranges.hpp) before memory is spent on it.
#pragma once

#include <string>
#include <vector>

#include "qorn/crystal.hpp"
#include "qorn/input_ranges.hpp"  // kClosestAtomsAngstrom
#include "qorn/molecule.hpp"

namespace qorn {

// Reads the first data block with atom sites.  Throws qorn::InputError naming
// the file for an unreadable CIF, a missing or absurd cell, missing atom
// sites, an unknown element or unusable symmetry operations.
Crystal read_cif(const std::string& path);

// The same from CIF text in memory; `source` names it in diagnostics.
Crystal read_cif_text(const std::string& text, const std::string& source);

// A VASP 5 POSCAR or CONTCAR (element line required), in P1: the identity
// is the only operation.  Direct coordinates are taken as they are;
// Cartesian ones (times the scale) are made fractional with the file's own
// lattice vectors, so that a lattice in any orientation gives the same
// molecules once rebuilt from its cell parameters.  A negative scale is the
// cell volume in Å^3.  Selective dynamics flags are read and ignored.
// Throws qorn::InputError naming the file and line for every malformed line.
Crystal read_poscar(const std::string& path);
Crystal read_poscar_text(const std::string& text, const std::string& source);

// A PDB file with a CRYST1 cell: the cell, the space group's operations (from
// gemmi's table) and the ATOM/HETATM positions of the first model, Cartesian
// Å made fractional with the standard PDB orthogonalisation (a along x, b in
// the xy plane, as lattice_vectors).  Alternative locations become disorder
// groups (A 1, B 2, ...).  Throws qorn::InputError for a file without CRYST1
// or with the 1x1x1 placeholder cell, and for a malformed CRYST1, ATOM or
// HETATM line (file and line named).
Crystal read_pdb(const std::string& path);
Crystal read_pdb_text(const std::string& text, const std::string& source);

// The structure file formats told apart by content (a CIF has data_, a PDB
// CRYST1/ATOM/HETATM records, a POSCAR a scale and three lattice lines
// after its comment line), else by name (.cif; .pdb, .ent; POSCAR, CONTCAR,
// .vasp, .poscar).  Returns "CIF", "PDB", "POSCAR", or empty when neither
// tells.
std::string structure_format(const std::string& text, const std::string& path);

// Reads a CIF, PDB or POSCAR file, the format from structure_format.  Throws
// qorn::FileError for a file that cannot be read, qorn::InputError for one of
// no known format or a fault of its format.
Crystal read_structure(const std::string& path);

// XYZ files: a count line, a comment line, then one atom a line,
// "Element x y z" with the coordinates in Å and the symbol in any case.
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

}  // namespace qorn
