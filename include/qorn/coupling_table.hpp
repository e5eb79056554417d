// The neighbouring molecule pairs of a crystal with their overlaps and
// transfer integrals, as read back from the JSON pair table that
// `qorn-crystal --json` writes (the input of `qorn-bands`).  The pair search
// that produces them is qorn/pair_table.hpp.
//
// Lattice vectors are rows, in ångström.  Centroids are fractional
// coordinates.  Pair `a`→`b`: molecule b of the reference cell moved by the
// integer lattice translation lies next to molecule a of the reference
// cell; every pair is listed once, not in both directions.  Orbital
// energies, overlaps aside, and transfer integrals are in eV.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qorn {

// The couplings of one orbital (named e.g. "HOMO") between the two
// molecules of a pair.  A value the file does not give stays empty.
struct PairCoupling {
  std::optional<double> S;          // MO overlap, no cut-off
  std::optional<double> S_classic;  // MO overlap with the classic 10-bohr cut-off
  std::optional<double> t;          // E·S approximation, eV
  std::optional<double> J;          // <φ_A|H|φ_B>, eV
  std::optional<double> t_eff;      // J orthogonalised on S, eV
  friend bool operator==(const PairCoupling&, const PairCoupling&) = default;
};

struct CouplingTableMolecule {
  std::string formula;
  std::array<double, 3> centroid{};            // fractional
  std::string symmetry;
  std::map<std::string, double> orbital_energies;  // eV, by orbital name
  int line = 0;                                 // where it starts in the file
  friend bool operator==(const CouplingTableMolecule&, const CouplingTableMolecule&) = default;
};

struct CouplingTablePair {
  int a = 0;  // 0-based molecule indices
  int b = 0;
  std::array<int, 3> translation{};  // the cell of b
  std::string pair_class;
  std::optional<double> distance;  // centroids, Å
  std::optional<double> contact;   // closest atoms, Å
  std::map<std::string, PairCoupling> orbitals;
  int line = 0;
  friend bool operator==(const CouplingTablePair&, const CouplingTablePair&) = default;
};

struct CouplingTable {
  std::string source;                                // file name, for diagnostics
  std::array<std::array<double, 3>, 3> lattice{};     // rows a1, a2, a3 in Å
  std::vector<CouplingTableMolecule> molecules;
  std::vector<CouplingTablePair> pairs;
  std::map<std::string, std::string> units;          // as the file names them
  friend bool operator==(const CouplingTable&, const CouplingTable&) = default;
};

// Parses the JSON text of a pair table; `source` names it in diagnostics.
// Refuses (qorn::InputError naming the source, the line, what was found and
// what was expected) a syntax error, a missing or mistyped key, a singular
// lattice, a pair naming a molecule that does not exist, a molecule paired
// with itself in its own cell, and a pair listed twice (also the other way
// round).
CouplingTable parse_coupling_table(const std::string& text, const std::string& source);

// Reads and parses the file at `path`.
CouplingTable read_coupling_table(const std::string& path);

}  // namespace qorn
