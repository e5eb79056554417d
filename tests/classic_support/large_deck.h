// A deck near the capacities of the job state, generated deterministically:
// six flat molecules of 50 atoms (18 C, 4 S, 28 H) in one asymmetric unit,
// 136 basis functions each (C 2s 2p, S 3s 3p 3d, H 1s; the C 2p and S 3d
// with two exponent terms), six MO sets of 14 MOs, and 30 S-matrix requests
// over cell 1 and its neighbours: stacked pairs, edge contacts, molecules
// with themselves, and pairs beyond the cut-off.  816 basis functions and
// 300 atoms of the 960 and 312 the job state holds.
//
// Used by the benchmarks and by the test that both evaluations of the
// interaction pass write the same report.
#pragma once

#include <map>
#include <string>

#include "classic_support/deck_builder.h"

namespace qorn::testing {

struct LargeDeck {
  DeckSpec deck;
  std::vector<MoFileSpec> mo_files;  // on the units of deck.mo_units
};

LargeDeck large_deck();

// File name -> contents: "qorn.dat" and one "fort.N" per MO set.
std::map<std::string, std::string> deck_files(const DeckSpec& deck,
                                              const std::vector<MoFileSpec>& mo_files);

}  // namespace qorn::testing
