// Decks the job state cannot hold, and decks whose requests or MO files
// cannot be served, end the run with a diagnostic naming the file, the
// line, what was found and the limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "input/aread.h"
#include "input/reader_units.h"
#include "input/small_job.h"

namespace qorn {
namespace {

using testing::ReaderUnits;
using testing::repeated;
using testing::SmallJob;

std::string group_one_atoms(int n) {
  std::string text = std::to_string(n) + "\n";
  for (int i = 0; i < n; ++i) text += "   1      0.10      0.20      0.30\n";
  return text + "   0\n";
}

// Runs aread and returns its diagnostic, "" when it read the job.
std::string diagnostic(const std::string& deck, const std::string& fort7, Inout inout = {5, 6, 6},
                       const std::string& fort8 = "") {
  // The braces that set up Inout follow the order LIN, LOUT, LFIN, so the default {5, 6, 6} reads
  // the job from unit 5 and sends both listings to the report unit.
  ReaderUnits io(deck);
  io.add_mo_file(7, fort7);
  // An empty fort8 means that unit 8 gets no MO file at all, not an empty one.
  if (!fort8.empty()) io.add_mo_file(8, fort8);
  auto js = testing::fresh_state();
  js->inout = inout;
  // A separate LFIN needs an output of its own; 6 is already the report unit.
  if (inout.LFIN != 6) io.add_output(inout.LFIN, "fort." + std::to_string(inout.LFIN));
  try {
    aread(*js, io.units);
  } catch (const fio::Failure& failure) {
    return failure.what();
  }
  return "";
}

// Cases are filled by position, so one that sets inout must also spell out fort7, and one that
// sets fort8 must repeat the default {5, 6, 6}.
struct BadDeck {
  const char* name;
  SmallJob job;
  std::string message;
  std::string fort7 = testing::kSmallMoFile;
  Inout inout = {5, 6, 6};
  std::string fort8 = "";
};

// Replaces one block of the otherwise valid small job, chosen by pointer to member. If the new
// block has a different number of lines, the line numbers in diagnostics for later blocks shift
// with it.
SmallJob with(std::string SmallJob::*part, std::string text) {
  SmallJob job;
  job.*part = std::move(text);
  return job;
}

TEST(DeckErrors, CapacitiesOfTheJobState) {
  // An exponent of 0.000 opens a multiple-zeta set, so each copy takes two deck lines and one set
  // number.
  const std::string mz_line = "   2   1       0.000    -11.40\n   2     1.6250    0.6000    3.2000    0.5000\n";
  SmallJob sixteen_sets;
  sixteen_sets.groups = "C      0\n" + repeated(mz_line, 10) + "\nH      0\n" + repeated(mz_line, 6) + "\n";
  SmallJob many_atoms;
  // 160 atoms fit by themselves, with 161 records against 312 slots. The limit is broken when the
  // second symmetry unit doubles them to 320, so the diagnostic points at that unit's line.
  many_atoms.atoms = group_one_atoms(160);
  // The atoms all belong to group 1, so one group record is read; a second one would be taken for
  // the constants record.
  many_atoms.groups = "H      0\n   1   0       1.300    -13.60\n\n";

  // The basis cases sit just past the limit: 480 x 2 = 960 would fit, 481 x 2 = 962 does not. With
  // two sets the columns add up, 400 + 81 = 481, and the file that crosses the limit is the one
  // named. A count line is enough content for these MO files.
  const BadDeck cases[] = {
      {"atom count", with(&SmallJob::atoms, " 312\n   1      0.10      0.20      0.30\n   0\n"),
       "qorn.dat, line 1: atom count NATOM=312 allows 313 atom records (the atoms and their "
       "terminating record); at most 312 atom slots can be held"},
      {"group number", with(&SmallJob::atoms, "   2\n   1      0.10      0.20      0.30\n  11      0.15\n   0\n"),
       "qorn.dat, line 3: atom record 2 has group number NSP=11; at most 10 groups can be held"},
      {"orbital lines read",
       with(&SmallJob::groups, "C      0\n" + repeated("   1   0       1.000    -10.00\n", 11) +
                                   "\nH      0\n   1   0       1.300    -13.60\n\n"),
       "qorn.dat, line 16: orbital line 11 of group 1 ('C   '); a group holds at most 10 orbital lines"},
      {"orbital lines declared",
       with(&SmallJob::groups, "C     12\n   2   0       1.625    -21.40\n\nH      0\n"),
       "qorn.dat, line 5: group 1 ('C   ') declares NAOB=12 orbital lines; a group holds at most 10 "
       "(or NAOB blank or 20: as many as follow)"},
      {"multiple-zeta sets", sixteen_sets,
       "qorn.dat, line 38: orbital line 6 of group 2 ('H   ') opens multiple-zeta set 16; a job "
       "holds at most 15 multiple-zeta sets"},
      {"atoms of all units", many_atoms,
       "qorn.dat, line 169: symmetry unit 2 brings the atoms to NATOM x NUNIT = 160 x 2 = 320; at "
       "most 312 atom slots can be held"},
      {"basis of all units", SmallJob(),
       "fort.7, line 1: MO set 1 takes coefficient columns 1..481, so NBAS x NUNIT = 481 x 2 = 962; "
       "at most 960 basis functions can be held",
       "  481\n"},
      {"basis of all units, second set", with(&SmallJob::mo_sets, "    0    2    7    8\n"),
       "fort.8, line 1: MO set 2 takes coefficient columns 401..481, so NBAS x NUNIT = 481 x 2 = "
       "962; at most 960 basis functions can be held",
       "  400\n", {5, 6, 6}, "   81\n"},
      {"negative coefficient count", SmallJob(),
       "fort.7, line 1: MO set 1 declares NBMO=-3 coefficients per MO; a count cannot be negative",
       "   -3\n"},
  };
  for (const BadDeck& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole text is compared, line number included, so a change to the default small job's
    // layout moves the expected numbers here.
    EXPECT_EQ(diagnostic(c.job.text(), c.fort7, c.inout, c.fort8), c.message);
  }
}

TEST(DeckErrors, JobsThatCannotBeServed) {
  SmallJob no_cells = with(&SmallJob::cells, "  99.\n");
  // Unit 6 is the report, LOUT and LFIN at once in the default Inout, and the diagnostic names it
  // as the report. The LFIN and LOUT cases therefore move those units to 7 and 8.
  const BadDeck cases[] = {
      {"no symmetry unit", with(&SmallJob::units, "  99.\n"),
       "qorn.dat, line 15: the symmetry-unit list ends before its first record; a job needs unit "
       "1, the molecules as read"},
      {"no MO set named", with(&SmallJob::mo_sets, "    0    0    7\n"),
       "qorn.dat, line 18: the MO-set record (NCELL=0, first MO unit 7) names no MO set to read; "
       "a job needs at least one, on a unit above 5"},
      {"first MO unit not above 5", with(&SmallJob::mo_sets, "    5    1    3\n"),
       "qorn.dat, line 18: the MO-set record (NCELL=1, first MO unit 3) names no MO set to read; "
       "a job needs at least one, on a unit above 5"},
      {"set A beyond the sets read", with(&SmallJob::requests, "    1    2    1 AA  \n\n"),
       "qorn.dat, line 22: S-matrix request 1 names MO set LLA=2; the MO sets read are 1..1"},
      {"set B below 1", with(&SmallJob::requests, "    1    1    1 AA  \n    1    1    0 AB  \n\n"),
       "qorn.dat, line 23: S-matrix request 2 names MO set LLB=0; the MO sets read are 1..1"},
      {"cell beyond the cells read", with(&SmallJob::requests, "    1    1    1 AA  \n    3    1    1\n\n"),
       "qorn.dat, line 23: S-matrix request 2 names cell ICELL=3; the cells read are 1..2"},
      {"no cell read", no_cells,
       "qorn.dat, line 20: S-matrix request 1 names cell ICELL=1; the cells read are none"},
      {"MO unit is the report", with(&SmallJob::mo_sets, "    0    1    6\n"),
       "qorn.dat, line 18: MO set 1 names unit 6, which is the report unit 6; an MO file needs a "
       "unit of its own"},
      {"MO unit is LFIN", with(&SmallJob::mo_sets, "    0    1    7\n"),
       "qorn.dat, line 18: MO set 1 names unit 7, which is the echo and interaction report unit "
       "LFIN=7; an MO file needs a unit of its own",
       testing::kSmallMoFile, {5, 6, 7}},
      {"MO unit is LOUT", with(&SmallJob::mo_sets, "    0    2    7    8\n"),
       "qorn.dat, line 18: MO set 2 names unit 8, which is the coordinate listing unit LOUT=8; an "
       "MO file needs a unit of its own",
       testing::kSmallMoFile, {5, 8, 6}, "    0\n"},
  };
  for (const BadDeck& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(diagnostic(c.job.text(), c.fort7, c.inout, c.fort8), c.message);
  }
}

// Counterpart of the LOUT=8 case above: rectan writes no listing on a unit above 90, so sharing it
// with an MO file is no conflict.
TEST(DeckErrors, AListingUnitAboveNinetyIsNeverWrittenAndMayHoldMoFiles) {
  ReaderUnits io(with(&SmallJob::mo_sets, "    0    1   95\n").text());
  io.add_mo_file(95, testing::kSmallMoFile);
  auto js = testing::fresh_state();
  js->inout = {5, 95, 6};
  aread(*js, io.units);
  EXPECT_EQ(js->symorb.NBAS, 5);
}

// Runs in a scratch directory, so that fort.N files are looked up there.
class InScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorn-mo-XXXXXX").string();
    // mkdtemp replaces the X's in place, hence the writable buffer; pattern holds the real
    // directory name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The working directory belongs to the whole process, so it is saved before the change and
    // restored in TearDown.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Leave the directory first, so that the process is not standing in it when it is removed.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_, previous_;
};

TEST_F(InScratchDirectory, AMissingMoFileIsNamedWithItsUnitAndSet) {
  std::FILE* file = std::fopen("fort.7", "w");
  ASSERT_NE(file, nullptr);
  std::fputs(testing::kSmallMoFile, file);
  // Closing flushes the text to disk before aread opens the file by name.
  std::fclose(file);

  // Neither MO unit is attached here, so both are looked up as fort.N in the working directory:
  // fort.7 is there, fort.88 is not.
  ReaderUnits io(with(&SmallJob::mo_sets, "    0    2    7   88\n").text());
  auto js = testing::fresh_state();
  try {
    aread(*js, io.units);
    FAIL() << "a missing MO file was read";
  } catch (const fio::Failure& failure) {
    EXPECT_STREQ(failure.what(),
                 "qorn.dat, line 18: MO set 2 names unit 88, whose MO file fort.88 does not exist");
  }
  // The first set came from the file on disk.
  EXPECT_EQ(js->symorb.NBMO(1), 5);
  // Sets are read in order and a failure does not roll back the job state, so set 1 is still there
  // after set 2 fails.
  EXPECT_EQ(js->orbl.NMO(1), 2);
}

}  // namespace
}  // namespace qorn
