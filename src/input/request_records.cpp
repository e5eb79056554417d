#include "input/request_records.h"

#include <string>

#include "input/deck_error.h"

namespace qorn {

namespace {

// "1..n", or "none" when the job read none.
std::string read_range(int n) { return n >= 1 ? "1.." + std::to_string(n) : "none"; }

void check_request(const JobState& js, int s, fio::Unit& deck) {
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
}

}  // namespace

void read_requests(JobState& js, fio::Unit& deck) {
  static const fio::Format kRequest{"(3I5,1X,A4)"};
  Lu& lu = js.lu;
  lu.NSMAT = kMaxRequests;
  for (int s = 1; s <= kMaxRequests; ++s) {
    fio::read(deck, kRequest, {&lu.ICELL(s), &lu.LLA(s), &lu.LLB(s), &js.addk.SNAME(s)});
    if (lu.ICELL(s) <= 0) {
      lu.NSMAT = s - 1;
      break;
    }
    check_request(js, s, deck);
  }
  // The requests as read: the basis set-up later turns LLA and LLB into
  // coefficient columns.
  for (int s = 1; s <= lu.NSMAT; ++s) {
    js.addk.ICELL0(s) = lu.ICELL(s);
    js.addk.LLA0(s) = lu.LLA(s);
    js.addk.LLB0(s) = lu.LLB(s);
  }
}

}  // namespace qorn
