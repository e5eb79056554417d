// Constants, cell constants, symmetry units, cells and S-matrix requests.
#include <gtest/gtest.h>

#include <string>

#include "geometry/cell.h"
#include "input/crystal_records.h"
#include "input/reader_units.h"
#include "input/small_job.h"
#include "input/request_records.h"

namespace qorn {
namespace {

using testing::ReaderUnits;
using testing::repeated;

const std::string kIdentity = "   1.   0.   0.   0.   1.   0.   0.   0.   1.   0.   0.   0.\n";

TEST(Constants, FieldsByColumn) {
  // Columns 11-20 are passed over, letters included.
  ReaderUnits io("      1.75IGNORED!!     3\n");
  Par par;
  read_constants(par, io.units.for_reading(5));
  EXPECT_FLOAT_EQ(par.CONSK, 1.75f);
  EXPECT_EQ(par.IRES, 3);
}

TEST(CellConstants, SeventhFieldIsNotRead) {
  //                a         b         c     alpha      beta     gamma   (7th)
  ReaderUnits io("       7.5       8.0      12.0               105.0          NOT A REAL\n");
  Trans read_trans;
  read_cell_constants(read_trans, io.units.for_reading(5));
  Trans direct;
  set_transfer_matrix(direct, 7.5f, 8.0f, 12.0f, 0.0f, 105.0f, 0.0f);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(read_trans.TMAT(i), direct.TMAT(i)) << "T element " << i;
}

struct ListCase {
  const char* name;
  std::string records;
  int count;
  std::string next_line;
};

TEST(SymmetryUnits, ListEndsAtAFirstFieldOfTenOrAtTenUnits) {
  const ListCase cases[] = {
      {"one unit and 99", kIdentity + "  99.\nNEXT\n", 1, "NEXT"},
      {"ten units, no terminator", repeated(kIdentity, 10) + "NEXT\n", 10, "NEXT"},
      {"10 stops", kIdentity + "  10.\nNEXT\n", 1, "NEXT"},
      {"9.99 does not stop", kIdentity + " 9.99\n 10.0\nNEXT\n", 2, "NEXT"},
      {"a blank record is a unit of zeros", kIdentity + "\n" + "  99.\nNEXT\n", 2, "NEXT"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderUnits io(c.records);
    auto js = testing::fresh_state();
    js->atom.NATOM = 4;
    for (int e = 1; e <= 12; ++e) js->trans.UNIT(e, 2) = 5.0f;  // overwritten by a record
    read_symmetry_units(*js, io.units.for_reading(5));
    EXPECT_EQ(js->trans.NUNIT, c.count);
    EXPECT_EQ(io.next_line(5), c.next_line);
    EXPECT_FLOAT_EQ(js->trans.UNIT(5, 1), 1.0f);
    EXPECT_FLOAT_EQ(js->trans.UNIT(6, 1), 0.0f);
  }
}

TEST(SymmetryUnits, FieldsAndStoredTerminator) {
  ReaderUnits io(kIdentity +
                 "  -1.   0.   0.   0.   1.   0.   0.   0.  -1.  0.5  0.5 .25\n"
                 "  99.  7.0\n");
  auto js = testing::fresh_state();
  js->atom.NATOM = 4;
  read_symmetry_units(*js, io.units.for_reading(5));
  const Trans& t = js->trans;
  ASSERT_EQ(t.NUNIT, 2);
  const float expected[12] = {-1, 0, 0, 0, 1, 0, 0, 0, -1, 0.5f, 0.5f, 0.25f};
  for (int e = 1; e <= 12; ++e) EXPECT_FLOAT_EQ(t.UNIT(e, 2), expected[e - 1]) << "entry " << e;
  // The terminating record stays in the slot after the last unit.
  EXPECT_FLOAT_EQ(t.UNIT(1, 3), 99.0f);
  EXPECT_FLOAT_EQ(t.UNIT(2, 3), 7.0f);
}

TEST(Cells, ListEndsAtAFirstFieldOfTenOrAtTenCells) {
  const std::string origin = "   0.   0.   0.\n";
  const ListCase cases[] = {
      {"one cell and 99", origin + "  99.\nNEXT\n", 1, "NEXT"},
      {"ten cells, no terminator", repeated(origin, 10) + "NEXT\n", 10, "NEXT"},
      {"10 stops", origin + " 10.0   5.\nNEXT\n", 1, "NEXT"},
      {"9.99 does not stop", origin + " 9.99\n  10.\nNEXT\n", 2, "NEXT"},
      {"a blank record is the cell at the origin", origin + "\n  99.\nNEXT\n", 2, "NEXT"},
      {"terminator first", "  99.\nNEXT\n", 0, "NEXT"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderUnits io(c.records);
    Lu lu;
    read_cells(lu, io.units.for_reading(5));
    EXPECT_EQ(lu.NTC, c.count);
    EXPECT_EQ(io.next_line(5), c.next_line);
  }
}

TEST(Cells, OnlyTheFirstThreeFieldsAreRead) {
  ReaderUnits io("   1. -0.5  .25 LETTERS IN THE REST\n  99.\n");
  Lu lu;
  read_cells(lu, io.units.for_reading(5));
  ASSERT_EQ(lu.NTC, 1);
  EXPECT_FLOAT_EQ(lu.TC(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(lu.TC(2, 1), -0.5f);
  EXPECT_FLOAT_EQ(lu.TC(3, 1), 0.25f);
}

// Ten cells end the list without a terminating record: the line after them
// is the first request.  One that reads as a cell record and not as a
// request is a cell the list cannot hold.
TEST(Cells, TenCellsEndWithoutTerminator) {
  const std::string origin = "   0.   0.   0.\n";
  const std::string refused =
      "qorn.dat, line 11: a cell record after the 10th cell, where the first S-matrix request "
      "should be; a job holds at most 10 cells and their list ends at the 10th without a "
      "terminating record";
  struct Case {
    const char* name;
    std::string after;       // the line after the 10th cell
    std::string diagnostic;  // "" when the list is read and the line left
  };
  const Case cases[] = {
      {"first request", "    1    1    2 AB  ", ""},
      {"terminating request", "", ""},
      // The request reader refuses it: no MO set 0.
      {"integral 11th cell, also a request", "    1    0    0", ""},
      {"11th cell", "  0.5   0.   0.", refused},
      {"terminating record after the 10th cell", "  99.", refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderUnits io(repeated(origin, 10) + c.after + "\n");
    Lu lu;
    std::string diagnostic;
    try {
      read_cells(lu, io.units.for_reading(5));
    } catch (const fio::Failure& failure) {
      diagnostic = failure.what();
    }
    EXPECT_EQ(diagnostic, c.diagnostic);
    if (!c.diagnostic.empty()) continue;
    EXPECT_EQ(lu.NTC, 10);
    EXPECT_EQ(io.next_line(5), c.after);
  }
}

TEST(Requests, FieldsCopiesAndTerminators) {
  struct Case {
    const char* name;
    std::string records;
    int nsmat;
  };
  const Case cases[] = {
      {"blank cell ends the list even with sets filled",
       "    1    1    2 AB  \n    2    2    1 ba\n         1    1 XX  \nNEXT\n", 2},
      {"negative cell", "    1    1    2 AB  \n    2    2    1 ba\n   -1    1    1\nNEXT\n", 2},
      {"zero cell", "    1    1    2 AB  \n    2    2    1 ba\n    0\nNEXT\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderUnits io(c.records);
    auto js = testing::fresh_state();
    js->symorb.NCELL = 2;
    js->lu.NTC = 2;
    read_requests(*js, io.units.for_reading(5));
    const Lu& lu = js->lu;
    const Addk& ak = js->addk;
    EXPECT_EQ(lu.NSMAT, c.nsmat);
    EXPECT_EQ(io.next_line(5), "NEXT");
    EXPECT_EQ(lu.ICELL(2), 2);
    EXPECT_EQ(lu.LLA(2), 2);
    EXPECT_EQ(lu.LLB(2), 1);
    EXPECT_EQ(ak.SNAME(1), Label::of("AB  "));
    EXPECT_EQ(ak.SNAME(2), Label::of("ba  "));  // as it stands, short line padded
    EXPECT_EQ(ak.ICELL0(1), 1);
    EXPECT_EQ(ak.LLA0(1), 1);
    EXPECT_EQ(ak.LLB0(1), 2);
    EXPECT_EQ(ak.ICELL0(2), 2);
    EXPECT_EQ(ak.LLA0(2), 2);
    EXPECT_EQ(ak.LLB0(2), 1);
    EXPECT_EQ(ak.ICELL0(3), 0);  // the terminator is not copied
  }
}

// Thirty requests end the list without a terminating record: the line after
// them is the next record of the deck, read by whoever comes next, unless
// it is a 31st request, which the list cannot hold, or a terminating record
// that, read as the continuation line, would stop the run before a job that
// the line after it asks for.
TEST(Requests, ThirtyRequestsEndWithoutTerminator) {
  const std::string too_many =
      "; a job holds at most 30 S-matrix requests and its list ends at the 30th";
  struct Case {
    const char* name;
    std::string after;       // the lines after the 30th request
    std::string diagnostic;  // "" when the list is read and the lines left
    int lin = 5;             // the unit of the job records
  };
  const Case cases[] = {
      {"continuation line that stops", "   0", ""},
      {"continuation line that runs another job", "1001\n   2", ""},
      {"blank line", "", ""},
      {"next job's atom count (job records on a unit of their own)", "  12", "", 8},
      {"terminating record and the continuation line that stops", "    0    1    1 END \n   0", ""},
      {"terminating record, then end of file", "    0", ""},
      {"31st request",
       "    1    1    1 NEXT",
       "qorn.dat, line 31: S-matrix request 31 (ICELL=1, LLA=1, LLB=1, 'NEXT')" + too_many +
           ": put further requests in a job of their own"},
      {"31st request naming a cell beyond the cells read", "   11    1    1",
       "qorn.dat, line 31: S-matrix request 31 (ICELL=11, LLA=1, LLB=1, '    ')" + too_many +
           ": put further requests in a job of their own"},
      {"terminating record before another job", "\n1001\n   2",
       "qorn.dat, line 31: a terminating record after the 30th S-matrix request, where the "
       "continuation line should be" + too_many +
           " without one, and this line would stop the run before the job that line 32 asks for"},
      // The next job's records come from unit 8: the line is its atom count.
      {"terminating record, job records on a unit of their own", "\n1001\n   2", "", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderUnits io(repeated("    1    1    1  AA \n", 30) + c.after + "\n");
    auto js = testing::fresh_state();
    js->inout.LIN = c.lin;
    js->symorb.NCELL = 1;
    js->lu.NTC = 1;
    std::string diagnostic;
    try {
      read_requests(*js, io.units.for_reading(5));
    } catch (const fio::Failure& failure) {
      diagnostic = failure.what();
    }
    EXPECT_EQ(diagnostic, c.diagnostic);
    if (!c.diagnostic.empty()) continue;
    EXPECT_EQ(js->lu.NSMAT, 30);
    EXPECT_EQ(js->addk.SNAME(30), Label::of(" AA "));
    EXPECT_EQ(js->addk.LLB0(30), 1);
    EXPECT_EQ(io.units.for_reading(5).line_number(), 30);
    EXPECT_EQ(io.next_line(5), c.after.substr(0, c.after.find('\n')));
  }
}

}  // namespace
}  // namespace qorn
