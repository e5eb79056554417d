// The numbers that the deck's control records mean: the fixed units of a
// run, what the unit line may name, which MO units end the MO sets, and the
// continuation value that runs another job.  A unit N not opened by name
// is the file fort.N of the working directory.
#pragma once

namespace qorn {

inline constexpr int kDeckUnit = 5;     // qorn.dat: unit line and continuation lines, always
inline constexpr int kReportUnit = 6;   // qorn.out: job lines and warnings, always

// The unit line (LIN, LOUT, LFIN): a value outside 1..kLargestUnit takes
// its default.
inline constexpr int kDefaultInputUnit = 5;   // LIN: job records from the deck
inline constexpr int kDefaultOutputUnit = 6;  // LOUT, LFIN: into the report
inline constexpr int kLargestUnit = 99;
inline constexpr int kLastListingUnit = 90;   // LOUT above this lists nothing

// The line of the unit line in the deck, named by its diagnostics.
inline constexpr int kUnitLineNumber = 1;

// MO-set record: a unit not above this ends the list of MO units.
inline constexpr int kLastReservedUnit = 5;

// Continuation line: a value above this runs another job, any other stops.
inline constexpr int kContinueAbove = 1000;

}  // namespace qorn
