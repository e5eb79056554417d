// The neighbouring pairs of molecules of a crystal, grouped into classes of
// symmetry-equivalent pairs.
//
// A pair joins molecule a of the reference cell to molecule b placed in the
// cell `translation` (B = molecule b shifted by translation . lattice).  Each
// pair is listed once, in one direction: a < b, or a == b with the first
// non-zero component of the translation positive.
#pragma once

#include <string>
#include <vector>

#include "qorn/crystal.hpp"

namespace qorn {

struct PairOptions {
  double cutoff_angstrom = 5.0;  // closest atom-atom contact
  friend bool operator==(const PairOptions&, const PairOptions&) = default;
};

struct MoleculePair {
  int a = 0;               // index into MolecularCrystal::molecules
  int b = 0;
  LatticeTranslation translation{};      // cell of B
  int pair_class = 0;      // index into PairTable::classes
  double distance = 0;     // between centroids, Å
  double contact = 0;      // closest atom-atom distance, Å
  friend bool operator==(const MoleculePair&, const MoleculePair&) = default;
};

struct PairClass {
  std::string label;       // "D1", "D2", ... in order of centroid distance
  int representative = 0;  // index into PairTable::pairs of its first member
  int multiplicity = 0;    // members per unit cell
  double distance = 0;     // Å
  double contact = 0;      // Å
  // The operation that carries A onto B, with the lattice translation
  // added after it; -1 when A and B are different molecules.
  int operation = -1;
  LatticeTranslation operation_translation{};
  friend bool operator==(const PairClass&, const PairClass&) = default;
};

struct PairTable {
  double cutoff_angstrom = 0;       // closest atom-atom contact
  std::vector<PairClass> classes;   // by centroid distance
  std::vector<MoleculePair> pairs;  // class by class
  friend bool operator==(const PairTable&, const PairTable&) = default;
};

// Every pair with a contact within the cut-off.  Candidates are screened by
// the molecules' centroids and radii before any atom pair is looked at, so
// the work grows with the number of pairs, not with the crystal.  Throws
// qorn::InputError for a cut-off that is not above 0.
PairTable find_pairs(const MolecularCrystal& crystal, const PairOptions& options = {});

// Molecule j and cell s such that operation k carries molecule i (in the
// reference cell) onto molecule j in cell s.
struct MoleculeImage {
  int molecule = 0;
  LatticeTranslation cell{};
};
std::vector<std::vector<MoleculeImage>> molecule_images(const MolecularCrystal& crystal);

// Closest atom-atom distance (Å) between molecule a and molecule b shifted by t (Å).
double closest_contact(const Molecule& a, const Molecule& b, const Vec3& t);

}  // namespace qorn
