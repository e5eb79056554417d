// The records of a deck qorn.dat and of its MO files, as the classic
// program reads them, for the commands that write decks (qorn-eht --deck,
// qorn-crystal --deck).  Each record ends with a comment for the reader
// from column 67 on, where the program reads nothing, and the line end.
// Lengths in Å, levels and H_ii in eV, Slater exponents in 1/bohr.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "state/capacities.h"
#include "state/deck_conventions.h"

namespace qorn::support {

// Atoms a deck may hold: the job's atom slots less the one the end record
// takes.  The other capacities are the job state's (state/capacities.h).
inline constexpr int kDeckMaxAtoms = kMaxAtomSlots - 1;
// The first unit of the MO files a deck names (fort.7); units up to 5 end
// the list of MO units, 6 is the report.
inline constexpr int kFirstMoUnit = 7;

// value right-justified in `width` columns with a decimal point and as
// many decimals as the field holds, fewer when they add nothing (the
// shortest text that reads back as the same double).  Throws
// qorn::InputError when even no decimals do not fit.
std::string real_field(double value, int width);

// value right-justified in `width` columns.
std::string integer_field(long value, int width);

// A whole number in an F5.0 field: "  -1."
std::string whole_field(int value);

// A 4-character label (element names, request labels), padded or cut.
std::string label_field(const std::string& text);

// A record with its comment from column 67 on and the line end.
std::string with_comment(std::string record, const std::string& comment);

// One orbital line of a group: n, l, H_ii, and its exponent terms (zeta,
// weight); more than one term makes a multiple-zeta record.
struct DeckShell {
  int n = 0, l = 0;
  double hii = 0;                                 // eV
  std::vector<std::pair<double, double>> terms;   // zeta (1/bohr), weight
  bool multiple_zeta() const { return terms.size() > 1; }
};

// An atom group: one element and its orbital lines.
struct DeckGroup {
  std::string symbol;
  std::vector<DeckShell> shells;
};

// Throws qorn::InputError when the groups exceed what a job reads:
// "--deck: SUBJECT N WHAT; expected at most M, the program's capacity",
// `subject` saying whose they are ("the molecule needs").
void check_group_capacities(const std::vector<DeckGroup>& groups, const std::string& subject);

// The capacity diagnostic of check_group_capacities for another count.
std::string capacity_error(const std::string& subject, const std::string& what, long found, long most);

// The unit line, blank: LIN 5, LOUT 6, LFIN 6.
std::string default_unit_line();
// The atom count record; an atom record (group number, fractional x y z);
// the end of the atoms.
std::string atom_count_record(long atoms, const std::string& comment);
std::string atom_record(int group, const std::array<double, 3>& fractional, const std::string& comment);
std::string end_of_atoms();
// Group `number` (from 1): its name and orbital count, its orbital lines
// (and multiple-zeta records), the end of its orbitals.
std::string group_records(const DeckGroup& group, int number);
// Wolfsberg-Helmholz K and the formula switch IRES (0 weighted, 1 plain).
std::string constants_record(double k, bool weighted);
// Cell edges a b c (Å) and angles alpha beta gamma (degrees).
std::string cell_record(const std::array<double, 6>& cell);
// The identity as the only symmetry unit, and the end of the units.
std::string identity_unit_records();
// The MO sets: coefficients per MO summed over the sets, and their units.
std::string mo_sets_record(long functions, const std::vector<int>& units, const std::string& comment);
// A lattice cell by its integer translation; the end of the cells.
std::string cell_translation_record(const std::array<int, 3>& cell, const std::string& comment);
std::string end_of_cells();
// An S-matrix request: the cell of molecule B (1-based index into the
// cells), the MO sets of A and B, a 4-character label.
std::string request_record(long cell, long set_a, long set_b, const std::string& label, const std::string& comment);
std::string end_of_requests();
// The continuation record: stop, or run the next job.
std::string continuation_record(bool another_job);

// An MO file: the coefficients per MO, then each MO as a title line, a
// description line, its number (from 1), level and flag (the HOMO), and
// its coefficients twelve to a line.
std::string mo_file_header(long functions);
std::string mo_records(const std::string& title, int number, double level, bool flagged,
                       const std::vector<double>& coefficients);

}  // namespace qorn::support
