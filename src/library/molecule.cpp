/*
 * Shifts a copy of a molecule by one vector, leaving the argument as it was.
 */
#include "qorn/molecule.hpp"

namespace qorn {

Molecule translated(const Molecule& molecule, const Vec3& t) {
  Molecule shifted = molecule;
  for (Atom& atom : shifted.atoms)
    for (int x = 0; x < 3; ++x) atom.position[x] = atom.position[x] + t[x];
  return shifted;
}

}  // namespace qorn
