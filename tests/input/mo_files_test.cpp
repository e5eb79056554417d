// The MO-set record and the MO files: sets in consecutive coefficient
// columns, the end of a set at an MO number 0 or at the end of its file,
// flags, and several sets in one file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/mo_files.h"
#include "input/reader_units.h"

namespace qorn {
namespace {

using testing::ReaderUnits;

struct Mo {
  int number;
  float level;
  int flag = 0;
};

// Coefficient of column k in MO slot j of a test file: j + k/1000.
float coefficient(int j, int k) { return static_cast<float>(j) + static_cast<float>(k) * 0.001f; }

// One MO: two title lines, the header line, then nbmo coefficients, 12 to a
// record.
std::string mo_text(const Mo& mo, int slot, int nbmo) {
  char buffer[64];
  std::string text = " MO " + std::to_string(mo.number) + "\n ----\n";
  std::snprintf(buffer, sizeof buffer, "       %3d     %10.5f%3d\n", mo.number,
                static_cast<double>(mo.level), mo.flag);
  text += buffer;
  for (int k = 1; k <= nbmo; ++k) {
    std::snprintf(buffer, sizeof buffer, "%10.5f", static_cast<double>(coefficient(slot, k)));
    text += buffer;
    if (k % 12 == 0 || k == nbmo) text += "\n";
  }
  return text;
}

// A set: its size record and its MOs.
std::string set_text(int nbmo, const std::vector<Mo>& mos) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%5d\n", nbmo);
  std::string text = buffer;
  for (size_t j = 0; j < mos.size(); ++j) text += mo_text(mos[j], static_cast<int>(j) + 1, nbmo);
  return text;
}

// A header line with MO number 0 that ends a set, with a flag.
std::string end_of_set(int flag) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "\n\n         0       0.00000%3d\n", flag);
  return buffer;
}

std::vector<Mo> mos(int n) {
  std::vector<Mo> list;
  for (int j = 1; j <= n; ++j) list.push_back({10 + j, -20.0f + static_cast<float>(j)});
  return list;
}

std::unique_ptr<JobState> state_with_one_unit() {
  auto js = testing::fresh_state();
  js->trans.NUNIT = 1;
  return js;
}

void expect_coefficients(const JobState& js, int slot_count, int first, int last, int set_first) {
  for (int j = 1; j <= slot_count; ++j) {
    for (int k = first; k <= last; ++k) {
      ASSERT_FLOAT_EQ(js.orbl.COEF(k, j), coefficient(j, k - set_first + 1))
          << "column " << k << ", slot " << j;
    }
  }
}

TEST(MoFiles, SetsTakeConsecutiveColumnsInReadingOrder) {
  // MMM 99 on the record is replaced by the last column.
  ReaderUnits io("   99    2    7    8\n");
  io.add_mo_file(7, set_text(30, mos(2)) + end_of_set(0));
  io.add_mo_file(8, set_text(12, mos(3)));
  auto js = state_with_one_unit();
  read_mo_sets(*js, io.units.for_reading(5), io.units);
  const Symorb& so = js->symorb;
  const Orbl& o = js->orbl;
  EXPECT_EQ(so.NCELL, 2);
  EXPECT_EQ(so.NBMO(1), 30);
  EXPECT_EQ(so.NBMO(2), 12);
  EXPECT_EQ(so.NBAS, 42);
  EXPECT_EQ(so.MMM, 42);
  EXPECT_EQ(o.NMO(1), 2);
  EXPECT_EQ(o.NMO(2), 3);  // the second file simply ends
  EXPECT_EQ(o.MONUM(2, 1), 12);
  EXPECT_FLOAT_EQ(o.EMO(2, 1), -18.0f);
  EXPECT_EQ(o.MONUM(3, 2), 13);
  expect_coefficients(*js, 2, 1, 30, 1);
  expect_coefficients(*js, 3, 31, 42, 31);
  EXPECT_FLOAT_EQ(o.COEF(31, 3), coefficient(3, 1));
}

TEST(MoFiles, AUnitNotAboveFiveEndsTheSets) {
  ReaderUnits io("    0    3    7    0    8    5    4    3\n");
  io.add_mo_file(7, set_text(4, mos(1)));
  auto js = state_with_one_unit();
  read_mo_sets(*js, io.units.for_reading(5), io.units);
  EXPECT_EQ(js->symorb.NCELL, 1);
  EXPECT_EQ(js->symorb.NBAS, 4);
  EXPECT_FALSE(io.units.is_attached(8));  // never touched
  // All six unit numbers are stored.
  const int units[6] = {7, 0, 8, 5, 4, 3};
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(js->symorb.MOUNIT(s), units[s - 1]);
}

TEST(MoFiles, MoreThanSixSetsNamedReadsTheSix) {
  ReaderUnits io("    0    9    7    8    9   10   11   12\n");
  for (int unit = 7; unit <= 12; ++unit) io.add_mo_file(unit, set_text(2, mos(1)));
  auto js = state_with_one_unit();
  read_mo_sets(*js, io.units.for_reading(5), io.units);
  EXPECT_EQ(js->symorb.NCELL, 6);
  EXPECT_EQ(js->symorb.NBAS, 12);
}

TEST(MoFiles, TheSameUnitTwiceContinuesInTheSameFile) {
  ReaderUnits io("    0    2    7    7\n");
  io.add_mo_file(7, set_text(3, mos(2)) + end_of_set(0) + set_text(2, mos(1)));
  auto js = state_with_one_unit();
  read_mo_sets(*js, io.units.for_reading(5), io.units);
  EXPECT_EQ(js->symorb.NCELL, 2);
  EXPECT_EQ(js->symorb.NBMO(2), 2);
  EXPECT_EQ(js->orbl.NMO(1), 2);
  EXPECT_EQ(js->orbl.NMO(2), 1);
  EXPECT_EQ(js->symorb.NBAS, 5);
  expect_coefficients(*js, 1, 4, 5, 4);
}

TEST(MoFiles, ASetEndedByTheEndOfItsFileLeavesNothingForALaterRead) {
  ReaderUnits io("    0    2    7    7\n");
  io.add_mo_file(7, set_text(3, mos(2)));
  auto js = state_with_one_unit();
  EXPECT_THROW(read_mo_sets(*js, io.units.for_reading(5), io.units), fio::Failure);
}

TEST(MoFiles, EndOfFileOnlyBetweenMos) {
  struct Case {
    const char* name;
    std::string file;
    int nmo;  // -1: the run ends
  };
  const std::string five = set_text(14, mos(5));
  const Case cases[] = {
      {"after the fifth MO", five, 5},
      {"one blank line after the fifth MO", five + "\n", 5},
      {"two blank lines after the fifth MO", five + "\n\n", 5},
      {"before the last coefficient record", five.substr(0, five.rfind('\n', five.size() - 2) + 1),
       -1},
      {"right after a header line", set_text(14, mos(1)) + "\n\n        2      -3.00000\n", -1},
      {"size record only", "   14\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderUnits io("    0    1    7\n");
    io.add_mo_file(7, c.file);
    auto js = state_with_one_unit();
    if (c.nmo < 0) {
      EXPECT_THROW(read_mo_sets(*js, io.units.for_reading(5), io.units), fio::Failure);
      continue;
    }
    read_mo_sets(*js, io.units.for_reading(5), io.units);
    EXPECT_EQ(js->orbl.NMO(1), c.nmo);
    expect_coefficients(*js, c.nmo, 1, 14, 1);
  }
}

TEST(MoFiles, FourteenMosAtMostAndTheFifteenthStaysUnread) {
  ReaderUnits io("    0    1    7\n");
  io.add_mo_file(7, set_text(3, mos(15)));
  auto js = state_with_one_unit();
  read_mo_sets(*js, io.units.for_reading(5), io.units);
  EXPECT_EQ(js->orbl.NMO(1), 14);
  EXPECT_EQ(js->orbl.MONUM(14, 1), 24);
  EXPECT_EQ(io.next_line(7), " MO 25");
}

// The MOs beyond the 14 a set keeps are left unread, and a warning names
// the file, the line of the first MO left, the set and the MOs kept.  A
// full set whose file ends, or closes the set, is no cause for one.
TEST(MoFiles, MosBeyondTheFourteenKeptAreWarnedAbout) {
  // Size record, then four lines per MO of three coefficients: the header
  // of the 15th MO is line 1 + 14 x 4 + 3.
  const std::string fifteenth =
      "fort.7, line 60: warning: MO set 1 holds more than 14 MOs; the first 14 are kept, up to "
      "MO 24, and MO 25 on this line and any after it are not read";
  struct Case {
    const char* name;
    std::string fort7;
    std::string fort8;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"15 MOs", set_text(3, mos(15)), set_text(3, mos(2)), {fifteenth}},
      {"40 MOs", set_text(3, mos(40)), set_text(3, mos(2)), {fifteenth}},
      {"14 MOs", set_text(3, mos(14)), set_text(3, mos(2)), {}},
      {"14 MOs and a closing header", set_text(3, mos(14)) + end_of_set(0), set_text(3, mos(2)), {}},
      {"14 MOs and the title lines of a 15th", set_text(3, mos(14)) + " MO 25\n ----\n",
       set_text(3, mos(2)), {}},
      {"the second set's file", set_text(3, mos(2)), set_text(2, mos(16)),
       {"fort.8, line 60: warning: MO set 2 holds more than 14 MOs; the first 14 are kept, up "
        "to MO 24, and MO 25 on this line and any after it are not read"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderUnits io("    0    2    7    8\n");
    io.add_mo_file(7, c.fort7);
    io.add_mo_file(8, c.fort8);
    auto js = state_with_one_unit();
    EXPECT_EQ(read_mo_sets(*js, io.units.for_reading(5), io.units), c.warnings);
    EXPECT_EQ(js->orbl.NMO(1) + js->orbl.NMO(2), 16);
    EXPECT_EQ(io.report(), "") << "the report is unchanged";
  }
}

TEST(MoFiles, FlaggedMo) {
  struct Case {
    const char* name;
    std::string file;
    float emark;
    int jmark;
    int nmo;
  };
  std::vector<Mo> fourth = mos(5);
  fourth[3] = {12, -11.5f, 1};
  std::vector<Mo> two_flags = mos(5);
  two_flags[1].flag = 1;
  two_flags[3].flag = -2;
  const Case cases[] = {
      {"flag in slot 4", set_text(2, fourth), -11.5f, 4, 5},
      {"the last flag wins", set_text(2, two_flags), -16.0f, 4, 5},
      // The flag is tested before the MO number.
      {"flag on the closing header", set_text(2, mos(3)) + end_of_set(1), 0.0f, 4, 3},
      {"no flag", set_text(2, mos(3)), 0.0f, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderUnits io("    0    1    7\n");
    io.add_mo_file(7, c.file);
    auto js = state_with_one_unit();
    // What an earlier job left: a set without a flag does not keep it.
    js->orbl.EMARK(1) = -99.0f;
    js->orbl.JMARK(1) = 9;
    read_mo_sets(*js, io.units.for_reading(5), io.units);
    EXPECT_EQ(js->orbl.NMO(1), c.nmo);
    EXPECT_FLOAT_EQ(js->orbl.EMARK(1), c.emark);
    EXPECT_EQ(js->orbl.JMARK(1), c.jmark);
  }
}

TEST(MoFiles, NumbersWithoutAPointAreScaled) {
  // F10.5 without a decimal point divides by 10^5.
  ReaderUnits io("    0    1    7\n");
  io.add_mo_file(7,
                 "    2\n\n\n         5       -1150000  1\n"
                 "    250000   -125000\n");
  auto js = state_with_one_unit();
  read_mo_sets(*js, io.units.for_reading(5), io.units);
  EXPECT_EQ(js->orbl.NMO(1), 1);
  EXPECT_FLOAT_EQ(js->orbl.EMO(1, 1), -11.5f);
  EXPECT_FLOAT_EQ(js->orbl.COEF(1, 1), 2.5f);
  EXPECT_FLOAT_EQ(js->orbl.COEF(2, 1), -1.25f);
}

}  // namespace
}  // namespace qorn
