// A molecular crystal as a structure file gives it (qorn/structure.hpp reads
// CIF, PDB and POSCAR files), and the discrete molecules of its unit cell.
//
// Lengths in ångström, angles in degrees.  Fractional coordinates refer to
// the cell vectors a, b, c; Cartesian ones to the orthonormal frame with a
// along x and b in the xy plane.  A symmetry operation maps fractional x to
// W x + w (W integer-valued, w in cell units).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "qorn/elements.hpp"  // covalent_radius, canonical_element
#include "qorn/input_ranges.hpp"  // kMaxAtomsPerCell
#include "qorn/lattice.hpp"
#include "qorn/molecule.hpp"

namespace qorn {

struct SymmetryOperation {
  std::array<std::array<double, 3>, 3> rotation{};  // W, fractional
  Vec3 translation{};                               // w, fractional
  std::string text;                                 // "-x+1/2,y+1/2,-z"
  friend bool operator==(const SymmetryOperation&, const SymmetryOperation&) = default;
};

struct AtomSite {
  std::string label;    // "C1"
  std::string element;  // canonical symbol: "C", "Cl" (deuterium read as "H")
  Vec3 fractional{};
  double occupancy = 1;
  int disorder_group = 0;  // 0: not disordered
  // Anisotropic displacement parameters as a CIF gives them (Å²): U11,
  // U22, U33, U12, U13, U23 on the axes a*a, b*b, c*c (cartesian_displacement
  // turns them Cartesian); absent where the file has none.  u_iso (Å²):
  // U_iso, or B_iso / 8π², 0 where not given.
  std::optional<std::array<double, 6>> aniso_u;
  double u_iso = 0;
  friend bool operator==(const AtomSite&, const AtomSite&) = default;
};

// What a structure file says about a crystal, before any symmetry is applied.
struct Crystal {
  std::string source;  // the file (or a name) for diagnostics
  std::string format;  // "CIF", "PDB" or "POSCAR"
  std::string name;    // CIF data block name, PDB ID code, POSCAR comment line
  CellParameters cell;
  std::vector<SymmetryOperation> operations;  // the first is the identity
  std::vector<AtomSite> sites;
  double temperature_kelvin = 0;  // of the diffraction measurement; 0 where not stated
  friend bool operator==(const Crystal&, const Crystal&) = default;
};

// Checks the cell is one a crystal can have: lengths and angles in range
// (see qorn/input_ranges.hpp), volume above 0, faces not closer than
// kMinCellWidth_A.  Throws qorn::InputError naming `source` otherwise, and
// for a value out of range its entry of `value_lines` ("line N: " for a, b,
// c, alpha, beta, gamma; empty where unknown).
void check_cell(const CellParameters& cell, const std::string& source,
                const std::array<std::string, 6>& value_lines = {});

// Checks a site lies in or near the reference cell (fractional coordinates
// within kMaxFractionalCoordinate); throws qorn::InputError starting with
// `where` ("file: line N: ") otherwise.
void check_fractional(const AtomSite& site, const std::string& where);

Lattice lattice_vectors(const CellParameters& cell);
// The cell parameters of lattice vectors in any orientation: lengths (Å)
// and the angles between them (degrees); lattice_vectors of the result is
// the same lattice turned to a along x, b in the xy plane.
CellParameters cell_parameters(const Lattice& lattice);
double cell_volume(const Lattice& lattice);  // Å^3
Vec3 to_cartesian(const Lattice& lattice, const Vec3& fractional);
Vec3 to_fractional(const Lattice& lattice, const Vec3& cartesian);
Vec3 lattice_translation(const Lattice& lattice, const LatticeTranslation& cell);  // Å

// A Cartesian 3 x 3 tensor, rows of a symmetric matrix (Å² for displacements).
using Tensor3 = std::array<Vec3, 3>;

// The Cartesian displacement tensor U (Å²) of a CIF's U11..U23 (see
// AtomSite::aniso_u): U = M U_cif Mᵀ with M the lattice vectors as columns,
// each scaled by the length of its reciprocal vector (without 2π).
Tensor3 cartesian_displacement(const Lattice& lattice, const std::array<double, 6>& aniso_u);

Vec3 apply_operation(const SymmetryOperation& operation, const Vec3& fractional);

// The Cartesian rotation of an operation, R = A W A^-1 with the lattice
// vectors as the columns of A, made exactly orthogonal (nearest rotation)
// so that rounded cell constants do not stretch orbitals.
std::array<std::array<double, 3>, 3> cartesian_rotation(const Lattice& lattice,
                                                        const SymmetryOperation& operation);

Vec3 centroid(const Molecule& molecule);       // unweighted mean of positions, Å
std::string formula(const Molecule& molecule);  // Hill order: "C14H10"

// One molecule of the reference cell: the image of a prototype under one
// symmetry operation plus a lattice translation, its atoms in the order of
// the prototype's atoms, its centroid inside the cell.
struct CellMolecule {
  Molecule molecule;  // Cartesian, Å, whole (not cut at cell edges)
  int prototype = 0;  // index into MolecularCrystal::prototypes
  int operation = 0;  // index into MolecularCrystal::operations
  LatticeTranslation translation{};  // atoms = operation(prototype atoms) + translation
  Vec3 centroid_fractional{};  // in [0, 1)
  // The displacement tensor U of each atom, Cartesian (Å²), the site's
  // (anisotropic, else U_iso times the unit tensor) turned by the
  // operations as R U Rᵀ; empty unless every site of the molecule has one.
  std::vector<Tensor3> displacement_tensors;
  friend bool operator==(const CellMolecule&, const CellMolecule&) = default;
};

struct MolecularCrystal {
  std::string source;
  Lattice lattice;
  std::vector<SymmetryOperation> operations;
  std::vector<Molecule> prototypes;  // symmetry-distinct molecules
  std::vector<CellMolecule> molecules;  // Z of them
  double z_prime = 0;                   // Z / number of operations
  std::vector<std::string> warnings;    // disorder; chemistry of the molecules (see build_molecules)
  friend bool operator==(const MolecularCrystal&, const MolecularCrystal&) = default;
};

struct MoleculeOptions {
  double bond_tolerance = 0.4;   // Å added to the sum of covalent radii
  double merge_distance = 0.5;   // Å: symmetry copies of a site closer than this are one atom
  friend bool operator==(const MoleculeOptions&, const MoleculeOptions&) = default;
};

// Expands the sites by symmetry, merges copies on special positions, bonds
// atoms by covalent radii and rebuilds whole molecules across cell edges.
// Keeps the major component of disordered sites (with a warning).  Warns,
// naming the atoms by site label and the molecules by index, where the
// molecules look incomplete: no hydrogen atom at all; an atom with fewer
// neighbours than in a closed-shell molecule (C with fewer than two, or two
// bent; H, O, S with none; N with none, or one outside a linear unit such
// as a nitrile); an odd number of valence electrons; molecules of the same
// sites with different formulas.  A file cut off in its atom loop is still
// valid CIF: these warnings are what tells.  Throws
// qorn::InputError for a structure that does not fall apart into discrete
// molecules.
MolecularCrystal build_molecules(const Crystal& crystal, const MoleculeOptions& options = {});

}  // namespace qorn
