// The molecule's MOs as the program reads them: a complete deck qorn.dat
// (atoms, one group per element with its orbital lines, constants, cell,
// MO set, cells, requests) and the MO file fort.7 it names.
#pragma once

#include <string>

#include "qorn/eht.hpp"

namespace qorn::eht {

// The program's capacities that a deck of one molecule meets.
inline constexpr int kDeckMaxAtoms = 311;       // 312 atom slots, one for the end record
inline constexpr int kDeckMaxGroups = 10;
inline constexpr int kDeckMaxOrbitalLines = 10;  // per group
inline constexpr int kDeckMaxMultipleZeta = 15;
inline constexpr int kDeckMaxFunctions = 960;
inline constexpr int kDeckMaxMos = 14;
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

// value right-justified in `width` columns with a decimal point and as
// many decimals as the field holds, fewer when they add nothing (the
// shortest text that reads back as the same double).  Throws when even
// no decimals do not fit.
std::string real_field(double value, int width);

// value right-justified in `width` columns.
std::string integer_field(long value, int width);

// A deck record with its comment for the reader from column 67 on, where
// no record is read, and the line end.
std::string with_comment(std::string record, const std::string& comment);

}  // namespace qorn::eht
