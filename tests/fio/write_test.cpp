// Output under classic formats.  Every expected text below is what the
// classic compiler (gfortran 12) writes for the same format and values.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fio/record_io.h"

namespace {

using qorn::Label;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kIntMin = std::numeric_limits<int>::min();

// Parses the format and runs one output statement on a unit of its own, so cases cannot affect
// each other. The text is taken while the unit still exists and without a flush, so a stream unit
// must have handed over its records by the time write returns.
std::string written(const char* format, const std::vector<fio::OutItem>& items) {
  std::ostringstream out;
  fio::Unit unit("qorn.out", out);
  fio::write(unit, fio::Format{format}, items);
  return out.str();
}

struct WriteCase {
  const char* format;
  // Empty for formats made only of literals and layout, and for the cases that show where a
  // statement without items stops. The C++ type of each value matters: 1 is an integer item and
  // 1.0f a real one.
  std::vector<fio::OutItem> items;
  // Holds the end of line of each record, the last included, since one statement can write several
  // records.
  const char* expected;
};

// One value in one field: the record without its end of line.
struct FieldCase {
  const char* format;
  fio::OutItem value;
  const char* expected;
};

// Blanks between descriptors, as in the wide gaps here, have no effect, but those inside literals
// count: 34H takes exactly the 34 characters after the H, its leading blank included. A value too
// wide for its field fills it with asterisks: 123456.7 needs 12 characters, so F10.5 gives ten of
// them. With 16 items, 14(X,I5,4X) uses 14, then starts a new record at the repeated group and not
// at ' S = ', so 15 stands in columns 5-6. The 4X after the last item leaves no trailing blanks.
const WriteCase kReportFormats[] = {
    {"(3I4)",
     {5, 6, 6},
     "   5   6   6\n"},
    {"(//,' END OF INITIALIZATION C-TIME=',F10.5)",
     {1.234567f},
     "\n\n END OF INITIALIZATION C-TIME=   1.23457\n"},
    {"(//,' END OF INITIALIZATION C-TIME=',F10.5)",
     {123456.7f},
     "\n\n END OF INITIALIZATION C-TIME=**********\n"},
    {"(////,' ***** BEGINING ',47('**'))",
     {},
     "\n\n\n\n ***** BEGINING **********************************************************************************************\n"},
    {"(1H0,'END OF ONE JOB  C-TIME=',F10.5)",
     {0.015625f},
     "0END OF ONE JOB  C-TIME=   0.01562\n"},
    {"(1H0,'***** WARNING *****',/,' NZD IS DEFFERENT FROM',        ' THE NUMBER OF ZETA (NZD=',I1,'  IJ=',I1,')')",
     {3, 2},
     "0***** WARNING *****\n NZD IS DEFFERENT FROM THE NUMBER OF ZETA (NZD=3  IJ=2)\n"},
    {"(1H0,'***** WARNING *****',/,' NZD IS DEFFERENT FROM',        ' THE NUMBER OF ZETA (NZD=',I1,'  IJ=',I1,')')",
     {12, -1},
     "0***** WARNING *****\n NZD IS DEFFERENT FROM THE NUMBER OF ZETA (NZD=*  IJ=*)\n"},
    {"(//,' RECTANGULAR COODINATES OF THE',I3,'TH UNIT',/,5X,      'ATOM  NSP',6X,'X',9X,'Y',9X,'Z')",
     {2},
     "\n\n RECTANGULAR COODINATES OF THE  2TH UNIT\n     ATOM  NSP      X         Y         Z\n"},
    {"(3X,2I5,3X,3F10.5)",
     {1, 2, 1.5f, -0.000001f, -12.345678f},
     "       1    2      1.50000  -0.00000 -12.34568\n"},
    {"(/,' ***** WARNING *****',/,' NUMBER OF NBAS CONFLICTS')",
     {},
     "\n ***** WARNING *****\n NUMBER OF NBAS CONFLICTS\n"},
    {"(1H1,/,' PROGRAM ZELKA *** MOLECULAR ORBITAL CALCULATION',   ' BASED ON EXTENDED HUCKEL METHOD ',26('**'))",
     {},
     "1\n PROGRAM ZELKA *** MOLECULAR ORBITAL CALCULATION BASED ON EXTENDED HUCKEL METHOD ****************************************************\n"},
    {"(/,45X,' INPUT AND OUTPUT FILE ( LIN=',I2,'  LOUT=',         I2,'  LFIN=',I2,' )',/)",
     {5, 6, 100},
     "\n                                              INPUT AND OUTPUT FILE ( LIN= 5  LOUT= 6  LFIN=** )\n\n"},
    {"(' NUMBER OF ATOMS=',I4,/,5X,'NSP',4X,'X',9X,'Y',9X,'Z')",
     {12},
     " NUMBER OF ATOMS=  12\n     NSP    X         Y         Z\n"},
    {"(2I4,1X,3F10.5)",
     {1, 3, 0.5f, 0.25f, -0.125f},
     "   1   3    0.50000   0.25000  -0.12500\n"},
    {"(/,' ATOMS ARE DIVIDED INTO',I3,' GROUPS',                   /,' GROUP ATOM NAOB  NZA NCOR')",
     {2},
     "\n ATOMS ARE DIVIDED INTO  2 GROUPS\n GROUP ATOM NAOB  NZA NCOR\n"},
    {"(I5,1X,A4,3I5)",
     {1, Label::of("C   "), 4},
     "    1 C       4\n"},
    {"(10X,'(',2I2,' )  Z= ',F10.5,5X,'H= ',F10.5)",
     {2, 1, 1.625f, -11.4f},
     "          ( 2 1 )  Z=    1.62500     H=  -11.40000\n"},
    {"(14X,'(',I2,' ZETA',6F10.5,' )')",
     {2, 4.1f, 0.5f, 1.9f, 0.6f, 0.0f, 0.0f},
     "              ( 2 ZETA   4.10000   0.50000   1.90000   0.60000   0.00000   0.00000 )\n"},
    {"(//,' CONSK= ',F10.5,'   IRES=',I2)",
     {1.75f, 0},
     "\n\n CONSK=    1.75000   IRES= 0\n"},
    {"(//,' TRANSFER MATRIX',/,3X,3F10.5,/,13X,2F10.5,/,23X,F10.5)",
     {7.5f, 0.0f, -1.234567f, 6.25f, 0.0f, 5.5f},
     "\n\n TRANSFER MATRIX\n      7.50000   0.00000  -1.23457\n                6.25000   0.00000\n                          5.50000\n"},
    {"(//,' NEXT MOLECULES ARE INCLUDED (MMM=',I3,'  NCELL=',I3,   '  NBAS=',I3,'  NUNIT=',I3,'  )',6I5)",
     {12, 2, 12, 4, 7, 8},
     "\n\n NEXT MOLECULES ARE INCLUDED (MMM= 12  NCELL=  2  NBAS= 12  NUNIT=  4  )    7    8\n"},
    {"(16(I5,5X))",
     {12, 3, 1, 2, 3},
     "   12         3         1         2         3\n"},
    {"(F10.5,I5,5X,14F10.5)",
     {-0.5f, 2, -0.5f, 0.5f, 0.000001f},
     "  -0.50000    2       -0.50000   0.50000   0.00000\n"},
    {"(/,I3,'TH UNIT',3(/,5X,'(',3F10.5,' )',5X,'(',F10.5,' )'),/)",
     {1, 1.0f, 0.0f, 0.0f, 0.5f, 0.0f, -1.0f, 0.0f, 0.25f, 0.0f, 0.0f, 1.0f, -0.5f},
     "\n  1TH UNIT\n     (   1.00000   0.00000   0.00000 )     (   0.50000 )\n     (   0.00000  -1.00000   0.00000 )     (   0.25000 )\n     (   0.00000   0.00000   1.00000 )     (  -0.50000 )\n\n"},
    {"(//,' NUMBER OF CELL=',I3,/)",
     {3},
     "\n\n NUMBER OF CELL=  3\n\n"},
    {"(I3,'  (',3F10.5,'  )')",
     {1, 0.0f, 1.0f, -1.0f},
     "  1  (   0.00000   1.00000  -1.00000  )\n"},
    {"(//,' NUMBER OF S MATRICES=',I3)",
     {1},
     "\n\n NUMBER OF S MATRICES=  1\n"},
    {"(I3,'  LLA=',I4,'   LLB=',I4,' IN THE',I3,'TH CELL  ',             A4,5X,6I5)",
     {1, 1, 2, 3, Label::of("AB  "), 1, 12, 13, 24},
     "  1  LLA=   1   LLB=   2 IN THE  3TH CELL  AB           1   12   13   24\n"},
    {"(1H , 34H PROGRAMM OR DATA MISSED AT FAMAKE )",
     {},
     "  PROGRAMM OR DATA MISSED AT FAMAKE\n"},
    {"(1H ,'***** ERROR ******',/,                                ' TOO LARGE AGIMUTHAL QUANTUM NUMBER')",
     {},
     " ***** ERROR ******\n TOO LARGE AGIMUTHAL QUANTUM NUMBER\n"},
    {"(/,I3,'TH INTERACTION CELL=',I1,2I5,2X,A4,5X,6I5)",
     {1, 2, 1, 2, Label::of("PAIR"), 1, 12, 13, 24},
     "\n  1TH INTERACTION CELL=2    1    2  PAIR         1   12   13   24\n"},
    {"(20X,'*')",
     {},
     "                    *\n"},
    {"(110X,'*')",
     {},
     "                                                                                                              *\n"},
    {"(' S = ',10X,14(X,I5,4X))",
     {1, 2, 3},
     " S =                1         2         3\n"},
    {"(' S = ',10X,14(X,I5,4X))",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
     " S =                1         2         3         4         5         6         7         8         9        10        11        12        13        14\n    15        16\n"},
    {"(5X,' MO levels',14F10.5)",
     {-0.5f, -11.25f},
     "      MO levels  -0.50000 -11.25000\n"},
    {"('*'I3,X,15F10.6)",
     {5, -12.5f, 0.123456789f, -0.0000004f},
     "*  5 -12.500000  0.123457 -0.000000\n"},
    {"(I4,X,15F10.6)",
     {12345, 1.0f, 1000.0f},
     "****   1.000000**********\n"},
    {"(' |S| = ',8X,14(X,I5,4X))",
     {7, 8},
     " |S| =              7         8\n"},
    {"(' t^2/Delta E = ',14(X,I5,4X))",
     {7},
     " t^2/Delta E =      7\n"},
    {"(12F10.5)",
     {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f, 1.125f, 1.25f, 1.375f, 1.5f, 1.625f},
     "   0.00000   0.12500   0.25000   0.37500   0.50000   0.62500   0.75000   0.87500   1.00000   1.12500   1.25000   1.37500\n   1.50000   1.62500\n"},
};

// The float nearest to the literal is what gets rounded. 0.125 is an exact tie and goes to the
// even 0.12, and 0.375 to 0.38, but 0.000015f is stored slightly below the tie and gives 0.00001.
// 9999.99999f is already 10000, whose 11 characters overflow F10.5. The zero before the point goes
// only when the field is too narrow: -0.5 is "-0.5" in F4.1 and "-.5" in F3.1. Infinity is spelled
// out from width 8, or 9 with a minus sign, and shortened to Inf below that.
const FieldCase kRealFields[] = {
    {"(F5.2)", 0.125f, " 0.12"},
    {"(F5.2)", 0.375f, " 0.38"},
    {"(F5.2)", -0.125f, "-0.12"},
    {"(F3.0)", 2.5f, " 2."},
    {"(F3.0)", 3.5f, " 4."},
    {"(F5.0)", 0.5f, "   0."},
    {"(F5.0)", -0.5f, "  -0."},
    {"(F5.0)", 1.5f, "   2."},
    {"(F4.1)", 0.5f, " 0.5"},
    {"(F3.1)", 0.5f, "0.5"},
    {"(F3.1)", -0.5f, "-.5"},
    {"(F4.1)", -0.5f, "-0.5"},
    {"(F10.5)", -0.0f, "  -0.00000"},
    {"(F10.5)", -0.000001f, "  -0.00000"},
    {"(F10.5)", 0.000005f, "   0.00000"},
    {"(F10.5)", -0.000005f, "  -0.00000"},
    {"(F10.5)", 99999.99999f, "**********"},
    {"(F10.5)", 9999.99999f, "**********"},
    {"(F10.5)", 9999.5f, "9999.50000"},
    {"(F10.5)", -999.5f, "-999.50000"},
    {"(F10.5)", -9999.5f, "**********"},
    {"(F10.6)", 0.1f, "  0.100000"},
    {"(F20.10)", 0.1f, "        0.1000000015"},
    {"(F2.0)", 0.4f, "0."},
    {"(F1.0)", 0.4f, "*"},
    {"(F2.0)", -0.4f, "**"},
    {"(F3.0)", -0.4f, "-0."},
    {"(F3.2)", -0.0f, "***"},
    {"(F4.2)", -0.0f, "-.00"},
    {"(F4.2)", 0.0f, "0.00"},
    {"(F3.2)", 0.0f, ".00"},
    {"(F10.5)", kInf, "  Infinity"},
    {"(F10.5)", -kInf, " -Infinity"},
    {"(F10.5)", kNaN, "       NaN"},
    {"(F3.0)", kInf, "Inf"},
    {"(F4.0)", -kInf, "-Inf"},
    {"(F3.0)", -kInf, "***"},
    {"(F8.1)", kInf, "Infinity"},
    {"(F7.1)", kInf, "    Inf"},
    {"(F8.1)", -kInf, "    -Inf"},
    {"(F9.1)", -kInf, "-Infinity"},
    {"(F2.0)", kInf, "**"},
    {"(F3.0)", kNaN, "NaN"},
    {"(F2.0)", kNaN, "**"},
    {"(F40.2)", 3.4e38f, "****************************************"},
    {"(F45.2)", 3.4e38f, "   339999995214436424907732413799364296704.00"},
    {"(F10.5)", 1e-20f, "   0.00000"},
    {"(F10.5)", -1e-20f, "  -0.00000"},
    {"(F10.3)", 1234567.0f, "**********"},
    {"(F12.3)", 1234567.0f, " 1234567.000"},
    {"(F10.5)", 0.99999999f, "   1.00000"},
    {"(F10.5)", 0.999995f, "   0.99999"},
    {"(F10.5)", -0.999995f, "  -0.99999"},
    {"(F10.5)", 16777217.0f, "**********"},
    {"(F10.0)", 16777217.0f, " 16777216."},
    {"(F10.5)", 1.0e-5f, "   0.00001"},
    {"(F10.5)", 0.000015f, "   0.00001"},
    {"(F10.5)", 0.000025f, "   0.00002"},
};

// The minus sign takes a column of its own: -99 fits I3 and -100 does not. The smallest int needs
// 11 columns and has no positive counterpart in int, so it checks that the digits are not formed
// by a plain negation. The largest int exactly fills I10.
const FieldCase kIntegerFields[] = {
    {"(I3)", 1234, "***"},
    {"(I3)", -99, "-99"},
    {"(I3)", -100, "***"},
    {"(I3)", 0, "  0"},
    {"(I1)", 10, "*"},
    {"(I1)", -1, "*"},
    {"(I1)", 0, "0"},
    {"(I5)", kIntMin, "*****"},
    {"(I11)", kIntMin, "-2147483648"},
    {"(I10)", 2147483647, "2147483647"},
};

// Output goes on through literals until a data descriptor finds no item: (I4,'x') without items
// stops at I4 and writes an empty record, while 'b' and 'c' still follow the last item of
// ('a',(I3,'b'),'c'). Items left at the end start a new record at the last inner group, with its
// repeat count: (I2,2(I3,I4)) takes 1-5, then 6-9, then 10 and 11 without I2. If there is no inner
// group, the whole format repeats. A2 keeps the first two characters of a label, and A6 puts two
// blanks before its four.
const WriteCase kLayoutRules[] = {
    {"(A4,'|',A,'|',A2,'|',A6,'|')",
     {Label::of("ABCD"), Label::of("EFGH"), Label::of("IJKL"), Label::of("MN  ")},
     "ABCD|EFGH|IJ|  MN  |\n"},
    {"(I5,5X)",
     {1},
     "    1\n"},
    {"(I4)",
     {},
     "\n"},
    {"(I4,'x')",
     {},
     "\n"},
    {"('a',/)",
     {},
     "a\n\n"},
    {"(I5,/)",
     {1},
     "    1\n\n"},
    {"('x',2X)",
     {},
     "x\n"},
    {"(2X)",
     {},
     "\n"},
    {"('a',3X,I2)",
     {7},
     "a    7\n"},
    {"(3('ab'),X,'c')",
     {},
     "ababab c\n"},
    {"('it''s')",
     {},
     "it's\n"},
    {"(\"say \"\"x\"\"\")",
     {},
     "say \"x\"\n"},
    {"(i3,f6.2,a4)",
     {1, 2.5f, Label::of("abcd")},
     "  1  2.50abcd\n"},
    {"(3I5)",
     {1, 2, 3, 4, 5, 6, 7},
     "    1    2    3\n    4    5    6\n    7\n"},
    {"(3I5)",
     {1, 2, 3},
     "    1    2    3\n"},
    {"(I2,2(I3,I4))",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
     " 1  2   3  4   5\n  6   7  8   9\n 10  11\n"},
    {"(I2,(I3),I4)",
     {1, 2, 3, 4, 5, 6},
     " 1  2   3\n  4   5\n  6\n"},
    {"('a',(I3,'b'),'c')",
     {1, 2, 3},
     "a  1bc\n  2bc\n  3bc\n"},
    {"(I3,/,/,I3)",
     {1, 2},
     "  1\n\n  2\n"},
    {"(/)",
     {},
     "\n\n"},
    {"(//)",
     {},
     "\n\n\n"},
    {"(I3,2(/),I3)",
     {1, 2},
     "  1\n\n  2\n"},
    {"(1HA,2HBC,3H  D)",
     {},
     "ABC  D\n"},
    {"(I3, 2X ,  F6.1 ,   ' end ' )",
     {1, 2.0f},
     "  1     2.0 end \n"},
};

// The rows of a table share this one EXPECT line, so the trace adds the format to tell which row
// failed. A mismatch does not stop the caller's loop, and the remaining rows are still checked.
void expect_written(const WriteCase& c) {
  SCOPED_TRACE(c.format);
  EXPECT_EQ(written(c.format, c.items), c.expected);
}

// Every output format of the program with representative values: too-wide
// numbers, negative values that print as zero, items that end before the
// format, and a header that runs over 14 columns.
TEST(WriteTest, ReportFormatsWriteWhatTheClassicCompilerWrites) {
  for (const WriteCase& c : kReportFormats) expect_written(c);
}

// Rounding of the exact binary value with ties to even, the optional zero
// before the point, the sign of negative zero and of values that round to
// zero, asterisks, and the texts of infinities and NaN in narrow fields.
TEST(WriteTest, RealFieldsFollowTheClassicCompiler) {
  for (const FieldCase& c : kRealFields) {
    SCOPED_TRACE(c.format);
    // The table leaves out the end of line, so it is added here. Comparing the whole output also
    // shows that the statement wrote one record and nothing after it.
    EXPECT_EQ(written(c.format, {c.value}), std::string(c.expected) + "\n");
  }
}

TEST(WriteTest, IntegerFieldsAreRightJustifiedOrAsterisks) {
  for (const FieldCase& c : kIntegerFields) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(written(c.format, {c.value}), std::string(c.expected) + "\n");
  }
}

// Slashes, X, literals of every kind, where a statement stops when its
// items run out, and where the format starts over when they do not.
TEST(WriteTest, RecordLayoutRulesFollowTheClassicCompiler) {
  for (const WriteCase& c : kLayoutRules) expect_written(c);
}

TEST(WriteTest, EachStatementStartsANewRecord) {
  std::ostringstream out;
  fio::Unit unit("qorn.out", out);
  // One parsed format serves both statements. The first uses only one of the 15 real fields, yet
  // the second begins again at I4, so no position in the format is carried over from one write to
  // the next.
  static const fio::Format kRow{"(I4,X,15F10.6)"};
  fio::write(unit, kRow, {1, 0.5f});
  fio::write(unit, kRow, {2, -0.5f});
  EXPECT_EQ(out.str(), "   1   0.500000\n   2  -0.500000\n");
}

TEST(WriteTest, VariableLengthItemListsUseTheSpanOverload) {
  std::vector<fio::OutItem> items;
  // The list is built at run time, so its length need not be known where write is called. Five
  // items fill five of the 14 groups, and the sixth I5 finds no item and ends the record. The
  // blanks skipped by 4X and X before it are not written.
  for (int i = 1; i <= 5; ++i) items.emplace_back(i);
  std::ostringstream out;
  fio::Unit unit("qorn.out", out);
  fio::write(unit, fio::Format{"(' S = ',10X,14(X,I5,4X))"}, items);
  EXPECT_EQ(out.str(), " S =                1         2         3         4         5\n");
}

// An integer is not converted to suit F10.5, even though the value 2 could be shown as a real. The
// message counts items from 1, so the 2 in "item 2" is a position that here happens to equal the
// value.
TEST(WriteTest, AnItemOfTheWrongTypeEndsTheRunNamingTheDescriptor) {
  std::ostringstream out;
  fio::Unit unit("qorn.out", out);
  try {
    fio::write(unit, fio::Format{"(I4,F10.5)"}, {1, 2});
    // Reached only if write accepts the mismatched item, so that a missing exception cannot pass
    // as success.
    FAIL() << "no failure";
  } catch (const fio::Failure& e) {
    // Compares the characters, as what() returns a C string and EXPECT_EQ would compare the two
    // pointers.
    EXPECT_STREQ(e.what(),
                 "qorn.out: item 2 is an integer but the format \"(I4,F10.5)\" gives it F10.5");
  }
}

TEST(WriteTest, ItemsLeftOverWithoutADataDescriptorFail) {
  std::ostringstream out;
  fio::Unit unit("qorn.out", out);
  // With no data descriptor anywhere, starting the format over could never use up the item and
  // would write 'text' records without end, so the statement has to fail.
  EXPECT_THROW(fio::write(unit, fio::Format{"('text')"}, {1}), fio::Failure);
  // I3 takes the first item, but the format would start over at its last group, 2('x'), which has
  // no place for the second. A data descriptor earlier in the format is therefore not enough: the
  // part that repeats needs one too.
  EXPECT_THROW(fio::write(unit, fio::Format{"(I3,2('x'))"}, {1, 2}), fio::Failure);
}

}  // namespace
