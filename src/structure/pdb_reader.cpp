// The PDB reader: what gemmi found in a PDB file (structure/pdb_document.h),
// checked and turned into the toolkit's Crystal.
#include <string>

#include "structure/pdb_document.h"
#include "structure/sites.h"
#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"
#include "qorn/errors.hpp"

namespace qorn {

namespace {

Crystal crystal_from_structure(const structure::PdbStructure& pdb, const std::string& source) {
  Crystal out;
  out.source = source;
  out.format = "PDB";
  out.name = pdb.name;
  const auto& c = pdb.cell;
  out.cell = CellParameters{c[0], c[1], c[2], c[3], c[4], c[5]};
  const std::string line = "line " + std::to_string(pdb.cell_line) + ": ";
  check_cell(out.cell, source, {line, line, line, line, line, line});
  for (const structure::CifSymmetryOperation& op : pdb.operations)
    out.operations.push_back(SymmetryOperation{op.rotation, op.translation, op.text});
  // The PDB frame is the standard orthogonalisation, the one of lattice_vectors.
  const Lattice lattice = lattice_vectors(out.cell);
  int serial = 0;
  for (const structure::PdbAtom& atom : pdb.atoms) {
    ++serial;
    AtomSite site;
    site.label = atom.name.empty() ? std::to_string(serial) : atom.name;
    site.element = structure::site_element(atom.element);
    if (site.element.empty())
      throw InputError(source + ": atom " + std::to_string(serial) + " (" + atom.name +
                       "): no element; expected an element symbol in columns 77-78 or an atom name "
                       "starting with one");
    site.fractional = to_fractional(lattice, atom.cartesian);
    site.occupancy = atom.occupancy;
    // Alternative locations A, B, ... are the components of a disorder.
    site.disorder_group = atom.altloc ? int(atom.altloc - 'A') + 1 : 0;
    check_fractional(site, source + ": atom " + std::to_string(serial) + ": ");
    out.sites.push_back(site);
  }
  structure::check_atoms_in_cell(out.sites.size(), out.operations.size(), source + ": ");
  return out;
}

}  // namespace

Crystal read_pdb(const std::string& path) {
  return crystal_from_structure(structure::read_pdb_structure(path), path);
}

Crystal read_pdb_text(const std::string& text, const std::string& source) {
  return crystal_from_structure(structure::read_pdb_structure_text(text, source), source);
}

}  // namespace qorn
