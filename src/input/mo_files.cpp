#include "input/mo_files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "input/deck_error.h"
#include "state/deck_conventions.h"

namespace qorn {

namespace {

// Why unit `unit` cannot hold an MO file, or "" when it can.
std::string unit_conflict(const Inout& io, int unit) {
  if (unit == kReportUnit) return "the report unit " + std::to_string(kReportUnit);
  if (unit == io.LFIN) return "the echo and interaction report unit LFIN=" + std::to_string(io.LFIN);
  if (io.LOUT <= kLastListingUnit && unit == io.LOUT) {
    return "the coordinate listing unit LOUT=" + std::to_string(io.LOUT);
  }
  return {};
}

// "1st", "2nd", "3rd", "4th", ... "14th".
std::string ordinal(int n) {
  const int last = n % 10;
  const bool teen = n % 100 >= 11 && n % 100 <= 13;
  const char* suffix = teen || last == 0 || last > 3 ? "th"
                       : last == 1                    ? "st"
                       : last == 2                    ? "nd"
                                                      : "rd";
  return std::to_string(n) + suffix;
}

// The unit of MO set s, attached to its file; the file must exist.
fio::Unit& mo_unit(const JobState& js, int s, fio::Unit& deck, int record_line,
                   fio::UnitTable& units) {
  const int unit = js.symorb.MOUNIT(s);
  const std::string set = "MO set " + std::to_string(s) + " names unit " + std::to_string(unit);
  if (const std::string conflict = unit_conflict(js.inout, unit); !conflict.empty()) {
    deck_error(deck, record_line, set + ", which is " + conflict + "; an MO file needs a unit of its own");
  }
  return existing_input(units, unit, deck, record_line, set + ", whose MO file ");
}

// The MO number on the header line of the MO after a full set: two lines
// passed over, then the number in columns 8-10; 0 when no such MO follows
// (the end of the file, a header with MO number 0 or blank, or lines that
// are no header).  Nothing is taken from the file: a later set that names
// the same unit reads on from here.
int mo_after_full_set(fio::Unit& file) {
  static const fio::Format kHeaderLine{"(7X,I3,5X,F10.5,I3)"};
  std::string header;
  if (!file.peek_line(header, 3)) return 0;
  int number = 0, flag = 0;
  float level = 0.0f;
  return reads_as(header, kHeaderLine, {&number, &level, &flag}) ? number : 0;
}

}  // namespace

void read_mo_set(Orbl& orbl, fio::Unit& file, int s, int first, int last) {
  static const fio::Format kHeader{"(//,7X,I3,5X,F10.5,I3)"};
  static const fio::Format kCoefficients{"(12F10.5)"};

  orbl.EMARK(s) = 0.0f;  // no flagged MO until a header line carries the flag
  orbl.JMARK(s) = 0;
  int j = 1;
  for (; j <= kMaxMos; ++j) {
    int flag = 0;
    const std::string mo = "the " + ordinal(j) + " MO of MO set " + std::to_string(s);
    const fio::ReadStatus status = read_record(
        file, kHeader, {&orbl.MONUM(j, s), &orbl.EMO(j, s), &flag}, "the header of " + mo, true);
    if (status == fio::ReadStatus::kEndOfFile) break;
    // The flag counts even on the header line that ends the set.
    if (flag != 0) {
      orbl.EMARK(s) = orbl.EMO(j, s);
      orbl.JMARK(s) = j;
    }
    if (orbl.MONUM(j, s) == 0) break;
    std::vector<fio::InItem> coefficients;
    coefficients.reserve(static_cast<size_t>(std::max(last - first + 1, 0)));
    for (int k = first; k <= last; ++k) coefficients.emplace_back(&orbl.COEF(k, j));
    read_record(file, kCoefficients, coefficients,
                "a coefficient record of MO " + std::to_string(orbl.MONUM(j, s)) + ", " + mo);
  }
  orbl.NMO(s) = j - 1;
}

std::vector<std::string> read_mo_sets(JobState& js, fio::Unit& deck, fio::UnitTable& units) {
  static const fio::Format kMoSetRecord{"(10I5)"};
  static const fio::Format kSizeRecord{"(10I5)"};

  Symorb& so = js.symorb;
  std::vector<std::string> warnings;
  read_record(deck, kMoSetRecord,
              {&so.MMM, &so.NCELL, &so.MOUNIT(1), &so.MOUNIT(2), &so.MOUNIT(3), &so.MOUNIT(4),
               &so.MOUNIT(5), &so.MOUNIT(6)},
              "the MO-set record");
  const int record_line = deck.line_number();
  const int declared_sets = so.NCELL;

  const int sets_named = std::min(so.NCELL, kMaxMoSets);
  int next_column = 1;
  int last_column = 0;
  int s = 1;
  for (; s <= sets_named && so.MOUNIT(s) > kLastReservedUnit; ++s) {
    fio::Unit& file = mo_unit(js, s, deck, record_line, units);
    read_record(file, kSizeRecord, {&so.NBMO(s)}, "the size record of MO set " + std::to_string(s));
    const int first = next_column;
    const int last = first + so.NBMO(s) - 1;
    if (so.NBMO(s) < 0) {
      deck_error(file, "MO set " + std::to_string(s) + " declares NBMO=" +
                           std::to_string(so.NBMO(s)) + " coefficients per MO; a count cannot be negative");
    }
    // Every symmetry unit takes a copy of the columns of unit 1.
    if (last * js.trans.NUNIT > kMaxBasis) {
      deck_error(file, "MO set " + std::to_string(s) + " takes coefficient columns " +
                           std::to_string(first) + ".." + std::to_string(last) +
                           ", so NBAS x NUNIT = " + std::to_string(last) + " x " +
                           std::to_string(js.trans.NUNIT) + " = " +
                           std::to_string(last * js.trans.NUNIT) + "; at most " +
                           std::to_string(kMaxBasis) + " basis functions can be held");
    }
    read_mo_set(js.orbl, file, s, first, last);
    // Files holding every MO of a molecule are normal: the set keeps the
    // first 14, and the user learns which.
    if (js.orbl.NMO(s) == kMaxMos) {
      if (const int next = mo_after_full_set(file); next != 0) {
        warnings.push_back(file.name() + ", line " + std::to_string(file.line_number() + 3) +
                           ": warning: MO set " + std::to_string(s) + " holds more than " +
                           std::to_string(kMaxMos) + " MOs; the first " + std::to_string(kMaxMos) +
                           " are kept, up to MO " + std::to_string(js.orbl.MONUM(kMaxMos, s)) +
                           ", and MO " + std::to_string(next) +
                           " on this line and any after it are not read");
      }
    }
    next_column = last + 1;
    last_column = last;
  }
  so.NCELL = s - 1;
  if (so.NCELL == 0) {
    deck_error(deck, record_line,
               "the MO-set record (NCELL=" + std::to_string(declared_sets) + ", first MO unit " +
                   std::to_string(so.MOUNIT(1)) +
                   ") names no MO set to read; a job needs at least one, on a unit above " +
                   std::to_string(kLastReservedUnit));
  }
  // The first field of the record is never used: both become the last
  // coefficient column of symmetry unit 1.
  so.MMM = last_column;
  so.NBAS = last_column;
  return warnings;
}

}  // namespace qorn
