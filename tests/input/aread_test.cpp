// A whole job read by aread: every phase in order, the deck left at the
// continuation line, warnings on unit 6 whatever LFIN is, job records from
// unit LIN, and what one job leaves for the next.
#include "input/aread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/reader_units.h"
#include "input/small_job.h"

namespace qorn {
namespace {

using testing::ReaderUnits;
using testing::SmallJob;

TEST(Aread, ReadsTheWholeJobAndStopsBeforeTheContinuationLine) {
  ReaderUnits io(SmallJob().text());
  io.add_mo_file(7, testing::kSmallMoFile);
  auto js = testing::fresh_state();
  aread(*js, io.units);

  EXPECT_EQ(js->atom.NATOM, 2);
  EXPECT_EQ(js->atom.NATRD, 2);
  EXPECT_EQ(js->par.NGROUP, 2);
  EXPECT_EQ(js->orbl.NAOB(1), 2);
  EXPECT_EQ(js->orbl.NAOB(2), 1);
  EXPECT_EQ(js->orbl.IZSET(2, 1), 1);
  EXPECT_FLOAT_EQ(js->orbl.ZETA(2, 1), 3.2f);
  EXPECT_FLOAT_EQ(js->par.CONSK, 1.75f);
  EXPECT_EQ(js->par.IRES, 1);
  EXPECT_EQ(js->trans.TMAT(1), 10.0f);
  EXPECT_EQ(js->trans.TMAT(6), 10.0f);
  EXPECT_EQ(js->trans.NUNIT, 2);
  EXPECT_FLOAT_EQ(js->trans.UNIT(9, 2), -1.0f);
  EXPECT_EQ(js->symorb.NCELL, 1);
  EXPECT_EQ(js->symorb.NBAS, 5);
  EXPECT_EQ(js->symorb.MMM, 5);
  EXPECT_EQ(js->orbl.NMO(1), 2);
  EXPECT_EQ(js->orbl.JMARK(1), 2);
  EXPECT_FLOAT_EQ(js->orbl.EMARK(1), -11.8f);
  EXPECT_FLOAT_EQ(js->orbl.COEF(5, 2), 0.6f);
  EXPECT_EQ(js->lu.NTC, 2);
  EXPECT_FLOAT_EQ(js->lu.TC(1, 2), 1.0f);
  EXPECT_EQ(js->lu.NSMAT, 2);
  EXPECT_EQ(js->addk.ICELL0(2), 2);
  EXPECT_EQ(js->addk.SNAME(2), Label::of("AB  "));
  EXPECT_EQ(io.next_line(5), "   0");
  EXPECT_EQ(io.report(), "");
}

TEST(Aread, WarningsGoToUnitSixAndRecordsComeFromUnitLin) {
  SmallJob job;
  job.groups =
      "C      0\n"
      "   2   0       1.625    -21.40\n"
      "   2   1       0.000    -11.40\n"
      "   3     1.6250    0.6000    3.2000    0.5000\n"
      "\n"
      "H      0\n"
      "   1   0       1.300    -13.60\n"
      "\n";
  ReaderUnits io("   9\n");  // unit 5 holds only the unit line here
  io.add_input(9, "fort.9", job.text());
  io.add_output(8, "fort.8");
  io.add_mo_file(7, testing::kSmallMoFile);
  auto js = testing::fresh_state();
  js->inout = {9, 6, 8};
  aread(*js, io.units);
  EXPECT_EQ(io.report(),
            "0***** WARNING *****\n"
            " NZD IS DEFFERENT FROM THE NUMBER OF ZETA (NZD=3  IJ=3)\n");
  EXPECT_EQ(io.output(8), "");
  EXPECT_EQ(io.next_line(9), "   0");
  EXPECT_EQ(io.next_line(5), "   9");
}

// n atoms of group 1, atom i at x = i/100.
std::string atoms(int n) {
  std::string text = "\n";  // blank count: as many as follow
  char line[64];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(line, sizeof line, "   1 %10.2f      0.50      0.50\n", 0.01 * i);
    text += line;
  }
  return text + "   0      0.99      0.99      0.99\n";
}

TEST(Aread, ASecondJobOverwritesOnlyWhatItsRecordsReach) {
  SmallJob first;
  first.atoms = atoms(20);
  first.groups = "H      0\n   1   0       1.300    -13.60\n\n";
  first.continuation = "1001\n";
  SmallJob second = first;
  second.atoms = atoms(12);
  second.mo_sets = "    0    1    8\n";
  second.requests = "    1    1    1 ZZ  \n\n";
  ReaderUnits io(first.text() + second.text());
  io.add_mo_file(7, testing::kSmallMoFile);
  // A second set without a flag.
  io.add_mo_file(8, "    1\n\n\n         3       -9.00000\n   1.00000\n");
  auto js = testing::fresh_state();
  aread(*js, io.units);
  ASSERT_EQ(io.next_line(5), "1001");
  aread(*js, io.units);

  const AtomBlock& at = js->atom;
  EXPECT_EQ(at.NATOM, 12);
  EXPECT_EQ(at.NATRD, 12);
  // Slot 13 holds this job's terminating record, 14..20 the first job's atoms.
  EXPECT_EQ(at.NSP(13), 0);
  EXPECT_FLOAT_EQ(at.XF(13), 0.99f);
  for (int i = 14; i <= 20; ++i) {
    EXPECT_EQ(at.NSP(i), 1);
    EXPECT_FLOAT_EQ(at.XF(i), 0.01f * static_cast<float>(i));
  }
  EXPECT_EQ(at.NSP(21), 0);  // the first job's terminating record
  EXPECT_EQ(js->lu.NSMAT, 1);
  // The blank terminating request lands in slot 2; the copies of the first
  // job's second request stay.
  EXPECT_EQ(js->lu.ICELL(2), 0);
  EXPECT_EQ(js->addk.SNAME(2), Label::of("    "));
  EXPECT_EQ(js->addk.ICELL0(2), 2);
  EXPECT_EQ(js->symorb.NBAS, 1);
  EXPECT_EQ(js->orbl.NMO(1), 1);
  EXPECT_EQ(js->orbl.JMARK(1), 0);  // no flag in this job's set
  EXPECT_FLOAT_EQ(js->orbl.EMARK(1), 0.0f);
  EXPECT_EQ(js->orbl.MONUM(2, 1), 7);  // slot 2 of the first job stays
  EXPECT_EQ(io.next_line(5), "1001");
}

}  // namespace
}  // namespace qorn
