// Counts and sizes a deck declares can make nothing grow beyond the job
// state: a count far too large is refused where it is read, and one that is
// negative or absurd takes its documented meaning, within the capacities.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/aread.h"
#include "input/reader_units.h"
#include "input/small_job.h"

namespace qorn {
namespace {

using testing::ReaderUnits;
using testing::repeated;
using testing::SmallJob;

// Runs aread on the job; returns its diagnostic, "" when it read the job.
std::string diagnostic(const SmallJob& job, const std::string& fort7, JobState& js) {
  ReaderUnits io(job.text());
  io.add_mo_file(7, fort7);
  try {
    aread(js, io.units);
  } catch (const fio::Failure& failure) {
    return failure.what();
  }
  return "";
}

SmallJob with_atoms(const std::string& atoms) {
  SmallJob job;
  job.atoms = atoms;
  return job;
}

SmallJob with_groups(const std::string& groups) {
  SmallJob job;
  job.groups = groups;
  return job;
}

// One group of `lines` orbital lines of azimuthal number l for both atoms.
SmallJob one_group(int lines, int l, const std::string& extra_line = "") {
  char line[64];
  std::snprintf(line, sizeof line, "   1%4d       1.000    -10.00\n", l);
  SmallJob job;
  job.atoms = "   2\n   1      0.10      0.20      0.30\n   1      0.15      0.25      0.35\n   0\n";
  job.groups = "X      0\n" + repeated(line, lines) + extra_line + "\n";
  return job;
}

TEST(ResourceBounds, CountsTooLargeAreRefusedWhereTheyAreRead) {
  struct Case {
    const char* name;
    SmallJob job;
    std::string fort7;
    std::string diagnostic;
  };
  const Case cases[] = {
      // Columns 1-4 of "2000000000" hold 2000.
      {"atom count of two thousand million", with_atoms("2000000000\n   1      0.10\n   0\n"),
       testing::kSmallMoFile,
       "qorn.dat, line 1: atom count NATOM=2000 allows 2001 atom records (the atoms and their "
       "terminating record); at most 312 atom slots can be held"},
      {"coefficients per MO", SmallJob(), "99999\n",
       "fort.7, line 1: MO set 1 takes coefficient columns 1..99999, so NBAS x NUNIT = 99999 x 2 "
       "= 199998; at most 960 basis functions can be held"},
      // Ten d-like shells of l = 47 (95 functions each) on two atoms.
      {"azimuthal numbers", one_group(10, 47), testing::kSmallMoFile,
       "qorn.dat, line 16: the atoms and their groups' orbital lines make 1900 basis functions "
       "for one asymmetric unit; at most 960 can be held"},
      {"azimuthal number of four digits", one_group(1, 9999), testing::kSmallMoFile,
       "qorn.dat, line 7: the atoms and their groups' orbital lines make 39998 basis functions "
       "for one asymmetric unit; at most 960 can be held"},
      // 2 x (4 x 119 + 5) = 962 here, 2 x (4 x 119 + 3 + 1) = 960 below.
      {"one basis function too many", one_group(4, 59, "   1   2       1.000    -10.00\n"),
       testing::kSmallMoFile,
       "qorn.dat, line 11: the atoms and their groups' orbital lines make 962 basis functions for "
       "one asymmetric unit; at most 960 can be held"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto js = testing::fresh_state();
    EXPECT_EQ(diagnostic(c.job, c.fort7, *js), c.diagnostic);
  }
}

TEST(ResourceBounds, AbsurdCountsTakeTheirMeaningWithinTheCapacities) {
  {
    SCOPED_TRACE("negative atom count: the records as they come");
    auto js = testing::fresh_state();
    EXPECT_EQ(diagnostic(with_atoms("  -5\n   1      0.10\n   2      0.15\n   0\n"), testing::kSmallMoFile, *js), "");
    EXPECT_EQ(js->atom.NATOM, 2);
  }
  {
    SCOPED_TRACE("a basis list of exactly the capacity");
    auto js = testing::fresh_state();
    SmallJob job = one_group(4, 59, "   1   1       1.000    -10.00\n   1   0       1.000    -10.00\n");
    job.units = "   1.   0.   0.   0.   1.   0.   0.   0.   1.   0.   0.   0.\n  99.\n";
    EXPECT_EQ(diagnostic(job, testing::kSmallMoFile, *js), "");
  }
  {
    // The count is kept as declared and printed as an asterisk in the
    // one-column warning; the pass uses the three stored terms.
    SCOPED_TRACE("multiple-zeta count of four digits");
    auto js = testing::fresh_state();
    ReaderUnits io(with_groups("C      0\n   2   0       1.625    -21.40\n   2   1       0.000    -11.40\n"
                               "9999     1.6250    0.6000    3.2000    0.5000\n\nH      0\n"
                               "   1   0       1.300    -13.60\n\n")
                       .text());
    io.add_mo_file(7, testing::kSmallMoFile);
    aread(*js, io.units);
    EXPECT_EQ(js->orbl.NZD(1), 9999);
    EXPECT_EQ(io.report(), "0***** WARNING *****\n NZD IS DEFFERENT FROM THE NUMBER OF ZETA (NZD=*  IJ=3)\n");
  }
  {
    SCOPED_TRACE("MO-set count of five digits: the sets named");
    auto js = testing::fresh_state();
    SmallJob job;
    job.mo_sets = "    099999    7\n";
    EXPECT_EQ(diagnostic(job, testing::kSmallMoFile, *js), "");
    EXPECT_EQ(js->symorb.NCELL, 1);
  }
}

}  // namespace
}  // namespace qorn
