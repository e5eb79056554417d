#include "input/request_records.h"

#include <string>

#include "geometry/basis_list.h"
#include "input/deck_error.h"
#include "state/deck_conventions.h"

namespace qorn {

namespace {

// "1..n", or "none" when the job read none.
std::string read_range(int n) { return n >= 1 ? "1.." + std::to_string(n) : "none"; }

// Last coefficient column of MO set s: the sets lie side by side in
// reading order.
int last_column(const Symorb& so, int s) {
  int last = 0;
  for (int t = 1; t <= s; ++t) last += so.NBMO(t);
  return last;
}

// A request names MO sets and a cell that the job read, and sets whose
// coefficient columns lie within the job's basis list of `functions`
// entries: columns beyond it belong to no basis function of this job (the
// count check of the basis set-up only warns).
void check_request(const JobState& js, int s, long long functions, fio::Unit& deck) {
  const Lu& lu = js.lu;
  const int sets = js.symorb.NCELL;
  const std::string request = "S-matrix request " + std::to_string(s);
  const auto check_set = [&](const char* field, int set) {
    if (set < 1 || set > sets) {
      deck_error(deck, request + " names MO set " + field + "=" + std::to_string(set) +
                           "; the MO sets read are " + read_range(sets));
    }
  };
  check_set("LLA", lu.LLA(s));
  check_set("LLB", lu.LLB(s));
  if (lu.ICELL(s) > lu.NTC) {
    deck_error(deck, request + " names cell ICELL=" + std::to_string(lu.ICELL(s)) +
                         "; the cells read are " + read_range(lu.NTC));
  }
  const auto check_columns = [&](const char* field, int set) {
    const int last = last_column(js.symorb, set);
    if (last > functions) {
      deck_error(deck, request + " names MO set " + field + "=" + std::to_string(set) +
                           ", whose coefficients take columns " +
                           std::to_string(last - js.symorb.NBMO(set) + 1) + ".." +
                           std::to_string(last) + ", but the atoms and their groups' orbital "
                           "lines make only " + std::to_string(functions) +
                           (functions == 1 ? " basis function" : " basis functions"));
    }
  };
  check_columns("LLA", lu.LLA(s));
  check_columns("LLB", lu.LLB(s));
}

const fio::Format& request_format() {
  static const fio::Format kRequest{"(3I5,1X,A4)"};
  return kRequest;
}

// A full list ends without its terminating record: the next line is the
// continuation line (or, with the job records on a unit of their own, the
// next job's first record).  A line that names a cell and two MO sets is a
// request the list cannot hold, which would otherwise be read as that line
// and stop the run or garble the next job.  On the deck, a terminating
// record there, followed by a continuation line that asks for another job,
// would stop the run before that job.
void refuse_record_after_full_list(const JobState& js, fio::Unit& deck) {
  std::string line;
  if (!deck.peek_line(line)) return;
  int cell = 0, lla = 0, llb = 0;
  Label name;
  if (!reads_as(line, request_format(), {&cell, &lla, &llb, &name})) return;
  const std::string full = "a job holds at most " + std::to_string(kMaxRequests) +
                           " S-matrix requests and its list ends at the " +
                           std::to_string(kMaxRequests) + "th";
  if (cell > 0 && lla > 0 && llb > 0) {
    const std::string request = "ICELL=" + std::to_string(cell) + ", LLA=" + std::to_string(lla) +
                                ", LLB=" + std::to_string(llb) + ", '" +
                                fio::shown_in_diagnostic(name.view()) + "'";
    deck_error(deck, deck.line_number() + 1,
               "S-matrix request " + std::to_string(kMaxRequests + 1) + " (" + request + "); " +
                   full + ": put further requests in a job of their own");
  }
  if (cell > 0 || js.inout.LIN != kDeckUnit) return;
  static const fio::Format kContinuation{"(I4)"};
  int stop = 0, next = 0;
  std::string after;
  if (!reads_as(line, kContinuation, {&stop}) || stop > kContinueAbove ||
      !deck.peek_line(after, 2) || !reads_as(after, kContinuation, {&next}) ||
      next <= kContinueAbove) {
    return;
  }
  deck_error(deck, deck.line_number() + 1,
             "a terminating record after the " + std::to_string(kMaxRequests) +
                 "th S-matrix request, where the continuation line should be; " + full +
                 " without one, and this line would stop the run before the job that line " +
                 std::to_string(deck.line_number() + 2) + " asks for");
}

}  // namespace

bool reads_as_request(const std::string& line) {
  int cell = 0, lla = 0, llb = 0;
  Label name;
  return reads_as(line, request_format(), {&cell, &lla, &llb, &name});
}

void read_requests(JobState& js, fio::Unit& deck) {
  Lu& lu = js.lu;
  lu.NSMAT = kMaxRequests;
  const long long functions = basis_list_length(js);
  for (int s = 1; s <= kMaxRequests; ++s) {
    read_record(deck, request_format(), {&lu.ICELL(s), &lu.LLA(s), &lu.LLB(s), &js.addk.SNAME(s)},
                "S-matrix request " + std::to_string(s));
    if (lu.ICELL(s) <= 0) {
      lu.NSMAT = s - 1;
      break;
    }
    check_request(js, s, functions, deck);
  }
  if (lu.NSMAT == kMaxRequests) refuse_record_after_full_list(js, deck);
  // The requests as read: the basis set-up later turns LLA and LLB into
  // coefficient columns.
  for (int s = 1; s <= lu.NSMAT; ++s) {
    js.addk.ICELL0(s) = lu.ICELL(s);
    js.addk.LLA0(s) = lu.LLA(s);
    js.addk.LLB0(s) = lu.LLB(s);
  }
}

}  // namespace qorn
