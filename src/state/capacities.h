// Capacities of the job state: what one job of the program holds.  The
// commands that write decks for the program check against the same
// numbers, so this header includes nothing.
#pragma once

namespace qorn {

inline constexpr int kMaxAtomSlots = 312;   // atoms x symmetry units
inline constexpr int kMaxGroups = 10;
inline constexpr int kMaxOrbitalLines = 10; // orbital lines per group
inline constexpr int kMaxZetaSets = 15;     // multiple-zeta sets per job
inline constexpr int kMaxZetaTerms = 3;     // exponent terms per set
inline constexpr int kMaxBasis = 960;       // basis functions x symmetry units
inline constexpr int kMaxMoSets = 6;
inline constexpr int kMaxMos = 14;          // MOs per set
inline constexpr int kMaxUnits = 10;        // symmetry units
inline constexpr int kUnitEntries = 12;     // 3x3 matrix row by row, translation
inline constexpr int kMaxCells = 10;
inline constexpr int kMaxRequests = 30;

}  // namespace qorn
