// The first phase of a job: atom count, atom records, group records with
// their orbital lines and multiple-zeta records.
#include <gtest/gtest.h>

#include <string>

#include "input/atom_records.h"
#include "input/orbital_records.h"
#include "input/reader_units.h"

namespace qorn {
namespace {

using testing::ReaderUnits;

// n atom records of group 1 at (0.01 i, 0.02 i, 0.03 i).
std::string atom_lines(int n) {
  std::string text;
  char line[64];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(line, sizeof line, "%4d %10.2f%10.2f%10.2f\n", 1, 0.01 * i, 0.02 * i, 0.03 * i);
    text += line;
  }
  return text;
}

struct AtomListCase {
  const char* name;
  std::string deck;
  int natom;
  int natrd;
  std::string next_line;  // the first line left unread
};

TEST(AtomRecords, CountDefaultsAndTerminators) {
  const std::string term = "   0      0.50      0.60      0.70\n";
  const AtomListCase cases[] = {
      {"blank count", std::string("\n").append(atom_lines(12)) + term + "NEXT\n", 12, 12, "NEXT"},
      {"count 50", "  50\n" + atom_lines(12) + term + "NEXT\n", 12, 12, "NEXT"},
      {"count 60", "  60\n" + atom_lines(12) + term + "NEXT\n", 12, 12, "NEXT"},
      {"negative count", "  -3\n" + atom_lines(12) + term + "NEXT\n", 12, 12, "NEXT"},
      {"count as given", "  12\n" + atom_lines(12) + term + "NEXT\n", 12, 12, "NEXT"},
      // NATOM + 1 records read, none of them terminating: the count stays.
      {"one record too many", "  12\n" + atom_lines(13) + "NEXT\n", 12, 13, "NEXT"},
      {"count above the records", "  20\n" + atom_lines(12) + term + "NEXT\n", 20, 12, "NEXT"},
      {"count below the records", "   3\n" + atom_lines(5) + "NEXT\n", 3, 4,
       "   1       0.05      0.10      0.15"},
  };
  for (const AtomListCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderUnits io(c.deck);
    auto js = testing::fresh_state();
    read_atom_records(*js, io.units.for_reading(5));
    EXPECT_EQ(js->atom.NATOM, c.natom);
    EXPECT_EQ(js->atom.NATRD, c.natrd);
    EXPECT_EQ(io.next_line(5), c.next_line);
  }
}

TEST(AtomRecords, FieldsGroupsAndStoredTerminator) {
  ReaderUnits io(R"(
   1      0.10      0.20      0.30
   2     -0.25  0.125E+1      1
  -1      0.00      0.00      0.00
   4    .5                    1.5D0
   0      0.50      0.60      0.70
)");
  auto js = testing::fresh_state();
  js->par.NGROUP = 7;  // reset by the reader
  read_atom_records(*js, io.units.for_reading(5));
  const AtomBlock& at = js->atom;
  EXPECT_EQ(at.NATRD, 4);
  EXPECT_EQ(at.NATOM, 4);
  // A negative group number counts as an atom but does not raise NGROUP;
  // group 3 has no atom and still counts.
  EXPECT_EQ(js->par.NGROUP, 4);
  EXPECT_EQ(at.NSP(3), -1);
  EXPECT_FLOAT_EQ(at.XF(1), 0.1f);
  EXPECT_FLOAT_EQ(at.YF(1), 0.2f);
  EXPECT_FLOAT_EQ(at.ZF(1), 0.3f);
  EXPECT_FLOAT_EQ(at.XF(2), -0.25f);
  EXPECT_FLOAT_EQ(at.YF(2), 1.25f);
  EXPECT_FLOAT_EQ(at.ZF(2), 1.0f);  // F10.0 without a point: a whole number
  EXPECT_FLOAT_EQ(at.XF(4), 0.5f);
  EXPECT_FLOAT_EQ(at.YF(4), 0.0f);
  EXPECT_FLOAT_EQ(at.ZF(4), 1.5f);
  // The terminating record stays stored after the atoms.
  EXPECT_EQ(at.NSP(5), 0);
  EXPECT_FLOAT_EQ(at.XF(5), 0.5f);
  EXPECT_FLOAT_EQ(at.ZF(5), 0.7f);
}

TEST(GroupRecords, OrbitalCountsAndTerminators) {
  // Group 1: NAOB blank, two lines and a blank terminator.
  // Group 2: NAOB 20, one line ended by n = 11 (not stored).
  // Group 3: NAOB 2 with three valid lines: all read, NAOB stays 2, and the
  //          next line is group 4's record.
  // Group 4: negative NAOB: no orbital line is read.
  // Group 5: NAOB 0 (blank), one line ended by n = 0 with other fields set.
  ReaderUnits io(
      //   n   l     exponent       HII
      "C   \n"
      "   2   0       1.625    -21.40\n"
      "   2   1       1.625    -11.40\n"
      "\n"
      "N     20\n"
      "   2   0       1.950    -26.00\n"
      "  11   0       9.000     -9.00\n"
      "O      2\n"
      "   2   0       2.275    -32.30\n"
      "   2   1       2.275    -14.80\n"
      "   3   2       1.500     -5.00\n"
      "H     -1\n"
      "S      0\n"
      "   3   1       1.817    -13.30\n"
      "   0   1       5.000     -1.00\n"
      "NEXT\n");
  auto js = testing::fresh_state();
  js->par.NGROUP = 5;
  read_group_records(*js, io.units.for_reading(5), io.units);
  const Orbl& o = js->orbl;
  EXPECT_EQ(o.ATNAM(1), Label::of("C   "));
  EXPECT_EQ(o.NAOB(1), 2);
  EXPECT_EQ(o.NQN(2, 1), 2);
  EXPECT_EQ(o.LQN(2, 1), 1);
  EXPECT_FLOAT_EQ(o.ZORB(2, 1), 1.625f);
  EXPECT_FLOAT_EQ(o.HII(2, 1), -11.4f);
  EXPECT_EQ(o.NAOB(2), 1);
  EXPECT_EQ(o.NQN(2, 2), 0);  // the n = 11 line is not stored
  EXPECT_EQ(o.NAOB(3), 2);
  EXPECT_EQ(o.NQN(3, 3), 3);
  EXPECT_EQ(o.LQN(3, 3), 2);
  EXPECT_EQ(o.ATNAM(4), Label::of("H   "));
  EXPECT_EQ(o.NAOB(4), -1);
  EXPECT_EQ(o.ATNAM(5), Label::of("S   "));
  EXPECT_EQ(o.NAOB(5), 1);
  EXPECT_EQ(o.NQN(2, 5), 0);
  EXPECT_EQ(io.next_line(5), "NEXT");
  EXPECT_EQ(io.report(), "");  // no multiple zeta, no warning
}

TEST(GroupRecords, MultipleZetaSetsAreNumberedAcrossTheJob) {
  ReaderUnits io(
      //   n   l     exponent       HII
      "FE     0\n"
      "   3   2       0.000     -9.00\n"
      // NZD  exponent1 coeff1    exponent2 coeff2    exponent3 coeff3
      "   2     5.3500    0.5366    1.8000    0.6678\n"
      "   4   0       1.900     -9.10\n"
      "   4   1      -1.000     -5.32\n"
      "   1     1.9000    1.0000\n"
      "\n"
      "CO     0\n"
      "   3   2       0.000    -10.00\n"
      "   2     5.5500    0.5680    2.1000    0.6060\n"
      "\n"
      "NEXT\n");
  auto js = testing::fresh_state();
  js->par.NGROUP = 2;
  read_group_records(*js, io.units.for_reading(5), io.units);
  const Orbl& o = js->orbl;
  EXPECT_EQ(o.NAOB(1), 3);
  EXPECT_EQ(o.NAOB(2), 1);
  EXPECT_EQ(o.IZSET(1, 1), 1);
  // A negative exponent also opens a multiple-zeta set.
  EXPECT_EQ(o.IZSET(3, 1), 2);
  EXPECT_FLOAT_EQ(o.ZORB(3, 1), -1.0f);
  EXPECT_EQ(o.IZSET(1, 2), 3);
  EXPECT_EQ(o.IZSET(2, 1), 0);  // a single exponent leaves IZSET alone
  EXPECT_EQ(o.NZD(1), 2);
  EXPECT_EQ(o.NZD(2), 1);
  EXPECT_EQ(o.NZD(3), 2);
  EXPECT_FLOAT_EQ(o.ZETA(1, 1), 5.35f);
  EXPECT_FLOAT_EQ(o.CZETA(1, 1), 0.5366f);
  EXPECT_FLOAT_EQ(o.ZETA(2, 1), 1.8f);
  EXPECT_FLOAT_EQ(o.CZETA(2, 1), 0.6678f);
  EXPECT_FLOAT_EQ(o.ZETA(2, 3), 2.1f);
  EXPECT_FLOAT_EQ(o.CZETA(2, 3), 0.606f);
  EXPECT_EQ(io.next_line(5), "NEXT");
  EXPECT_EQ(io.report(), "");
}

struct ZetaCountCase {
  const char* name;
  float exponents[3];
  float coefficients[3];
  int ij;
  int stored;  // terms written into ZETA/CZETA
};

TEST(ZetaTerms, CountStopsWhereTheRunningProductFallsBelowTheLimit) {
  const ZetaCountCase cases[] = {
      {"blank third term", {3.5f, 1.2f, 0.0f}, {0.6f, 0.5f, 0.0f}, 3, 3},
      {"negative coefficient", {2.0f, 5.0f, 1.0f}, {0.7f, -0.3f, 0.1f}, 2, 2},
      {"small product without a zero", {0.01f, 3.0f, 3.0f}, {1e-4f, 1.0f, 1.0f}, 1, 1},
      {"product of all three", {2.0f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.5f}, 4, 3},
      // 1.0 x 0.1 x 0.01 x 0.001 ... the running product, not each term.
      {"running product", {1.0f, 1.0f, 1.0f}, {0.01f, 0.01f, 0.01f}, 3, 3},
      {"blank record", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1, 1},
  };
  for (const ZetaCountCase& c : cases) {
    SCOPED_TRACE(c.name);
    Orbl o;
    for (int p = 1; p <= 3; ++p) {
      o.ZETA(p, 4) = -7.0f;  // left where no term is stored
      o.CZETA(p, 4) = -7.0f;
    }
    EXPECT_EQ(store_zeta_terms(o, 4, c.exponents, c.coefficients), c.ij);
    for (int p = 1; p <= 3; ++p) {
      const bool stored = p <= c.stored;
      EXPECT_EQ(o.ZETA(p, 4), stored ? c.exponents[p - 1] : -7.0f) << "term " << p;
      EXPECT_EQ(o.CZETA(p, 4), stored ? c.coefficients[p - 1] : -7.0f) << "term " << p;
    }
  }
}

struct ZetaWarningCase {
  const char* name;
  const char* record;
  const char* report;
  int nzd;
};

TEST(ZetaTerms, DeclaredCountAgainstTermsFound) {
  const ZetaWarningCase cases[] = {
      {"two declared, two found", "   2     3.5000    0.6000    1.2000    0.5000", "", 2},
      {"three declared, two found", "   3     3.5000    0.6000    1.2000    0.5000",
       "0***** WARNING *****\n NZD IS DEFFERENT FROM THE NUMBER OF ZETA (NZD=3  IJ=3)\n", 3},
      {"negative coefficient", "   3     2.0000    0.7000    5.0000   -0.3000    1.0000    0.1000",
       "0***** WARNING *****\n NZD IS DEFFERENT FROM THE NUMBER OF ZETA (NZD=3  IJ=2)\n", 3},
      {"three found", "   3     2.0000    0.5000    1.0000    0.5000    0.5000    0.5000", "", 3},
      {"blank count", "          2.0000    0.5000    1.0000    0.5000    0.5000    0.5000",
       "0***** WARNING *****\n NZD IS DEFFERENT FROM THE NUMBER OF ZETA (NZD=0  IJ=4)\n", 0},
      {"count too wide for its column", "  12     3.5000    0.6000",
       "0***** WARNING *****\n NZD IS DEFFERENT FROM THE NUMBER OF ZETA (NZD=*  IJ=2)\n", 12},
  };
  for (const ZetaWarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderUnits io(std::string("C      1\n   2   1       0.000    -11.40\n") + c.record +
                   "\n\nNEXT\n");
    auto js = testing::fresh_state();
    js->par.NGROUP = 1;
    read_group_records(*js, io.units.for_reading(5), io.units);
    EXPECT_EQ(io.report(), c.report);
    EXPECT_EQ(js->orbl.NZD(1), c.nzd);  // the declared count stays
    EXPECT_EQ(io.next_line(5), "NEXT");
  }
}

}  // namespace
}  // namespace qorn
