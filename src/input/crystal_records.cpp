#include "input/crystal_records.h"

#include <string>

#include "geometry/cell.h"
#include "input/deck_error.h"
#include "input/request_records.h"

namespace qorn {

namespace {

// A first field of 10 or more ends the unit and cell lists: no matrix
// element or translation (fractional units) comes near it.
constexpr float kListEnd = 10.0f;

// A cell record: the translation in its first three fields.
const fio::Format& cell_format() {
  static const fio::Format kCellRecord{"(12F5.0)"};
  return kCellRecord;
}

// A full cell list ends without its terminating record: the next line is
// the first S-matrix request.  A line that reads as a cell record but not
// as a request is a cell (or a terminating record) the list cannot hold.
void refuse_cell_beyond_capacity(fio::Unit& deck) {
  std::string line;
  if (!deck.peek_line(line)) return;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  if (reads_as_request(line) || !reads_as(line, cell_format(), {&x, &y, &z})) return;
  deck_error(deck, deck.line_number() + 1,
             "a cell record after the " + std::to_string(kMaxCells) +
                 "th cell, where the first S-matrix request should be; a job holds at most " +
                 std::to_string(kMaxCells) + " cells and their list ends at the " +
                 std::to_string(kMaxCells) + "th without a terminating record");
}

}  // namespace

void read_constants(Par& par, fio::Unit& deck) {
  static const fio::Format kConstants{"(F10.0,10X,I5)"};
  read_record(deck, kConstants, {&par.CONSK, &par.IRES}, "the constants record (CONSK, IRES)");
}

void read_cell_constants(Trans& trans, fio::Unit& deck) {
  static const fio::Format kCellConstants{"(7F10.0)"};
  float a = 0.0f, b = 0.0f, c = 0.0f, alpha = 0.0f, beta = 0.0f, gamma = 0.0f;
  read_record(deck, kCellConstants, {&a, &b, &c, &alpha, &beta, &gamma},
              "the cell-constant record");
  set_transfer_matrix(trans, a, b, c, alpha, beta, gamma);
}

void read_symmetry_units(JobState& js, fio::Unit& deck) {
  static const fio::Format kUnitRecord{"(12F5.0)"};
  Trans& t = js.trans;
  for (int u = 1; u <= kMaxUnits; ++u) {
    read_record(deck, kUnitRecord,
                {&t.UNIT(1, u), &t.UNIT(2, u), &t.UNIT(3, u), &t.UNIT(4, u), &t.UNIT(5, u),
                 &t.UNIT(6, u), &t.UNIT(7, u), &t.UNIT(8, u), &t.UNIT(9, u), &t.UNIT(10, u),
                 &t.UNIT(11, u), &t.UNIT(12, u)},
                "symmetry-unit record " + std::to_string(u));
    if (t.UNIT(1, u) >= kListEnd) {
      t.NUNIT = u - 1;
      // Unit 1 is the molecules as read: without it no atom has coordinates.
      if (t.NUNIT == 0) {
        deck_error(deck, "the symmetry-unit list ends before its first record; a job needs unit 1, "
                         "the molecules as read");
      }
      return;
    }
    const int NATOM = js.atom.NATOM;
    if (u * NATOM > kMaxAtomSlots) {
      deck_error(deck, "symmetry unit " + std::to_string(u) + " brings the atoms to NATOM x NUNIT = " +
                           std::to_string(NATOM) + " x " + std::to_string(u) + " = " +
                           std::to_string(u * NATOM) + "; at most " +
                           std::to_string(kMaxAtomSlots) + " atom slots can be held");
    }
  }
  t.NUNIT = kMaxUnits;
}

void read_cells(Lu& lu, fio::Unit& deck) {
  for (int c = 1; c <= kMaxCells; ++c) {
    read_record(deck, cell_format(), {&lu.TC(1, c), &lu.TC(2, c), &lu.TC(3, c)},
                "cell record " + std::to_string(c));
    if (lu.TC(1, c) >= kListEnd) {
      lu.NTC = c - 1;
      return;
    }
  }
  lu.NTC = kMaxCells;
  refuse_cell_beyond_capacity(deck);
}

}  // namespace qorn
