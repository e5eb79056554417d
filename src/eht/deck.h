// The molecule's MOs as the program reads them: a complete deck qorn.dat
// (atoms, one group per element with its orbital lines, constants, cell,
// MO set, cells, requests) and the MO file fort.7 it names.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "qorn/eht.hpp"
#include "support/deck_records.h"

namespace qorn::eht {

// Space (Å) between the molecule's extent and its copy one cell further,
// when no cell is given.
inline constexpr double kDeckDefaultSpacingAngstrom = 4.0;

struct DeckOptions {
  std::string title;       // free text for the MO file
  Vec3 cell{};             // a, b, c in Å (right angles); 0 picks extent + spacing
  int first_mo = -1;       // 0-based window of MOs, at most 14; -1 picks the
  int last_mo = -1;        // 7 highest occupied and the 7 lowest empty
  EhtOptions eht;          // K and the formula, written to the constants record
};

struct DeckFiles {
  std::string deck;     // qorn.dat
  std::string mo_file;  // fort.7
  Vec3 cell{};          // the cell written (Å)
  int first_mo = 0, last_mo = 0;
};

// Throws qorn::InputError when the molecule exceeds a capacity of the
// program or the MO window is not within the levels.
DeckFiles deck_files(const EhtResult& result, const DeckOptions& options);

// The MO window of the default rule: the 7 highest occupied levels and
// the 7 lowest above the HOMO, clamped to the levels.
std::pair<int, int> default_mo_window(const EhtResult& result);

// The orbital lines of atom `atom` (0-based): its shells in `basis` in
// basis order, with H_ii (eV) from `hii`, one value per basis function.
std::vector<support::DeckShell> atom_shells(const Basis& basis, const std::vector<double>& hii, int atom);

// Row `row` of `coefficients` (levels x basis): one MO's coefficients.
std::vector<double> coefficient_row(const Matrix<double>& coefficients, std::size_t row);

}  // namespace qorn::eht
