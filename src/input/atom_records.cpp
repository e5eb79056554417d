#include "input/atom_records.h"

#include <string>

#include "input/deck_error.h"

namespace qorn {

namespace {

constexpr int kDefaultAtomCount = 60;
constexpr int kOldDefaultAtomCount = 50;  // also means "count the records"

}  // namespace

int read_atom_records(JobState& js, fio::Unit& deck) {
  static const fio::Format kAtomCount{"(I4)"};
  static const fio::Format kAtomRecord{"(I4,1X,3F10.0)"};

  AtomBlock& at = js.atom;
  read_record(deck, kAtomCount, {&at.NATOM}, "the atom count");
  const int count_line = deck.line_number();
  if (at.NATOM <= 0) at.NATOM = kDefaultAtomCount;
  // The list may run to NATOM + 1 records, the terminating one included,
  // and every record is stored.
  if (at.NATOM + 1 > kMaxAtomSlots) {
    deck_error(deck, "atom count NATOM=" + std::to_string(at.NATOM) + " allows " +
                         std::to_string(at.NATOM + 1) +
                         " atom records (the atoms and their terminating record); at most " +
                         std::to_string(kMaxAtomSlots) + " atom slots can be held");
  }

  js.par.NGROUP = 0;
  at.NATRD = 0;
  for (int i = 1; i <= at.NATOM + 1; ++i) {
    read_record(deck, kAtomRecord, {&at.NSP(i), &at.XF(i), &at.YF(i), &at.ZF(i)},
                "atom record " + std::to_string(i));
    if (at.NSP(i) > kMaxGroups) {
      deck_error(deck, "atom record " + std::to_string(i) + " has group number NSP=" +
                           std::to_string(at.NSP(i)) + "; at most " +
                           std::to_string(kMaxGroups) + " groups can be held");
    }
    if (at.NSP(i) > js.par.NGROUP) js.par.NGROUP = at.NSP(i);
    if (at.NSP(i) == 0) break;  // terminating record: stored, not counted
    ++at.NATRD;
  }
  if (at.NATOM == kOldDefaultAtomCount || at.NATOM == kDefaultAtomCount) at.NATOM = at.NATRD;
  return count_line;
}

void check_atom_groups(const JobState& js, const fio::Unit& deck, int count_line) {
  const AtomBlock& at = js.atom;
  // Atoms without a record would be the terminating record and whatever an
  // earlier job left.
  if (at.NATOM > at.NATRD) {
    deck_error(deck, count_line,
               "the atom count NATOM=" + std::to_string(at.NATOM) + " asks for " +
                   std::to_string(at.NATOM) + " atoms, but the atom list ends after " +
                   std::to_string(at.NATRD) +
                   " records (a blank count, " + std::to_string(kOldDefaultAtomCount) + " or " +
                   std::to_string(kDefaultAtomCount) + " takes the records as they come)");
  }
  // A negative group counts as an atom, but there is no group to take its
  // orbitals from.  Atom record i is the i-th line after the count.
  for (int i = 1; i <= at.NATOM; ++i) {
    if (at.NSP(i) < 0) {
      deck_error(deck, count_line + i,
                 "atom record " + std::to_string(i) + " has group number NSP=" +
                     std::to_string(at.NSP(i)) +
                     "; groups are numbered from 1, and 0 or a blank field ends the atoms");
    }
  }
}

}  // namespace qorn
