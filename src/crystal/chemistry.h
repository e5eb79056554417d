// Chemistry checks of the molecules a structure file gave: what a file cut
// off in its atom list, or one without its hydrogen atoms, leaves behind.
// They warn and never refuse: a radical or a salt is a real crystal too.
#pragma once

#include <string>
#include <vector>

#include "qorn/molecule.hpp"

namespace qorn::crystal {

// One atom of a molecule with its bonds, as the molecule builder bonded it
// (covalent radii plus the bond tolerance).
struct BondedAtom {
  std::string element;      // canonical symbol
  std::string label;        // the site it comes from
  int site = 0;             // index of that site
  std::vector<int> neighbours;  // indices into MoleculeKind::atoms
  std::vector<Vec3> bonds;      // from this atom to each neighbour, Å
};

// The molecules of one prototype: symmetry copies, so one set of atoms
// speaks for all of them.
struct MoleculeKind {
  std::vector<BondedAtom> atoms;
  std::vector<int> molecules;  // indices into MolecularCrystal::molecules
};

// Angle (degrees) at or above which two bonds of an atom count as linear
// (sp carbon of an alkyne or a nitrile, 175-180° in crystal structures); an
// sp2 carbon that lost a neighbour keeps its ~120°.
inline constexpr double kLinearBondAngle_deg = 160.0;

// The warnings, one per fault and molecule kind, naming the atoms by site
// label and the molecules by their index in the cell:
//  - no hydrogen atom in the whole crystal;
//  - an atom with fewer neighbours than its element has in a closed-shell
//    molecule: C with 0 or 1, or 2 at a bent angle; H, O, S with none; N
//    with none, or one unless it ends a linear unit (nitrile, azide);
//  - an odd number of valence electrons (a neutral molecule of them is a
//    radical);
//  - kinds made of the same sites with different formulas.
std::vector<std::string> chemistry_warnings(const std::vector<MoleculeKind>& kinds);

}  // namespace qorn::crystal
