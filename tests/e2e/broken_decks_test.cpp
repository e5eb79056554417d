// Decks and MO files as users break them: a shifted or mistyped field, a
// file cut short, a missing file, binary garbage, tabs, a huge line.  Each
// is run as a user runs the program and must end with exactly its
// diagnostic on standard error (file, line, columns where they apply, what
// was found and what was expected), a non-zero status, and the report
// written so far on disk.  Refusals of single records and of capacities
// are tested record by record in tests/input/ and tests/fio/; this table
// takes whole decks through the whole program.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "driver/program.h"
#include "classic_support/run_input.h"
#include "classic_support/run_qorn.h"

namespace qorn::testing {
namespace {

using Files = std::map<std::string, std::string>;

// A job of every section: line numbers below are those of the deck.
const std::string kDeck =
    "\n"                                                              //  1 unit line
    "   2\n"                                                          //  2 atom count
    "   1      0.10      0.20      0.30\n"                            //  3 atom 1
    "   2      0.15      0.25      0.35\n"                            //  4 atom 2
    "   0\n"                                                          //  5 end of atoms
    "C      2\n"                                                      //  6 group 1
    "   2   0       1.625    -21.40\n"                                //  7 2s
    "   2   1       0.000    -11.40\n"                                //  8 2p, multiple zeta
    "   2     1.6250    0.6000    3.2000    0.5000\n"                 //  9 its terms
    "\n"                                                              // 10 end of group 1
    "H      1\n"                                                      // 11 group 2
    "   1   0       1.300    -13.60\n"                                // 12 1s
    "\n"                                                              // 13 end of group 2
    "      1.75              1\n"                                     // 14 CONSK, IRES
    "      10.0\n"                                                    // 15 cell constants
    "   1.   0.   0.   0.   1.   0.   0.   0.   1.   0.   0.   0.\n"  // 16 unit 1
    "  99.\n"                                                         // 17 end of units
    "    0    1    7\n"                                               // 18 MO sets
    "   0.   0.   0.\n"                                               // 19 cell 1
    "  0.5   0.   0.\n"                                               // 20 cell 2
    "  99.\n"                                                         // 21 end of cells
    "    1    1    1 AA  \n"                                          // 22 request 1
    "    2    1    1 AB  \n"                                          // 23 request 2
    "\n"                                                              // 24 end of requests
    "   0\n";                                                         // 25 continuation

// Five coefficients per MO: the C 2s and 2p and the H 1s.
const std::string kMoFile =
    "    5\n"                                                   // 1 size
    " MO 6\n"                                                   // 2
    " ----\n"                                                   // 3
    "         6      -13.20000  0\n"                            // 4 header
    "   0.50000   0.10000   0.20000   0.30000   0.40000\n"      // 5 coefficients
    " MO 7\n"                                                   // 6
    " ----\n"                                                   // 7
    "         7      -11.80000  1\n"                            // 8 header
    "  -0.50000   0.10000  -0.20000   0.30000   0.60000\n";     // 9 coefficients

std::string lines_of(const std::string& text, int first, int last) {
  std::string out;
  int n = 1;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (n >= first && n <= last) out += text.substr(start, end - start + 1);
    start = end + 1;
    ++n;
  }
  return out;
}

// The text with line n replaced (the new text carries its own end of line).
std::string with_line(const std::string& text, int n, const std::string& replacement) {
  return lines_of(text, 1, n - 1) + replacement + lines_of(text, n + 1, 1000);
}

std::string first_lines(const std::string& text, int n) { return lines_of(text, 1, n); }

std::string times(int n, const std::string& line) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

Files deck_with_line(int n, const std::string& replacement) {
  return {{"qorn.dat", with_line(kDeck, n, replacement)}, {"fort.7", kMoFile}};
}

Files deck_cut_after(int n) { return {{"qorn.dat", first_lines(kDeck, n)}, {"fort.7", kMoFile}}; }

Files mo_file_with_line(int n, const std::string& replacement) {
  return {{"qorn.dat", kDeck}, {"fort.7", with_line(kMoFile, n, replacement)}};
}

Files mo_file_cut_after(int n) { return {{"qorn.dat", kDeck}, {"fort.7", first_lines(kMoFile, n)}}; }

struct BrokenDeck {
  const char* name;
  Files files;
  std::string diagnostic;  // standard error without "qorn: " and end of line
};

void expect_refused(const BrokenDeck& c) {
  SCOPED_TRACE(c.name);
  const RunResult r = run_qorn(c.files);
  EXPECT_EQ(r.exit_code, kExitFailure);
  EXPECT_EQ(r.diagnostics, "qorn: " + c.diagnostic + "\n");
  EXPECT_EQ(diagnostic_shape_fault(r.diagnostics), "");
}

TEST(BrokenDecks, LettersAndStrayCharactersInNumericFields) {
  const BrokenDeck cases[] = {
      {"letter O for a zero in a coordinate", deck_with_line(3, "   1      0.1O      0.20      0.30\n"),
       "qorn.dat, line 3, columns 6-15: expected a real number (F10.0), found \"     0.1O \"; the "
       "line is read as atom record 1"},
      {"decimal comma in a cell constant", deck_with_line(15, "      10,0\n"),
       "qorn.dat, line 15, columns 1-10: expected a real number (F10.0), found \"      10,0\"; the "
       "line is read as the cell-constant record"},
      {"typographic minus in an orbital energy", deck_with_line(12, "   1   0       1.300    \xe2\x88\x92" "13.60\n"),
       "qorn.dat, line 12, columns 21-30: expected a real number (F10.0), found \"    \xe2\x88\x92"
       "13.\" (a character beyond plain ASCII takes more than one column); the line is read as "
       "orbital line 1 of group 2 ('H   ')"},
      // The whole record is read before its n is looked at.
      {"orbital line shifted one column right", deck_with_line(7, "    2   0       1.625    -21.40\n"),
       "qorn.dat, line 7, columns 21-30: expected a real number (F10.0), found \"5    -21.4\"; the "
       "line is read as orbital line 1 of group 1 ('C   ')"},
      // A count of 1 reads two atom records and no terminating one: the
      // terminating record is taken for group 1, the group record for its
      // first orbital line.
      {"atom count one too small", deck_with_line(2, "   1\n"),
       "qorn.dat, line 6, columns 1-4: expected an integer (I4), found \"C   \"; the line is read "
       "as orbital line 1 of group 1 ('   0')"},
      {"letter in a multiple-zeta count", deck_with_line(9, "   x     1.6250    0.6000    3.2000    0.5000\n"),
       "qorn.dat, line 9, columns 1-4: expected an integer (I4), found \"   x\"; the line is read "
       "as the multiple-zeta record of orbital line 2 of group 1 ('C   ')"},
      {"letter in IRES", deck_with_line(14, "      1.75              y\n"),
       "qorn.dat, line 14, columns 21-25: expected an integer (I5), found \"    y\"; the line is "
       "read as the constants record (CONSK, IRES)"},
      {"letter in a symmetry unit", deck_with_line(16, "   1.   0.   0.   0.   l.   0.   0.   0.   1.   0.   0.   0.\n"),
       "qorn.dat, line 16, columns 21-25: expected a real number (F5.0), found \"   l.\"; the line "
       "is read as symmetry-unit record 1"},
      {"letter in the MO-set record", deck_with_line(18, "    0    1    T\n"),
       "qorn.dat, line 18, columns 11-15: expected an integer (I5), found \"    T\"; the line is "
       "read as the MO-set record"},
      {"letter in a cell", deck_with_line(20, "  0.5   O.   0.\n"),
       "qorn.dat, line 20, columns 6-10: expected a real number (F5.0), found \"   O.\"; the line "
       "is read as cell record 2"},
      {"letter in the continuation line", deck_with_line(25, "   o\n"),
       "qorn.dat, line 25, columns 1-4: expected an integer (I4), found \"   o\"; the line is read "
       "as the continuation line after job 1"},
      {"letter in the MO size record", mo_file_with_line(1, "    S\n"),
       "fort.7, line 1, columns 1-5: expected an integer (I5), found \"    S\"; the line is read "
       "as the size record of MO set 1"},
      {"letter in an MO level", mo_file_with_line(8, "         7      -11.8OOOO  1\n"),
       "fort.7, line 8, columns 16-25: expected a real number (F10.5), found \" -11.8OOOO\"; the "
       "line is read as the header of the 2nd MO of MO set 1"},
      {"letter in a coefficient", mo_file_with_line(5, "   0.50000   0.10000   0.2OOOO   0.30000   0.40000\n"),
       "fort.7, line 5, columns 21-30: expected a real number (F10.5), found \"   0.2OOOO\"; the "
       "line is read as a coefficient record of MO 6, the 1st MO of MO set 1"},
  };
  for (const BrokenDeck& c : cases) expect_refused(c);
}


TEST(BrokenDecks, FilesCutShort) {
  const BrokenDeck cases[] = {
      {"empty deck", {{"qorn.dat", ""}, {"fort.7", kMoFile}},
       "qorn.dat: unexpected end of file: the file is empty (reading \"(3I4)\"); the file ends "
       "where the unit line (LIN, LOUT, LFIN) should be"},
      {"after the unit line", deck_cut_after(1),
       "qorn.dat: unexpected end of file after line 1 (reading \"(I4)\"); the file ends where the "
       "atom count should be"},
      {"within the atoms", deck_cut_after(3),
       "qorn.dat: unexpected end of file after line 3 (reading \"(I4,1X,3F10.0)\"); the file ends "
       "where atom record 2 should be"},
      {"before a multiple-zeta record", deck_cut_after(8),
       "qorn.dat: unexpected end of file after line 8 (reading \"(I4,1X,6F10.0)\"); the file ends "
       "where the multiple-zeta record of orbital line 2 of group 1 ('C   ') should be"},
      {"before the second group", deck_cut_after(10),
       "qorn.dat: unexpected end of file after line 10 (reading \"(A4,3I4)\"); the file ends "
       "where the group record of group 2 should be"},
      {"within the orbital lines", deck_cut_after(12),
       "qorn.dat: unexpected end of file after line 12 (reading \"(2I4,2X,3F10.0)\"); the file "
       "ends where orbital line 2 of group 2 ('H   ') should be"},
      {"before the constants", deck_cut_after(13),
       "qorn.dat: unexpected end of file after line 13 (reading \"(F10.0,10X,I5)\"); the file "
       "ends where the constants record (CONSK, IRES) should be"},
      {"before the cell constants", deck_cut_after(14),
       "qorn.dat: unexpected end of file after line 14 (reading \"(7F10.0)\"); the file ends "
       "where the cell-constant record should be"},
      {"within the symmetry units", deck_cut_after(16),
       "qorn.dat: unexpected end of file after line 16 (reading \"(12F5.0)\"); the file ends "
       "where symmetry-unit record 2 should be"},
      {"before the MO-set record", deck_cut_after(17),
       "qorn.dat: unexpected end of file after line 17 (reading \"(10I5)\"); the file ends where "
       "the MO-set record should be"},
      {"within the cells", deck_cut_after(19),
       "qorn.dat: unexpected end of file after line 19 (reading \"(12F5.0)\"); the file ends "
       "where cell record 2 should be"},
      {"within the requests", deck_cut_after(23),
       "qorn.dat: unexpected end of file after line 23 (reading \"(3I5,1X,A4)\"); the file ends "
       "where S-matrix request 3 should be"},
      {"empty MO file", mo_file_cut_after(0),
       "fort.7: unexpected end of file: the file is empty (reading \"(10I5)\"); the file ends "
       "where the size record of MO set 1 should be"},
      // An end of file at an MO header ends the set; within the
      // coefficients it is an error.
      {"MO file cut before a coefficient record", mo_file_cut_after(8),
       "fort.7: unexpected end of file after line 8 (reading \"(12F10.5)\"); the file ends where "
       "a coefficient record of MO 7, the 2nd MO of MO set 1 should be"},
  };
  for (const BrokenDeck& c : cases) expect_refused(c);
}

TEST(BrokenDecks, MissingFilesAndBinaryGarbage) {
  std::string garbage;
  for (int i = 0; i < 600; ++i) garbage += static_cast<char>((i * 73 + 11) % 256);
  const BrokenDeck cases[] = {
      {"missing MO file", {{"qorn.dat", kDeck}},
       "qorn.dat, line 18: MO set 1 names unit 7, whose MO file fort.7 does not exist"},
      {"MO file named by a mistyped unit", deck_with_line(18, "    0    1   17\n"),
       "qorn.dat, line 18: MO set 1 names unit 17, whose MO file fort.17 does not exist"},
      {"job records on a unit without a file", {{"qorn.dat", "   9\n   0\n"}, {"fort.7", kMoFile}},
       "qorn.dat, line 1: the unit line names unit LIN=9 for the job records, whose file fort.9 "
       "does not exist"},
      // Control characters are shown escaped, other bytes as they are.
      {"binary deck", {{"qorn.dat", garbage}, {"fort.7", kMoFile}},
       "qorn.dat, line 1, columns 1-4: expected an integer (I4), found \"\\x0bT\x9d\xe6\" (a "
       "character beyond plain ASCII takes more than one column); the line is read as the unit "
       "line (LIN, LOUT, LFIN)"},
      {"binary MO file", {{"qorn.dat", kDeck}, {"fort.7", garbage}},
       "fort.7, line 1, columns 1-5: expected an integer (I5), found \"\\x0bT\x9d\xe6/\" (a "
       "character beyond plain ASCII takes more than one column); the line is read as the size "
       "record of MO set 1"},
      {"NUL bytes in a field", deck_with_line(4, std::string("   2      0.15\0\0\0\0\0", 19) + "\n"),
       "qorn.dat, line 4, columns 6-15: expected a real number (F10.0), found \"     0.15\\x00\"; "
       "the line is read as atom record 2"},
  };
  for (const BrokenDeck& c : cases) expect_refused(c);
}

// A tab shows as several blanks but takes one column: where columns are
// read or passed over between fields it is refused at its column.
TEST(BrokenDecks, TabsAndHugeLines) {
  const std::string tab_advice =
      "; fields are read by column and a tab, shown as several blanks, shifts them: use blanks";
  const BrokenDeck cases[] = {
      {"tab between atom fields", deck_with_line(3, "   1\t0.10      0.20      0.30\n"),
       "qorn.dat, line 3, column 5: a tab character between the fields" + tab_advice +
           "; the line is read as atom record 1"},
      {"tab inside a field", deck_with_line(15, "\t10.0\n"),
       "qorn.dat, line 15, column 1: a tab character in the F10.0 field of columns 1-10" +
           tab_advice + "; the line is read as the cell-constant record"},
      {"tab in the passed-over columns", deck_with_line(14, "      1.75\t         1\n"),
       "qorn.dat, line 14, column 11: a tab character between the fields" + tab_advice +
           "; the line is read as the constants record (CONSK, IRES)"},
      {"tab in an MO coefficient record",
       mo_file_with_line(5, "   0.50000\t0.10000   0.20000   0.30000   0.40000\n"),
       "fort.7, line 5, column 11: a tab character in the F10.5 field of columns 11-20" +
           tab_advice + "; the line is read as a coefficient record of MO 6, the 1st MO of MO set 1"},
      {"huge line", deck_with_line(19, "   0.   0.   0." + std::string(5000, ' ') + "\n"),
       "qorn.dat, line 19: a line of more than 1024 characters, which no deck or MO file holds (a "
       "record takes at most 120 columns); the line is read as cell record 1"},
      {"huge line without end of line",
       {{"qorn.dat", first_lines(kDeck, 5) + std::string(100000, '9')}},
       "qorn.dat, line 6: a line of more than 1024 characters, which no deck or MO file holds (a "
       "record takes at most 120 columns); the line is read as the group record of group 1"},
  };
  for (const BrokenDeck& c : cases) expect_refused(c);
}

TEST(BrokenDecks, JobsTheProgramCannotServe) {
  const BrokenDeck cases[] = {
      {"cell beyond the cells read", deck_with_line(23, "    3    1    1 AB  \n"),
       "qorn.dat, line 23: S-matrix request 2 names cell ICELL=3; the cells read are 1..2"},
      {"MO set beyond the sets read", deck_with_line(23, "    2    1    2 AB  \n"),
       "qorn.dat, line 23: S-matrix request 2 names MO set LLB=2; the MO sets read are 1..1"},
      // The sixth coefficient would belong to no basis function.
      {"MO set columns beyond the basis",
       {{"qorn.dat", kDeck}, {"fort.7", with_line(kMoFile, 1, "    6\n")}},
       "qorn.dat, line 22: S-matrix request 1 names MO set LLA=1, whose coefficients take "
       "columns 1..6, but the atoms and their groups' orbital lines make only 5 basis functions"},
      {"atom count above the atom records", deck_with_line(2, "   3\n"),
       "qorn.dat, line 2: the atom count NATOM=3 asks for 3 atoms, but the atom list ends after 2 "
       "records (a blank count, 50 or 60 takes the records as they come)"},
      {"negative group number", deck_with_line(4, "  -2      0.15      0.25      0.35\n"),
       "qorn.dat, line 4: atom record 2 has group number NSP=-2; groups are numbered from 1, and "
       "0 or a blank field ends the atoms"},
      {"more orbital lines declared than given", deck_with_line(11, "H      2\n"),
       "qorn.dat, line 13: group 2 ('H   ') declares NAOB=2 orbital lines, but its list ends "
       "after 1; atom 2 of the group needs all 2"},
      // Thirty requests end the list: the 31st would be read as the
      // continuation line, stop the run and skip the rest of the deck.
      {"31 S-matrix requests",
       deck_with_line(23, times(29, "    2    1    1 AB  \n") + "    1    1    1 XX  \n"),
       "qorn.dat, line 52: S-matrix request 31 (ICELL=1, LLA=1, LLB=1, 'XX  '); a job holds at "
       "most 30 S-matrix requests and its list ends at the 30th: put further requests in a job "
       "of their own"},
      // Read as the continuation line, the terminating record would stop
      // the run before the job that the next line asks for.
      {"terminating record after 30 S-matrix requests",
       {{"qorn.dat", with_line(with_line(kDeck, 25, "1001\n"), 23, times(29, "    2    1    1 AB  \n"))},
        {"fort.7", kMoFile}},
       "qorn.dat, line 52: a terminating record after the 30th S-matrix request, where the "
       "continuation line should be; a job holds at most 30 S-matrix requests and its list ends "
       "at the 30th without one, and this line would stop the run before the job that line 53 "
       "asks for"},
      // Ten cells end the list: the 11th would be read as the first request.
      {"11 cells", deck_with_line(21, times(8, "  0.5   0.   0.\n") + "   0.  0.5   0.\n"),
       "qorn.dat, line 29: a cell record after the 10th cell, where the first S-matrix request "
       "should be; a job holds at most 10 cells and their list ends at the 10th without a "
       "terminating record"},
  };
  for (const BrokenDeck& c : cases) expect_refused(c);
}

// The form of a file, as opposed to its records, changes nothing: CR-LF
// line ends, no end of line after the last line, tabs and long commentary
// after the columns a record reads, lines passed over by the MO header.
TEST(BrokenDecks, WhatIsNotBrokenReadsAsTheDeckItCopies) {
  const RunResult plain = run_qorn({{"qorn.dat", kDeck}, {"fort.7", kMoFile}});
  ASSERT_EQ(plain.exit_code, kExitSuccess) << plain.diagnostics;
  const auto crlf = [](const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  std::string no_last_end_of_line = kMoFile;
  no_last_end_of_line.pop_back();
  std::string longest_line = "   1      0.10      0.20      0.30 \t<- tabs and commentary after the columns read";
  longest_line.resize(1024, '.');
  const std::map<std::string, Files> variants = {
      {"CR-LF line ends", {{"qorn.dat", crlf(kDeck)}, {"fort.7", crlf(kMoFile)}}},
      {"no end of line after the last line", {{"qorn.dat", kDeck}, {"fort.7", no_last_end_of_line}}},
      {"tabs and commentary after the columns read, up to the longest line",
       {{"qorn.dat", with_line(kDeck, 3, longest_line + "\n")},
        {"fort.7", with_line(kMoFile, 2, "\tMO 6\t(title lines are passed over)\n")}}},
  };
  for (const auto& [name, files] : variants) {
    SCOPED_TRACE(name);
    const RunResult r = run_qorn(files);
    EXPECT_EQ(r.exit_code, kExitSuccess);
    EXPECT_EQ(r.diagnostics, "");
    EXPECT_EQ(without_times(r.report), without_times(plain.report));
  }
}

// An MO file of n MOs of five coefficients, the 7th flagged.
std::string mo_file_of(int n) {
  std::string text = "    5\n";
  char line[96];
  for (int j = 1; j <= n; ++j) {
    const float c = 0.05f * static_cast<float>(j);
    std::snprintf(line, sizeof line, " MO %d\n ----\n       %3d     %10.5f%3d\n", j, j,
                  static_cast<double>(-20.0f + c * 10.0f), j == 7 ? 1 : 0);
    text += line;
    std::snprintf(line, sizeof line, "%10.5f%10.5f%10.5f%10.5f%10.5f\n", static_cast<double>(0.5f - c),
                  static_cast<double>(c), static_cast<double>(-c), static_cast<double>(0.3f),
                  static_cast<double>(0.4f - c));
    text += line;
  }
  return text;
}

// Files holding every MO of a molecule are normal: the set keeps the first
// 14, the report is that of the file cut to them, and a warning on
// standard error names the file, the line of the first MO left out, the
// set and the MOs kept.
TEST(BrokenDecks, AnMoFileWithMoreThanFourteenMosIsReadAsItsFirstFourteen) {
  const RunResult cut = run_qorn({{"qorn.dat", kDeck}, {"fort.7", mo_file_of(14)}});
  ASSERT_EQ(cut.exit_code, kExitSuccess) << cut.diagnostics;
  ASSERT_EQ(cut.diagnostics, "");
  for (const int n : {15, 30}) {
    SCOPED_TRACE(std::to_string(n) + " MOs");
    const RunResult r = run_qorn({{"qorn.dat", kDeck}, {"fort.7", mo_file_of(n)}});
    EXPECT_EQ(r.exit_code, kExitSuccess);
    // Size record and four lines per MO: the 15th header is line 60.
    EXPECT_EQ(r.diagnostics,
              "qorn: fort.7, line 60: warning: MO set 1 holds more than 14 MOs; the first 14 are "
              "kept, up to MO 14, and MO 15 on this line and any after it are not read\n");
    EXPECT_EQ(warnings_shape_fault(r.diagnostics), "");
    EXPECT_EQ(without_times(r.report), without_times(cut.report));
  }
}

// A second job cut short leaves the first job's report whole on disk, and
// the warning the reader wrote for the second job.
TEST(BrokenDecks, TheReportWrittenBeforeTheFailureStaysOnDisk) {
  const RunResult one_job = run_qorn({{"qorn.dat", kDeck}, {"fort.7", kMoFile}});
  ASSERT_EQ(one_job.exit_code, kExitSuccess) << one_job.diagnostics;
  const std::string two_jobs =
      with_line(kDeck, 25, "1001\n") + with_line(lines_of(kDeck, 2, 13), 8, "   3     1.6250    0.6000    3.2000    0.5000\n");
  const RunResult r = run_qorn({{"qorn.dat", two_jobs}, {"fort.7", kMoFile}});
  EXPECT_EQ(r.exit_code, kExitFailure);
  EXPECT_EQ(r.diagnostics,
            "qorn: qorn.dat: unexpected end of file after line 37 (reading \"(F10.0,10X,I5)\"); the "
            "file ends where the constants record (CONSK, IRES) should be\n");
  EXPECT_EQ(without_times(r.report), without_times(one_job.report) +
                                         "0***** WARNING *****\n"
                                         " NZD IS DEFFERENT FROM THE NUMBER OF ZETA (NZD=3  IJ=3)\n");
}

// Read as the continuation line, a 31st request would stop the run with
// status 0 and leave the rest of the deck unread.  The second job's 31st
// request ends the run, and the first job's report stays whole.
TEST(BrokenDecks, ARequestBeyondTheCapacityEndsTheRunAfterTheJobsBefore) {
  const RunResult one_job = run_qorn({{"qorn.dat", kDeck}, {"fort.7", kMoFile}});
  ASSERT_EQ(one_job.exit_code, kExitSuccess) << one_job.diagnostics;
  // Job records on lines 26-75, the MOs from a file of their own.
  const std::string second_job = with_line(
      with_line(lines_of(kDeck, 2, 25), 22, times(30, "    2    1    1 AB  \n")), 17, "    0    1    8\n");
  const RunResult r = run_qorn({{"qorn.dat", with_line(kDeck, 25, "1001\n") + second_job},
                                {"fort.7", kMoFile},
                                {"fort.8", kMoFile}});
  EXPECT_EQ(r.exit_code, kExitFailure);
  EXPECT_EQ(r.diagnostics,
            "qorn: qorn.dat, line 76: S-matrix request 31 (ICELL=2, LLA=1, LLB=1, 'AB  '); a job "
            "holds at most 30 S-matrix requests and its list ends at the 30th: put further "
            "requests in a job of their own\n");
  EXPECT_EQ(without_times(r.report), without_times(one_job.report));
}

}  // namespace
}  // namespace qorn::testing
