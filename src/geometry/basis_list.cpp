/*
 * Expands the atoms of a job into a flat list of basis functions. Each orbital line of an atom's
 * group gives 2l+1 entries, alike except for m, which runs from -l to l. build_basis_list checks
 * the group number before using it as an index and the zeta set before storing it, and ends with a
 * Failure naming the deck; basis_list_length makes the same count without checks or writes.
 */
#include "geometry/basis_list.h"

#include <algorithm>

#include "fio/record_io.h"

namespace qorn {

namespace {

[[noreturn]] void basis_error(const std::string& deck_name, const std::string& what) {
  throw fio::Failure(deck_name + ": " + what);
}

std::string group_name(const Orbl& o, int g) {
  return "group " + std::to_string(g) + " ('" + fio::shown_in_diagnostic(o.ATNAM(g).view()) +
         "')";
}

void check_group_number(const JobState& js, int i, const std::string& deck_name) {
  const int g = js.atom.NSP(i);
  if (g >= 1 && g <= js.par.NGROUP) return;
  std::string what = "atom " + std::to_string(i) + " has group number NSP=" + std::to_string(g) +
                     ", outside the groups 1.." + std::to_string(js.par.NGROUP) + " read";
  // Such an atom has no record of its own, so the message points to the count as well.
  if (i > js.atom.NATRD) {
    what += "; the atom count NATOM=" + std::to_string(js.atom.NATOM) + " exceeds the " +
            std::to_string(js.atom.NATRD) + " atom records read";
  }
  basis_error(deck_name, what);
}

// The exponent 0 selects the orbital's multiple-zeta set, which must be one
// of the job's sets.
void check_zeta_set(const Orbl& o, int i, int j, int g, const std::string& deck_name) {
  // Any nonzero exponent passes without a look at its set number.
  if (o.ZORB(j, g) != 0.0f) return;
  const int k = o.IZSET(j, g);
  if (k >= 1 && k <= kMaxZetaSets) return;
  basis_error(deck_name, "orbital line " + std::to_string(j) + " of " + group_name(o, g) +
                             ", used by atom " + std::to_string(i) +
                             ", has exponent 0 but no multiple-zeta set (set " +
                             std::to_string(k) + "; NAOB=" + std::to_string(o.NAOB(g)) +
                             " declares more orbital lines than the group's records gave)");
}

}  // namespace

// Group numbers must be valid already, as they index the tables unchecked. Lines with l = 0 and l
// = 1 add 1 + 3 = 4; a negative l adds nothing, just as the loop in build_basis_list then runs
// zero times.
long long basis_list_length(const JobState& js) {
  const Orbl& o = js.orbl;
  long long length = 0;
  for (int i = 1; i <= js.atom.NATOM; ++i) {
    const int g = js.atom.NSP(i);
    for (int j = 1; j <= o.NAOB(g); ++j) length += std::max(2LL * o.LQN(j, g) + 1, 0LL);
  }
  return length;
}

int build_basis_list(JobState& js, const std::string& deck_name) {
  const Orbl& o = js.orbl;
  Symorb& b = js.symorb;
  // The next free entry, counted from 1, hence the k - 1 returned.
  int k = 1;
  for (int i = 1; i <= js.atom.NATOM; ++i) {
    check_group_number(js, i, deck_name);
    const int g = js.atom.NSP(i);
    for (int j = 1; j <= o.NAOB(g); ++j) {
      check_zeta_set(o, i, j, g, deck_name);
      const int l = o.LQN(j, g);
      int m = -l;
      for (int count = 0; count < 2 * l + 1; ++count) {
        // Tested before the entry is written, so kMaxBasis itself can still be filled.
        if (k > kMaxBasis) {
          basis_error(deck_name, "atom " + std::to_string(i) + " (" + group_name(o, g) +
                                     ") takes the basis list past " +
                                     std::to_string(kMaxBasis) + " functions");
        }
        b.NBF(k) = o.NQN(j, g);
        b.LBF(k) = l;
        b.MBF(k) = m;
        b.ZBF(k) = o.ZORB(j, g);
        b.IZBF(k) = o.IZSET(j, g);
        b.IATBF(k) = i;
        m = m + 1;
        k = k + 1;
      }
    }
  }
  return k - 1;
}

}  // namespace qorn
