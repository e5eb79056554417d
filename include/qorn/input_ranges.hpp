// The ranges outside which a number read from an input file is a broken
// file, not physics.  Each reader refuses a value beyond them where it reads
// it, naming the file, the line (or JSON key) and the value, so that no
// absurd number reaches the arithmetic (where it would overflow, underflow
// to 0 in single precision, or turn into an integer it does not fit).
#pragma once

#include <cstddef>

namespace qorn {

// Atoms of a unit cell, its sites times its symmetry operations: limits
// that refuse absurd input before memory runs out.
inline constexpr std::size_t kMaxAtomsPerCell = 200000;

// Input files, bytes.  The largest structure the atom limits admit
// (kMaxAtomsPerCell: 200 000 atom rows of a CIF or PDB file at up to ~300
// bytes a row) fits in 64 MiB; so do a molecule of
// kMaxMoleculeAtoms and the coupling table of a cell of thousands of
// molecules (about 0.6 kB a pair).  A larger file (a line of 100 MB, a
// device such as /dev/zero) is refused before it is read, which bounds
// the memory of every reader: parsers hold a few times the text (gemmi's
// CIF document about 10 times).
inline constexpr std::size_t kMaxInputFileBytes = std::size_t{64} << 20;

// Atoms of one molecule read from an XYZ file (qorn-eht).  Its extended-
// Hückel problem is dense: 10 000 atoms of an organic molecule make about
// 25 000 basis functions, 5 GB for each matrix, already past a workstation;
// the distance check between every two atoms is then 5e7 pairs.
inline constexpr int kMaxMoleculeAtoms = 10000;

// Distance between two atoms of a molecule, Å: the shortest bond (H2)
// is 0.74 Å; atoms closer than 0.3 Å are a typing error or a doubled atom,
// and make the overlap matrix singular.
inline constexpr double kClosestAtomsAngstrom = 0.3;

// Cell edges and lattice vectors, Å.  An edge is a lattice translation, so
// every atom has a copy one edge away: the shortest translation of any
// solid is above 2 Å (diamond 2.52 Å, solid H2 3.8 Å), and an edge below
// 1 Å is impossible.  Crystals of molecules have edges of a few to a few
// tens of Å; 1000 Å leaves room for supercells and macromolecular cells.
inline constexpr double kMinCellLength_A = 1.0;
inline constexpr double kMaxCellLength_A = 1000.0;

// Distance between opposite faces of a cell, Å.  Cells as crystallographers
// state them (reduced or conventional settings) have their faces several Å
// apart; a sliver thinner than 1 Å is a mistyped angle, and finding the
// atoms within bonding reach across it would visit (reach / width)^3 cells.
inline constexpr double kMinCellWidth_A = 1.0;

// Volume per atom of a cell, Å^3.  The densest solid by atom count, diamond,
// has 5.7 Å^3 per atom (45.4 Å^3 for 8 atoms), organic crystals 10 to 20;
// below 1 Å^3 the atoms would overlap whatever the structure.
inline constexpr double kMinVolumePerAtom_A3 = 1.0;

// Fractional coordinates, cell units.  Sites are listed in or next to the
// reference cell; one 10^4 cells away is a broken number.  (Past ~10^15 a
// double no longer holds the position within the cell at all.)
inline constexpr double kMaxFractionalCoordinate = 1.0e4;

// Cartesian coordinates of a molecule, Å.  No molecule computed here spans
// more than a few hundred Å, and at 10^5 Å the single-precision overlap
// engine resolves positions to only ~0.02 bohr.
inline constexpr double kMaxCoordinate_A = 1.0e5;

// Orbital energies (H_ii, MO levels) and couplings, eV.  Valence ionisation
// energies run from ~4 eV (Cs 6s) to 40 eV (F 2s); couplings between
// molecules are below 1 eV.  Nothing beyond 1000 eV belongs to a valence
// orbital (even the 1s core level of carbon lies at 290 eV).
inline constexpr double kMaxOrbitalEnergy_eV = 1000.0;

// Slater exponents, 1/bohr.  Valence exponents of the parameter table span
// 0.65 (Li) to 6.4 (Hg 5d); 1s core exponents reach ~Z.  Outside 0.01
// (a decay length of 100 bohr) to 100 the function is no atom's; and the
// single-precision engine would lose it: an exponent below the smallest
// float (1e-320, say) becomes 0 there, and the normalisation
// (2 zeta)^(n + 1/2) underflows long before that.
inline constexpr double kMinSlaterExponent_PerBohr = 0.01;
inline constexpr double kMaxSlaterExponent_PerBohr = 100.0;

// Band energies held at once by a k mesh (k points times bands) or by a
// Fermi-section grid (nodes times bands).  The default meshes hold 10^5 to
// 10^6 k points; 5 * 10^7 energies in double are 400 MB, with a sorted copy
// for the Fermi energy 800 MB, the most a workstation lends one command.
// The count is formed in 64 bits: a mesh of 2048^3 holds 8.6e9 points,
// which an int cannot count.
inline constexpr double kMaxBandEnergiesHeld = 5.0e7;

// Pairs of molecules a cut-off may find (qorn-crystal --cutoff, counted
// before they are searched).  Each is a coupling calculation (a dimer
// problem under the model), and its row of the JSON table holds ~0.6 kB:
// 10^5 pairs are hours of computing and 60 MB of table, where a crystal at
// the default 5 Å has tens.
inline constexpr double kMaxMoleculePairs = 1.0e5;

}  // namespace qorn
