// Input under classic formats.  Every expected value below is what the
// classic compiler (gfortran 12) reads from the same text under the same
// format, bit for bit; `next` is what the following statement finds at the
// start of its line ("" when the file has ended).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "fio/record_io.h"

namespace {

using qorn::Label;

// Spelled this way because -2147483648 negates a literal that does not fit an int, which gives a
// wider type and not the int alternative of Value.
constexpr int kIntMin = std::numeric_limits<int>::min();

using Value = std::variant<int, float, Label>;

// One statement and the text it reads. The number of expected values decides where the statement
// stops, which may be before the format or the line is used up, or after several restarts of the
// format.
struct ReadCase {
  const char* format;
  const char* input;
  std::vector<Value> expected;  // also gives the number and kinds of items
  // Read back through A4 into a label, so a text here is the first four characters of the
  // following line. An empty string stands for the end of the file and cannot be used to expect a
  // blank line.
  const char* next;
};

// The unit takes ownership of the stream; the name is what its diagnostics begin with.
fio::Unit unit_reading(const std::string& name, const std::string& text) {
  return fio::Unit(name, std::make_unique<std::istringstream>(text));
}

// Storage for one statement's items, preset to a value no read produces.
struct Targets {
  explicit Targets(const std::vector<Value>& kinds) : values(kinds) {
    for (Value& v : values) {
      std::visit(
          [](auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The assignment goes to the object inside the variant, so the alternative stays the
            // same. T(-7777) serves both int and float.
            if constexpr (std::is_same_v<T, Label>) x = Label::of("????");
            else x = T(-7777);
          },
          v);
    }
    // Takes addresses only after the values are in place. Each pointer refers to the object inside
    // a variant, so from here on the vector must not be resized and no variant may change its
    // alternative.
    for (Value& v : values)
      std::visit([this](auto& x) { items.push_back(fio::InItem(&x)); }, v);
  }
  std::vector<Value> values;
  // Points into the values above. A copy of this struct would have items that still refer to the
  // original's values.
  std::vector<fio::InItem> items;
};

// Compares one item exactly. The fatal assertion on the alternatives leaves only this function,
// and it keeps the std::get calls below from throwing on a mismatched kind.
void expect_same(const Value& got, const Value& want) {
  ASSERT_EQ(got.index(), want.index());
  // Floats are compared by their bits, which demands the exact rounding and tells -0.0 from 0.0,
  // two values that == would call equal.
  if (const float* f = std::get_if<float>(&want))
    EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(got)), std::bit_cast<std::uint32_t>(*f))
        << std::get<float>(got) << " instead of " << *f;
  else if (const int* i = std::get_if<int>(&want))
    EXPECT_EQ(std::get<int>(got), *i);
  else
    EXPECT_EQ(std::get<Label>(got).view(), std::get<Label>(want).view());
}

// Runs one case in two reads on the same unit: the statement under test, then a probe that shows
// on which line the first one left the file. A fatal assertion here ends only this case, and the
// tables' loops carry on with the next.
void expect_read(const ReadCase& c) {
  SCOPED_TRACE(std::string(c.format) + " reading \"" + c.input + "\"");
  fio::Unit unit = unit_reading("in", c.input);
  // The expected values serve only as a pattern of kinds here; their contents are replaced before
  // the read.
  Targets t(c.expected);
  ASSERT_EQ(fio::read(unit, fio::Format{c.format}, t.items), fio::ReadStatus::kOk);
  for (size_t k = 0; k < c.expected.size(); ++k) {
    SCOPED_TRACE("item " + std::to_string(k + 1));
    expect_same(t.values[k], c.expected[k]);
  }
  // Static, so the probe's format is parsed once for all cases.
  static const fio::Format kNext{"(A4)"};
  Label next;
  // The end of the file has to come back as a status here, since for many cases it is the expected
  // outcome; without the flag it would be thrown as a failure.
  const fio::ReadStatus status = fio::read(unit, kNext, {&next}, /*eof_reported=*/true);
  // With no text expected, the probe must meet the end of the file. A leftover line, even an empty
  // one, would return kOk and fail the case.
  if (*c.next == '\0') {
    EXPECT_EQ(status, fio::ReadStatus::kEndOfFile);
  } else {
    ASSERT_EQ(status, fio::ReadStatus::kOk);
    EXPECT_EQ(next.view(), c.next);
  }
}

// Columns alone decide what is read. Under (F10.0,10X,I5) the integer field is columns 21-25, so a
// 2 in column 25 is read, while the same digit placed beyond column 25 gives 0. A line too short
// for its fields reads as blanks, hence 12, 0, 0 from "  12" under (3I4). In the last long case 30
// values under (12F10.5) take 12, 12 and 6 from three lines; the third holds four numbers, so the
// final two are 0.
const ReadCase kDeckAndMoRecords[] = {
    {"(3I4)",
     "   5   6   7\n",
     {5, 6, 7},
     ""},
    {"(3I4)",
     "  12\n",
     {12, 0, 0},
     ""},
    {"(3I4)",
     "\n",
     {0, 0, 0},
     ""},
    {"(3I4)",
     " -1  100 999\n",
     {-1, 100, 999},
     ""},
    {"(3I4)",
     "1001   7   8\nNEXT\n",
     {1001},
     "NEXT"},
    {"(I4)",
     "   3\n",
     {3},
     ""},
    {"(I4,1X,3F10.0)",
     "   1 0.25      -.5       12        \nNEXT\n",
     {1, 2.500000000E-01f, -5.000000000E-01f, 1.200000000E+01f},
     "NEXT"},
    {"(I4,1X,3F10.0)",
     "   2x   1.5E-1   -2.5D+0   1.0+2\n",
     {2, 1.500000060E-01f, -2.500000000E+00f, 1.000000000E+02f},
     ""},
    {"(A4,3I4)",
     "C      4   9   9\n",
     {Label::of("C   "), 4},
     ""},
    {"(A4,3I4)",
     "H\n",
     {Label::of("H   "), 0},
     ""},
    {"(A4,3I4)",
     " Cl    1\n",
     {Label::of(" Cl "), 1},
     ""},
    {"(2I4,2X,3F10.0)",
     "   2   1  1.625     -11.4     99.\n",
     {2, 1, 1.625000000E+00f, -1.139999962E+01f},
     ""},
    {"(I4,1X,6F10.0)",
     "   3 4.1       0.5       1.9       0.6       0.3       0.1\n",
     {3, 4.099999905E+00f, 5.000000000E-01f, 1.899999976E+00f, 6.000000238E-01f, 3.000000119E-01f, 1.000000015E-01f},
     ""},
    {"(F10.0,10X,I5)",
     "1.75                    2\n",
     {1.750000000E+00f, 2},
     ""},
    {"(F10.0,10X,I5)",
     "      1.75                  2\n",
     {1.750000000E+00f, 0},
     ""},
    {"(7F10.0)",
     "    7.5000    6.2500    5.5000   90.0000  100.0000  120.0000  999.0\n",
     {7.500000000E+00f, 6.250000000E+00f, 5.500000000E+00f, 9.000000000E+01f, 1.000000000E+02f, 1.200000000E+02f},
     ""},
    {"(12F5.0)",
     "   1.   0.   0.   0.   1.   0.   0.   0.   1.   .5  .25  -.5\n",
     {1.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 1.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 1.000000000E+00f, 5.000000000E-01f, 2.500000000E-01f, -5.000000000E-01f},
     ""},
    {"(12F5.0)",
     "  10.\n",
     {1.000000000E+01f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f},
     ""},
    {"(12F5.0)",
     "   -5    3\n",
     {-5.000000000E+00f, 3.000000000E+00f, 0.000000000E+00f},
     ""},
    {"(10I5)",
     "   12    2    7    8    0    0    0    0  999  999\n",
     {12, 2, 7, 8, 0, 0, 0, 0},
     ""},
    {"(10I5)",
     "   30\nNEXT\n",
     {30},
     "NEXT"},
    {"(3I5,1X,A4)",
     "    1    1    2 AB\n",
     {1, 1, 2, Label::of("AB  ")},
     ""},
    {"(3I5,1X,A4)",
     "    1    1    2 PAIRX\n",
     {1, 1, 2, Label::of("PAIR")},
     ""},
    {"(3I5,1X,A4)",
     "    0\n",
     {0, 0, 0, Label::of("    ")},
     ""},
    {"(//,7X,I3,5X,F10.5,I3)",
     " SKIP\n SKIP\n MO      3     -0.51234  1\nNEXT\n",
     {3, -5.123400092E-01f, 1},
     "NEXT"},
    {"(//,7X,I3,5X,F10.5,I3)",
     "\n\n          0     -11.40000\n",
     {0, -1.139999962E+01f, 0},
     ""},
    {"(//,7X,I3,5X,F10.5,I3)",
     "\n\n        12     -1145678   \n",
     {12, -1.145678043E+01f, 0},
     ""},
    {"(12F10.5)",
     "   0.00000   0.14286   0.28571   0.42857   0.57143   0.71429   0.85714   1.00000   1.14286   1.28571   1.42857   1.57143\n         0      1001      2002      3003      4004      5005      6006      7007      8008      9009     10010     11011\n   1.00000      -2.5  12345678       .12\nNEXT\n",
     {0.000000000E+00f, 1.428599954E-01f, 2.857100070E-01f, 4.285700023E-01f, 5.714300275E-01f, 7.142900229E-01f, 8.571400046E-01f, 1.000000000E+00f, 1.142860055E+00f, 1.285709977E+00f, 1.428570032E+00f, 1.571429968E+00f, 0.000000000E+00f, 1.001000032E-02f, 2.002000064E-02f, 3.002999909E-02f, 4.004000127E-02f, 5.005000159E-02f, 6.005999818E-02f, 7.006999850E-02f, 8.008000255E-02f, 9.008999914E-02f, 1.001000032E-01f, 1.101099998E-01f, 1.000000000E+00f, -2.500000000E+00f, 1.234567795E+02f, 1.199999973E-01f, 0.000000000E+00f, 0.000000000E+00f},
     "NEXT"},
    {"(12F10.5)",
     "   1.0\n",
     {1.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f},
     ""},
};

// Without a point, the d of Fw.d places it: under F10.5, "12E1" is 12 / 100000 * 10 = 0.0012, and
// a written point overrides d. Blanks in a number are dropped, not read as zeros, so " 1 2 3" is
// 123 and gives 0.00123. An A field wider than a label keeps its last four characters, counted
// over those the line really has: "ABCDE" under A6 gives "BCDE", where padding to six first would
// have given "CDE ".
const ReadCase kFields[] = {
    {"(F10.5)",
     "     12345\n",
     {1.234500036E-01f},
     ""},
    {"(F10.5)",
     "12345\n",
     {1.234500036E-01f},
     ""},
    {"(F10.5)",
     "-12345\n",
     {-1.234500036E-01f},
     ""},
    {"(F10.5)",
     "1234567\n",
     {1.234566975E+01f},
     ""},
    {"(F5.0)",
     "   -5\n",
     {-5.000000000E+00f},
     ""},
    {"(F10.0)",
     "12\n",
     {1.200000000E+01f},
     ""},
    {"(F10.0)",
     "        12\n",
     {1.200000000E+01f},
     ""},
    {"(F10.5)",
     "1.0+2\n",
     {1.000000000E+02f},
     ""},
    {"(F10.5)",
     "1.0-2\n",
     {9.999999776E-03f},
     ""},
    {"(F10.5)",
     "1.0E2\n",
     {1.000000000E+02f},
     ""},
    {"(F10.5)",
     "1.0e+02\n",
     {1.000000000E+02f},
     ""},
    {"(F10.5)",
     "1.0D2\n",
     {1.000000000E+02f},
     ""},
    {"(F10.5)",
     "1.0d-2\n",
     {9.999999776E-03f},
     ""},
    {"(F10.5)",
     "1.0Q2\n",
     {1.000000000E+02f},
     ""},
    {"(F10.5)",
     "12E1\n",
     {1.200000057E-03f},
     ""},
    {"(F10.5)",
     "12+1\n",
     {1.200000057E-03f},
     ""},
    {"(F10.5)",
     " 1 2 3\n",
     {1.230000053E-03f},
     ""},
    {"(F10.5)",
     "- 1.5\n",
     {-1.500000000E+00f},
     ""},
    {"(F10.5)",
     "1.0 E 2\n",
     {1.000000000E+02f},
     ""},
    {"(F10.5)",
     "\n",
     {0.000000000E+00f},
     ""},
    {"(F10.5)",
     "-0.0\n",
     {-0.000000000E+00f},
     ""},
    {"(F10.5)",
     "0.1\n",
     {1.000000015E-01f},
     ""},
    {"(F10.5)",
     "1.\n",
     {1.000000000E+00f},
     ""},
    {"(F10.5)",
     ".5\n",
     {5.000000000E-01f},
     ""},
    {"(F10.5)",
     "+.5\n",
     {5.000000000E-01f},
     ""},
    {"(F10.5)",
     "1E-40\n",
     {1.401298464E-45f},
     ""},
    {"(F10.5)",
     "1.0E-46\n",
     {0.000000000E+00f},
     ""},
    {"(F20.0)",
     "3.4028235E38\n",
     {3.402823466E+38f},
     ""},
    {"(F20.0)",
     "-3.4028235E38\n",
     {-3.402823466E+38f},
     ""},
    {"(F10.5)",
     "0.33333333333\n",
     {3.333333433E-01f},
     ""},
    {"(F20.10)",
     "0.1000000015\n",
     {1.000000015E-01f},
     ""},
    {"(F10.5)",
     "1.2345678901\n",
     {1.234567881E+00f},
     ""},
    {"(F3.1)",
     "12345\n",
     {1.230000019E+01f},
     ""},
    {"(I5)",
     " 1 2 \n",
     {12},
     ""},
    {"(I5)",
     "  -12\n",
     {-12},
     ""},
    {"(I5)",
     "+7\n",
     {7},
     ""},
    {"(I5)",
     "- 7\n",
     {-7},
     ""},
    {"(I5)",
     "\n",
     {0},
     ""},
    {"(I10)",
     "2147483647\n",
     {2147483647},
     ""},
    {"(I11)",
     "-2147483648\n",
     {kIntMin},
     ""},
    {"(I2)",
     "12345\n",
     {12},
     ""},
    {"(A4)",
     "ABCDEFG\n",
     {Label::of("ABCD")},
     ""},
    {"(A)",
     "ABCDEFG\n",
     {Label::of("ABCD")},
     ""},
    {"(A6)",
     "ABCDEFG\n",
     {Label::of("CDEF")},
     ""},
    {"(A2)",
     "ABCDEFG\n",
     {Label::of("AB  ")},
     ""},
    {"(A4)",
     "AB\n",
     {Label::of("AB  ")},
     ""},
    {"(A4)",
     "\n",
     {Label::of("    ")},
     ""},
    {"(A6)",
     "ABC\n",
     {Label::of("ABC ")},
     ""},
    {"(A6)",
     "ABCDE\n",
     {Label::of("BCDE")},
     ""},
    {"(2X,A6)",
     "XYABCDE\n",
     {Label::of("BCDE")},
     ""},
    {"(2X,A2)",
     "ABCDEFG\n",
     {Label::of("CD  ")},
     ""},
};

// A slash ends the current line, so (I3,/) takes 1 from the first line, passes over the second and
// leaves NEXT. A restart also moves to a new line and goes back to the last group: under (I2,(I3))
// the values 3 and 4 are read by I3, where restarting at I2 would see only the two blanks before
// the digit.
const ReadCase kRecordRules[] = {
    {"(I3,/)",
     "  1\n  2\nNEXT\n",
     {1},
     "NEXT"},
    {"(I3,/)",
     "  1\n  2\n",
     {1},
     ""},
    {"(I3,/,I3)",
     "  1\n  2\nNEXT\n",
     {1, 2},
     "NEXT"},
    {"(/,I3)",
     "  1\n  2\nNEXT\n",
     {2},
     "NEXT"},
    {"(3I3)",
     "  1  2  3\n  4  5  6\n  7\nNEXT\n",
     {1, 2, 3, 4, 5, 6, 7},
     "NEXT"},
    {"(I2,(I3))",
     " 1  2\n  3\n  4\n",
     {1, 2, 3, 4},
     ""},
    {"(I3)",
     "  1\r\n  2\r\nNEXT\r\n",
     {1, 2},
     "NEXT"},
    {"(I3,F6.1)",
     "  1   2.5\r\n",
     {1, 2.500000000E+00f},
     ""},
    {"(A4)",
     "AB\r\n",
     {Label::of("AB  ")},
     ""},
    {"(12F10.5)",
     "   1.0\n   2.0\n",
     {1.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 0.000000000E+00f, 2.000000000E+00f},
     ""},
    {"(2I3)",
     "  1  2",
     {1, 2},
     ""},
};

// The deck and MO file records of the program: fields by column, short
// lines, items ending before the format, the MO header's two passed-over
// lines, and twelve coefficients per line over 30 values.
TEST(ReadTest, DeckAndMoRecordsReadWhatTheClassicCompilerReads) {
  for (const ReadCase& c : kDeckAndMoRecords) expect_read(c);
}

// Implied decimal points, exponents with and without a letter, blanks
// inside fields, correct rounding to single precision, field widths
// narrower and wider than a label.
TEST(ReadTest, FieldsReadWhatTheClassicCompilerReads) {
  for (const ReadCase& c : kFields) expect_read(c);
}

// Slashes, restarts of the format, what a statement leaves of its line,
// CR-LF line ends, a last line without an end of line.
TEST(ReadTest, RecordRulesFollowTheClassicCompiler) {
  for (const ReadCase& c : kRecordRules) expect_read(c);
}

// The statement needs three lines, two passed over by the slashes and one with the fields. The
// three texts make it run out at the first, the second and the third of them.
TEST(ReadTest, TheMoHeaderReportsTheEndOfFileWhereverTheStatementMeetsIt) {
  static const fio::Format kHeader{"(//,7X,I3,5X,F10.5,I3)"};
  for (const char* text : {"", "\n", "\n\n"}) {
    SCOPED_TRACE(std::string("file \"") + text + "\"");
    fio::Unit unit = unit_reading("fort.7", text);
    // Preset to values that reading blanks would not give, to show below that a statement meeting
    // the end stores nothing, not even zeros.
    int number = -1, flag = -1;
    float level = -1.0f;
    EXPECT_EQ(fio::read(unit, kHeader, {&number, &level, &flag}, /*eof_reported=*/true),
              fio::ReadStatus::kEndOfFile);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(level, -1.0f);
  }
}

// Returns the diagnostic of one read, or "no failure", which matches no expected diagnostic. The
// unit is passed by reference so that a test can read from it beforehand and so set the line
// number. Only fio::Failure is caught; a refused format throws std::invalid_argument, which passes
// through and fails the test.
std::string failure_of(fio::Unit& unit, const char* format, std::vector<fio::InItem> items,
                       bool eof_reported = false) {
  try {
    fio::read(unit, fio::Format{format}, items, eof_reported);
  } catch (const fio::Failure& e) {
    return e.what();
  }
  return "no failure";
}

TEST(ReadTest, AnUnexpectedEndOfFileEndsTheRunNamingFileLineAndFormat) {
  int n = 0;
  float x = 0.0f;
  {
    fio::Unit unit = unit_reading("qorn.dat", "   1\n   2\n");
    EXPECT_EQ(failure_of(unit, "(//,7X,I3,5X,F10.5,I3)", {&n, &x, &n}),
              "qorn.dat: unexpected end of file after line 2 "
              "(reading \"(//,7X,I3,5X,F10.5,I3)\")");
  }
  {
    fio::Unit unit = unit_reading("qorn.dat", "   1\n");
    // Takes the only line, so the next statement finds the end at its very first line.
    fio::read(unit, fio::Format{"(I4)"}, {&n});
    EXPECT_EQ(failure_of(unit, "(I4,1X,3F10.0)", {&n, &x}),
              "qorn.dat: unexpected end of file after line 1 (reading \"(I4,1X,3F10.0)\")");
  }
  {
    // With no line read there is no number to give, and the message says that the file is empty
    // instead.
    fio::Unit unit = unit_reading("qorn.dat", "");
    EXPECT_EQ(failure_of(unit, "(3I4)", {&n}),
              "qorn.dat: unexpected end of file: the file is empty (reading \"(3I4)\")");
  }
}

TEST(ReadTest, CoefficientsRunningPastTheEndOfTheFileFail) {
  // At twelve to a line, 30 coefficients need three lines. The file holds two, each filled to 120
  // columns, so the end is met when the format restarts for the 25th value.
  std::vector<float> coef(30);
  std::vector<fio::InItem> pointers;
  // The items point into coef, which must keep its size until the read is done.
  for (float& c : coef) pointers.emplace_back(&c);
  fio::Unit unit = unit_reading("fort.7", std::string(120, '1') + "\n" + std::string(120, '2') + "\n");
  EXPECT_EQ(failure_of(unit, "(12F10.5)", pointers),
            "fort.7: unexpected end of file after line 2 (reading \"(12F10.5)\")");
}

// The flag turns the first meeting with the end into a status, once. A caller that ignores that
// status and reads again gets a failure, with a message that differs from the one for an
// unexpected end.
TEST(ReadTest, AReadFromAUnitAlreadyAtItsEndFailsEvenWhenEndOfFileIsReported) {
  static const fio::Format kHeader{"(//,7X,I3,5X,F10.5,I3)"};
  fio::Unit unit = unit_reading("fort.7", "   10\n");
  int n = 0, flag = 0;
  float level = 0.0f;
  // Uses up the only line, so that the header read after it is the one that meets the end.
  fio::read(unit, fio::Format{"(10I5)"}, {&n});
  // Fatal if it differs, since the failure expected below depends on the unit having already met
  // its end here.
  ASSERT_EQ(fio::read(unit, kHeader, {&n, &level, &flag}, true), fio::ReadStatus::kEndOfFile);
  EXPECT_EQ(failure_of(unit, "(//,7X,I3,5X,F10.5,I3)", {&n, &level, &flag}, true),
            "fort.7: read past the end of the file, which ended after line 1 "
            "(reading \"(//,7X,I3,5X,F10.5,I3)\")");
}

// A file that ends exactly after a statement's last line is not yet at its
// end: only the read that finds no line meets it.
TEST(ReadTest, ReadingTheLastLineDoesNotYetMeetTheEnd) {
  // The line has no end-of-line character, so the stream itself reaches its end while reading it;
  // the unit must still report a line that was read.
  fio::Unit unit = unit_reading("fort.7", "   10");
  int n = 0;
  EXPECT_EQ(fio::read(unit, fio::Format{"(10I5)"}, {&n}, true), fio::ReadStatus::kOk);
  EXPECT_EQ(n, 10);
  EXPECT_FALSE(unit.at_end());
  // The same statement again finds no line, and this is what sets at_end().
  EXPECT_EQ(fio::read(unit, fio::Format{"(10I5)"}, {&n}, true), fio::ReadStatus::kEndOfFile);
  EXPECT_TRUE(unit.at_end());
}

// A field that must stop the run. The diagnostic is given without the leading file name, which
// expect_refused adds, and its line number is 7 because of the lines placed before the one under
// test.
struct BadField {
  const char* format;
  const char* line;
  const char* diagnostic;
};

// Fields the classic compiler also refuses.
const BadField kUnreadableFields[] = {
    {"(I4)", "ab12", "line 7, columns 1-4: expected an integer (I4), found \"ab12\""},
    {"(I4,1X,3F10.0)", "   1 x", "line 7, columns 6-15: expected a real number (F10.0), found \"x\""},
    {"(I4,1X,3F10.0)", "   1       1.0    1.2.3",
     "line 7, columns 16-25: expected a real number (F10.0), found \"   1.2.3\""},
    {"(F10.5)", "1.5E", "line 7, columns 1-10: expected a real number (F10.5), found \"1.5E\""},
    {"(F10.5)", "1.5E+", "line 7, columns 1-10: expected a real number (F10.5), found \"1.5E+\""},
    {"(F10.5)", "1,5", "line 7, columns 1-10: expected a real number (F10.5), found \"1,5\""},
    {"(F10.5)", "1d", "line 7, columns 1-10: expected a real number (F10.5), found \"1d\""},
    {"(3I5,1X,A4)", "    1    x", "line 7, columns 6-10: expected an integer (I5), found \"    x\""},
    {"(I1,I3)", "x", "line 7, column 1: expected an integer (I1), found \"x\""},
    {"(I5)", "  1\t2",
     "line 7, column 4: a tab character in the I5 field of columns 1-5; fields are read by column "
     "and a tab, shown as several blanks, shifts them: use blanks"},
    {"(I5)", "1.0", "line 7, columns 1-5: expected an integer (I5), found \"1.0\""},
    {"(I5)", "   -", "line 7, columns 1-5: expected an integer (I5), found \"   -\""},
    {"(I11)", "99999999999",
     "line 7, columns 1-11: an integer out of range (I11), found \"99999999999\""},
    {"(I11)", " 2147483648",
     "line 7, columns 1-11: an integer out of range (I11), found \" 2147483648\""},
};

// Fields the classic compiler reads silently as something the program
// cannot use: a value beyond single precision becomes Infinity, the words
// Inf and NaN give non-finite values, and a sign, point or exponent without
// digits gives 0.  They are refused here, so that no deck or MO file slips
// a non-finite or invented value into the overlaps.
const BadField kRefusedFields[] = {
    {"(F10.0)", "1.0E39", "line 7, columns 1-10: a real number out of range (F10.0), found \"1.0E39\""},
    {"(F10.0)", "-1.0E39", "line 7, columns 1-10: a real number out of range (F10.0), found \"-1.0E39\""},
    {"(F10.5)", "Inf", "line 7, columns 1-10: expected a real number (F10.5), found \"Inf\""},
    {"(F10.5)", "NaN", "line 7, columns 1-10: expected a real number (F10.5), found \"NaN\""},
    {"(F10.5)", "-", "line 7, columns 1-10: expected a real number (F10.5), found \"-\""},
    {"(F10.5)", " .", "line 7, columns 1-10: expected a real number (F10.5), found \" .\""},
    {"(F10.5)", "E2", "line 7, columns 1-10: expected a real number (F10.5), found \"E2\""},
};

void expect_refused(const BadField& c) {
  SCOPED_TRACE(std::string(c.format) + " reading \"" + c.line + "\"");
  fio::Unit unit = unit_reading("qorn.dat", std::string(6, '\n') + c.line + "\n");
  fio::read(unit, fio::Format{"(/////)"}, {});
  int i = 0;
  float x = 0.0f;
  Label a;
  const std::string format = c.format;
  std::vector<fio::InItem> items;
  // The items must match the format's descriptors in kind, or the read would fail on the item's
  // type and not on the field. They must also be enough to reach the bad field: "1.2.3" stands in
  // the second F10.0. A format added to the tables with another mix of descriptors needs a branch
  // here.
  if (format == "(I4,1X,3F10.0)") items = {&i, &x, &x, &x};
  else if (format == "(3I5,1X,A4)") items = {&i, &i, &i, &a};
  else if (format == "(I1,I3)") items = {&i, &i};
  else if (format[1] == 'I') items = {&i};
  else items = {&x};
  EXPECT_EQ(failure_of(unit, c.format, items), std::string("qorn.dat, ") + c.diagnostic);
}

TEST(ReadTest, AnUnreadableFieldEndsTheRunNamingLineColumnsDescriptorAndText) {
  for (const BadField& c : kUnreadableFields) expect_refused(c);
}

TEST(ReadTest, NonFiniteAndDigitlessRealsAreRefused) {
  for (const BadField& c : kRefusedFields) expect_refused(c);
}

// The field itself is a readable integer, so the failure comes from the label alone. Items are
// counted from 1 in the message.
TEST(ReadTest, AnItemOfTheWrongTypeFailsNamingTheDescriptor) {
  fio::Unit unit = unit_reading("qorn.dat", "   1\n");
  Label label;
  EXPECT_EQ(failure_of(unit, "(I4)", {&label}),
            "qorn.dat, line 1: item 1 is a label but the format \"(I4)\" gives it I4");
}

TEST(ReadTest, VariableLengthItemListsUseTheSpanOverload) {
  // Preset to -1 so that the two values past the end of the line are seen to be stored as 0 and
  // not just left alone.
  std::vector<int> units(6, -1);
  std::vector<fio::InItem> items;
  // Each item holds the address of an element of units, so that vector must not grow once the list
  // is built.
  for (int& u : units) items.emplace_back(&u);
  fio::Unit unit = unit_reading("qorn.dat", "   12    2    7    8\n");
  // The explicit span selects the overload for lists whose length is known only at run time. Six
  // items end the statement before the ten fields of the format are used up.
  fio::read(unit, fio::Format{"(10I5)"}, std::span<const fio::InItem>(items));
  EXPECT_EQ(units, (std::vector<int>{12, 2, 7, 8, 0, 0}));
}

}  // namespace
