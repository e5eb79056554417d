// A deck for the classic qorn program (qorn.dat and one MO file per
// molecule) whose S tables reproduce the pairs' S_classic.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "qorn/crystal_couplings.hpp"
#include "support/files.h"

namespace qorn::couplings {

struct DeckRequest {
  int pair = 0;  // index into the pair table
  std::string label;
};

struct Deck {
  std::string deck;                  // qorn.dat
  std::vector<std::pair<int, std::string>> mo_files;  // unit and text: fort.7, fort.8, ...
  int jobs = 0;
  std::vector<DeckRequest> requests;  // in deck order
  std::vector<std::string> notes;     // pairs left out and why
};

// Jobs of the molecules of their pairs, each molecule as its own MO set of
// the selected orbitals, the identity as the only symmetry unit.  Pairs
// are taken class by class; when the job being filled has no room for a
// pair, the next job begins, with its MO files on new units (a unit read
// by one job is not read again from its start).  A pair that alone exceeds
// a job, or needs units beyond 99, is left out with a note.  Throws
// qorn::InputError when the elements or orbitals exceed what a job reads.
Deck make_deck(const CrystalCouplings& result);

// Writes qorn.dat and the MO files into `folder` (made if missing).
void write_deck(const Deck& deck, const std::string& folder);
// The same files added to `files`, which puts them in place with the
// command's other outputs, or none of them.
void stage_deck(const Deck& deck, const std::string& folder, support::StagedFiles& files);

}  // namespace qorn::couplings
