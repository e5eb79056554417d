// The report's two-line error for each cause of a rejected pair.
#include "interaction/interaction_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace qorn {
namespace {

TEST(WriteRejection, NamesTheCause) {
  const struct {
    PairRejection why;
    std::string text;
  } cases[] = {
      {PairRejection::kAngularMomentum, " ***** ERROR ******\n TOO LARGE AGIMUTHAL QUANTUM NUMBER\n"},
      {PairRejection::kPrincipalQuantumNumber,
       " ***** ERROR ******\n PRINCIPAL QUANTUM NUMBER OUT OF RANGE\n"},
      {PairRejection::kExponent, " ***** ERROR ******\n SLATER EXPONENT NOT POSITIVE\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream report;
    fio::Unit unit("qorn.out", report);
    write_rejection(unit, c.why);
    write_rejection(unit, c.why);  // every rejection repeats its message
    unit.flush();
    EXPECT_EQ(report.str(), c.text + c.text);
  }
}

}  // namespace
}  // namespace qorn
