/*
 * Turns each request's MO-set numbers into first and last coefficient columns by summing set
 * sizes.
 */
#include "geometry/mo_ranges.h"

namespace qorn {

namespace {

// Last coefficient column of MO set s.
int last_column(const Symorb& so, int s) {
  int last = 0;
  for (int t = 1; t <= s; ++t) last = last + so.NBMO(t);
  return last;
}

}  // namespace

void set_request_ranges(Lu& lu, const Symorb& so) {
  for (int s = 1; s <= lu.NSMAT; ++s) {
    // Read before LLA is overwritten: with sizes 4 and 3, set 2 becomes columns 5..7.
    const int a = lu.LLA(s);
    lu.LAEND(s) = last_column(so, a);
    lu.LLA(s) = lu.LAEND(s) - so.NBMO(a) + 1;
    const int b = lu.LLB(s);
    lu.LBEND(s) = last_column(so, b);
    lu.LLB(s) = lu.LBEND(s) - so.NBMO(b) + 1;
  }
}

}  // namespace qorn
