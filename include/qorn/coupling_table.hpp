// The neighbouring molecule pairs of a crystal with their overlaps and
// transfer integrals: the value the crystal stage makes (qorn-crystal,
// `coupling_table` in qorn/crystal_couplings.hpp) and the tight-binding
// stage takes (qorn/tight_binding.hpp), and its JSON form, the file
// `qorn-crystal --json` writes and `qorn-bands` reads.
//
// Lattice vectors are rows, in ångström.  Centroids are fractional
// coordinates.  Pair `a`→`b`: molecule b of the reference cell moved by the
// integer lattice translation lies next to molecule a of the reference
// cell; every pair is listed once, not in both directions.  Orbital
// energies and transfer integrals are in eV, overlaps dimensionless.  The
// signs of S, t, J and t_eff follow the MO phases, the same on every copy
// of a molecule.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qorn/lattice.hpp"

namespace qorn {

// The couplings of one orbital (named e.g. "HOMO") between the two
// molecules of a pair.  A value a file does not give stays empty.
struct PairCoupling {
  std::optional<double> S;          // MO overlap, no cut-off
  std::optional<double> S_classic;  // MO overlap with the classic 10-bohr cut-off
  std::optional<double> t;          // E·S approximation, eV
  std::optional<double> J;          // <φ_A|H|φ_B>, eV
  std::optional<double> t_eff;      // J orthogonalised on S, eV
  // The thermal fluctuation of t_eff (JSON "sigma_eV"), and the mean energy
  // ħω of the vibrations that drive it (JSON "hbar_omega_meV"), when the
  // table carries the crystal's dynamic disorder (qorn/disorder.hpp).
  std::optional<double> sigma_ev;
  std::optional<double> hbar_omega_mev;
  friend bool operator==(const PairCoupling&, const PairCoupling&) = default;
};

// The reorganisation energies of a molecule (eV), for hopping rates: the
// total λ of a self-exchange of a hole or an electron between two such
// molecules (four-point, both molecules' relaxation).  A value a file does
// not give stays empty.
struct Reorganisation {
  std::optional<double> hole;      // eV
  std::optional<double> electron;  // eV
  friend bool operator==(const Reorganisation&, const Reorganisation&) = default;
};

struct CouplingTableMolecule {
  std::string formula;
  Vec3 centroid{};                                 // fractional
  std::string symmetry;                            // operation that makes it: "-x+1/2,y+1/2,-z"
  std::optional<int> prototype;                    // index of its symmetry-distinct molecule
  std::optional<int> atoms;                        // number of atoms
  std::map<std::string, double> orbital_energies;  // eV, by orbital name
  std::optional<Reorganisation> reorganisation;    // "reorganisation": {"hole": eV, "electron": eV}
  int line = 0;                                    // where it starts in a file read, else 0
  friend bool operator==(const CouplingTableMolecule&, const CouplingTableMolecule&) = default;
};

// A class of symmetry-equivalent pairs.
struct CouplingTableClass {
  std::string label;               // "D1", "D2", ... by centroid distance
  int multiplicity = 0;            // members per unit cell
  double distance = 0;             // centroids, Å
  double contact = 0;              // closest atoms, Å
  std::optional<std::string> operation;  // carries A onto B; none for different molecules
  friend bool operator==(const CouplingTableClass&, const CouplingTableClass&) = default;
};

struct CouplingTablePair {
  int a = 0;  // 0-based molecule indices
  int b = 0;
  LatticeTranslation translation{};  // the cell of b
  std::string pair_class;
  std::optional<double> distance;  // centroids, Å
  std::optional<double> contact;   // closest atoms, Å
  std::map<std::string, PairCoupling> orbitals;
  int line = 0;
  friend bool operator==(const CouplingTablePair&, const CouplingTablePair&) = default;
};

// What the table says of the crystal it came from; empty for a table made
// by hand.
struct CouplingTableOrigin {
  std::string data_block;
  std::optional<CellParameters> cell;
  std::optional<double> z_prime;
  std::optional<double> cutoff_angstrom;  // closest contact of a pair
  std::optional<double> classic_energy;  // eV, E of t = E S
  std::optional<std::string> model;      // coupling model: "eht", "calibrated" (qorn/coupling_model.hpp)
  // The model's factors on t_eff of occupied and virtual orbitals, when not 1
  // (JSON "t_eff_scale": {"occupied": f, "virtual": f}).
  std::optional<double> occupied_scale, virtual_scale;
  std::vector<std::string> warnings;
  // The temperature of the dynamic disorder (JSON "disorder": {"temperature_K": T}).
  std::optional<double> disorder_temperature_kelvin;
  friend bool operator==(const CouplingTableOrigin&, const CouplingTableOrigin&) = default;
};

struct CouplingTable {
  std::string source;                           // file or structure name, for diagnostics
  CouplingTableOrigin origin;
  Lattice lattice;                              // rows a1, a2, a3 in Å
  std::vector<CouplingTableMolecule> molecules;
  std::vector<CouplingTableClass> classes;      // may be empty
  std::vector<CouplingTablePair> pairs;
  std::map<std::string, std::string> units;     // as a file names them
  friend bool operator==(const CouplingTable&, const CouplingTable&) = default;
};

// The units every table written by the toolkit states.
std::map<std::string, std::string> coupling_table_units();

// Parses the JSON text of a pair table; `source` names it in diagnostics.
// Refuses (qorn::InputError naming the source, the line, what was found and
// what was expected) a syntax error, a missing or mistyped key, a singular
// lattice, a pair naming a molecule that does not exist, a molecule paired
// with itself in its own cell, and a pair listed twice (also the other way
// round).
CouplingTable parse_coupling_table(const std::string& text, const std::string& source);

// Reads and parses the file at `path`.
CouplingTable read_coupling_table(const std::string& path);

// The JSON text of a table (two-space indent, keys sorted, a final
// newline); what parse_coupling_table reads back into an equal table, line
// numbers aside.
std::string coupling_table_json(const CouplingTable& table);

}  // namespace qorn
