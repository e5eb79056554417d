// The banner and the input echo, character for character.
#include "report/echo.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace qorn {
namespace {

// Captures the units the echo writes to.
struct Output {
  // Declared before the units, which write into these streams: members are destroyed in reverse
  // order, so the streams outlive them. Two separate streams let a test tell which unit received
  // the text.
  std::ostringstream report, other;
  fio::UnitTable units;
  Output() {
    units.attach(6, std::make_unique<fio::Unit>("qorn.out", report));
    units.attach(7, std::make_unique<fio::Unit>("fort.7", other));
  }
};

// A carbon with an s and a double-zeta p shell and a hydrogen; a cell given
// by a = 10 alone; one MO set of five functions with its second MO flagged;
// an inversion through (0.25, 0, 0.125) as second unit; two cells; two
// requests, as the deck reader and the basis set-up leave them.
std::unique_ptr<JobState> small_job() {
  auto js = std::make_unique<JobState>();
  // In the order LIN, LOUT, LFIN, as the echo's second heading prints them.
  js->inout = {5, 6, 6};
  AtomBlock& at = js->atom;
  at.NATOM = at.NATRD = 2;
  at.NSP(1) = 1;
  at.XF(1) = 0.1f;
  at.YF(1) = 0.2f;
  at.ZF(1) = 0.3f;
  at.NSP(2) = 2;
  at.XF(2) = 0.15f;
  at.YF(2) = 0.25f;
  at.ZF(2) = 0.35f;
  js->par = {2, 1.75f, 1};
  Orbl& o = js->orbl;
  // Shell data are indexed (shell, group), the zeta terms (term, set).
  o.ATNAM(1) = Label::of("C   ");
  o.NAOB(1) = 2;
  o.NQN(1, 1) = 2;
  o.LQN(1, 1) = 0;
  o.ZORB(1, 1) = 1.625f;
  o.HII(1, 1) = -21.4f;
  o.NQN(2, 1) = 2;
  o.LQN(2, 1) = 1;
  // An exponent of 0 makes the echo add a ZETA line under the shell, taken from the set that IZSET
  // names, here set 1. Its third pair is not filled in here and is expected to print as zeros.
  o.ZORB(2, 1) = 0.0f;
  o.HII(2, 1) = -11.4f;
  o.IZSET(2, 1) = 1;
  o.NZD(1) = 2;
  o.ZETA(1, 1) = 1.625f;
  o.CZETA(1, 1) = 0.6f;
  o.ZETA(2, 1) = 3.2f;
  o.CZETA(2, 1) = 0.5f;
  o.ATNAM(2) = Label::of("H   ");
  o.NAOB(2) = 1;
  o.NQN(1, 2) = 1;
  o.LQN(1, 2) = 0;
  o.ZORB(1, 2) = 1.3f;
  o.HII(1, 2) = -13.6f;
  // cos(90 degrees) in single precision times 10.
  const float off_diagonal = -4.371139e-7f;
  // The upper triangle row by row: three elements, then two, then one, which gives the staircase
  // in the echo. The tiny negative elements round to -0.00000, so the expected text also fixes the
  // sign of a rounded zero.
  const float tmat[6] = {10.0f, off_diagonal, off_diagonal, 10.0f, off_diagonal, 10.0f};
  for (int i = 1; i <= 6; ++i) js->trans.TMAT(i) = tmat[i - 1];
  Symorb& so = js->symorb;
  // Five functions: one s and three p on the carbon, one s on the hydrogen.
  so.MMM = so.NBAS = 5;
  so.NCELL = 1;
  so.MOUNIT(1) = 7;
  so.NBMO(1) = 5;
  o.NMO(1) = 2;
  o.MONUM(1, 1) = 6;
  o.MONUM(2, 1) = 7;
  o.EMO(1, 1) = -13.2f;
  o.EMO(2, 1) = -11.8f;
  // EMARK repeats the energy of the MO that JMARK counts to, here the second of the two listed,
  // not MO number 2.
  o.EMARK(1) = -11.8f;
  o.JMARK(1) = 2;
  Trans& t = js->trans;
  t.NUNIT = 2;
  // Nine matrix elements, then the shift. An inversion through c takes x to 2c − x, so the centre
  // (0.25, 0, 0.125) gives the shift (0.5, 0, 0.25).
  const float units[2][12] = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                              {-1, 0, 0, 0, -1, 0, 0, 0, -1, 0.5f, 0, 0.25f}};
  for (int u = 1; u <= 2; ++u)
    for (int e = 1; e <= 12; ++e) t.UNIT(e, u) = units[u - 1][e - 1];
  Lu& lu = js->lu;
  // Only the second cell's first component is set; the first cell is expected to print as the
  // origin.
  lu.NTC = 2;
  lu.TC(1, 2) = 1.0f;
  lu.NSMAT = 2;
  // The echo takes the LLA= and LLB= numbers from LLA0 and LLB0, and the four closing columns from
  // LLA, LAEND, LLB and LBEND. Both requests span all five functions, 1 to 5, and differ in cell
  // and name.
  for (int s = 1; s <= 2; ++s) {
    js->addk.ICELL0(s) = lu.ICELL(s) = s;
    js->addk.LLA0(s) = js->addk.LLB0(s) = 1;
    lu.LLA(s) = lu.LLB(s) = 1;
    lu.LAEND(s) = lu.LBEND(s) = 5;
  }
  js->addk.SNAME(1) = Label::of("AA  ");
  js->addk.SNAME(2) = Label::of("AB  ");
  return js;
}

// Compared as one string, so column widths, blank lines and the final newline all count. The lone
// 1 at the top is the Fortran carriage control for a new page.
const char* const kSmallJobEcho =
      "1\n"
      " PROGRAM ZELKA *** MOLECULAR ORBITAL CALCULATION BASED ON EXTENDED HUCKEL METHOD ****************************************************\n"
      "\n"
      "                                              INPUT AND OUTPUT FILE ( LIN= 5  LOUT= 6  LFIN= 6 )\n"
      "\n"
      " NUMBER OF ATOMS=   2\n"
      "     NSP    X         Y         Z\n"
      "   1   1    0.10000   0.20000   0.30000\n"
      "   2   2    0.15000   0.25000   0.35000\n"
      "\n"
      " ATOMS ARE DIVIDED INTO  2 GROUPS\n"
      " GROUP ATOM NAOB  NZA NCOR\n"
      "    1 C       2\n"
      "          ( 2 0 )  Z=    1.62500     H=  -21.40000\n"
      "          ( 2 1 )  Z=    0.00000     H=  -11.40000\n"
      "              ( 2 ZETA   1.62500   0.60000   3.20000   0.50000   0.00000   0.00000 )\n"
      "    2 H       1\n"
      "          ( 1 0 )  Z=    1.30000     H=  -13.60000\n"
      "\n"
      "\n"
      " CONSK=    1.75000   IRES= 1\n"
      "\n"
      "\n"
      " TRANSFER MATRIX\n"
      "     10.00000  -0.00000  -0.00000\n"
      "               10.00000  -0.00000\n"
      "                         10.00000\n"
      "\n"
      "\n"
      " NEXT MOLECULES ARE INCLUDED (MMM=  5  NCELL=  1  NBAS=  5  NUNIT=  2  )    7\n"
      "    5         2         6         7\n"
      " -11.80000    2      -13.20000 -11.80000\n"
      "\n"
      "  1TH UNIT\n"
      "     (   1.00000   0.00000   0.00000 )     (   0.00000 )\n"
      "     (   0.00000   1.00000   0.00000 )     (   0.00000 )\n"
      "     (   0.00000   0.00000   1.00000 )     (   0.00000 )\n"
      "\n"
      "\n"
      "  2TH UNIT\n"
      "     (  -1.00000   0.00000   0.00000 )     (   0.50000 )\n"
      "     (   0.00000  -1.00000   0.00000 )     (   0.00000 )\n"
      "     (   0.00000   0.00000  -1.00000 )     (   0.25000 )\n"
      "\n"
      "\n"
      "\n"
      " NUMBER OF CELL=  2\n"
      "\n"
      "  1  (   0.00000   0.00000   0.00000  )\n"
      "  2  (   1.00000   0.00000   0.00000  )\n"
      "\n"
      "\n"
      " NUMBER OF S MATRICES=  2\n"
      "  1  LLA=   1   LLB=   1 IN THE  1TH CELL  AA           1    5    1    5\n"
      "  2  LLA=   1   LLB=   1 IN THE  2TH CELL  AB           1    5    1    5\n";

TEST(Echo, SmallJobCharacterForCharacter) {
  Output out;
  auto js = small_job();
  awrite(*js, out.units);
  EXPECT_EQ(out.report.str(), kSmallJobEcho);
}

TEST(Echo, GoesToLfin) {
  Output out;
  auto js = small_job();
  // LOUT stays 6, so an echo that followed LOUT instead of LFIN would land in the report and fail
  // the first check.
  js->inout.LFIN = 7;
  awrite(*js, out.units);
  EXPECT_EQ(out.report.str(), "");
  const std::string echo = out.other.str();
  EXPECT_EQ(echo.substr(0, 2), "1\n");
  EXPECT_NE(echo.find("( LIN= 5  LOUT= 6  LFIN= 7 )"), std::string::npos);
}

// The lines of the echo from the line starting with `from` up to the next
// line starting with `to` (or to the end).
std::string section(const std::string& echo, const std::string& from, const std::string& to) {
  // The newline in front ties the match to the start of a line; it also means that the very first
  // line of the echo cannot be found.
  const size_t start = echo.find("\n" + from);
  if (start == std::string::npos) return "";
  const size_t end = echo.find("\n" + to, start + 1);
  if (end == std::string::npos) return echo.substr(start + 1);
  // Start and end both sit on the newline before their line, so the piece keeps its own last
  // newline and stops short of `to`. In "a\nbc\nde" from "bc" to "de", start is 1 and end is 4,
  // giving the three characters "bc\n".
  return echo.substr(start + 1, end - start);
}

TEST(Echo, EachZetaLineShowsItsOrbitalsOwnSet) {
  // A negative exponent reads a multiple-zeta record (set 2 here) but is not
  // the exponent that selects it; its line has no ZETA line, and the next
  // orbital with exponent 0 still shows its own set 3.
  Output out;
  auto js = small_job();
  Orbl& o = js->orbl;
  o.NAOB(1) = 3;
  o.ZORB(1, 1) = -1.0f;
  o.IZSET(1, 1) = 2;
  o.NQN(3, 1) = 3;
  o.LQN(3, 1) = 2;
  o.ZORB(3, 1) = 0.0f;
  o.HII(3, 1) = -5.0f;
  o.IZSET(2, 1) = 1;
  o.IZSET(3, 1) = 3;
  // Each row is a count and three exponent and coefficient pairs; pair p sits at 2p − 1 and 2p, so
  // the third is at 5 and 6. The 9.0 of set 2 must not appear: it would if the negative exponent
  // got a ZETA line, or if sets were dealt out by counting the zero exponents, which would hand
  // set 2 to the third shell.
  const float terms[3][7] = {{2, 1.625f, 0.6f, 3.2f, 0.5f, 0, 0},
                             {1, 9.0f, 1.0f, 0, 0, 0, 0},
                             // NZD 1, but three pairs are shown whatever it says
                             {1, 5.35f, 0.5366f, 1.8f, 0.6678f, 7.0f, 8.0f}};
  for (int k = 1; k <= 3; ++k) {
    o.NZD(k) = static_cast<int>(terms[k - 1][0]);
    for (int p = 1; p <= 3; ++p) {
      o.ZETA(p, k) = terms[k - 1][2 * p - 1];
      o.CZETA(p, k) = terms[k - 1][2 * p];
    }
  }
  awrite(*js, out.units);
  // The count printed before ZETA is NZD, while the number of pairs stays three: the last line
  // says 1 and still shows 7.0 and 8.0.
  EXPECT_EQ(section(out.report.str(), "    1 C", "    2 H"),
            "    1 C       3\n"
            "          ( 2 0 )  Z=   -1.00000     H=  -21.40000\n"
            "          ( 2 1 )  Z=    0.00000     H=  -11.40000\n"
            "              ( 2 ZETA   1.62500   0.60000   3.20000   0.50000   0.00000   0.00000 )\n"
            "          ( 3 2 )  Z=    0.00000     H=   -5.00000\n"
            "              ( 1 ZETA   5.35000   0.53660   1.80000   0.66780   7.00000   8.00000 )\n");
}

TEST(Echo, CountsAsTheReaderLeftThem) {
  Output out;
  auto js = small_job();
  js->atom.NATOM = 1;  // the atom lines follow NATRD
  // The two MO sets below have 30 and 25 functions, which add up to these 55.
  js->symorb.MMM = 55;
  js->symorb.NBAS = 55;
  js->symorb.NCELL = 2;
  js->symorb.MOUNIT(2) = 8;
  js->symorb.NBMO(1) = 30;
  js->symorb.NBMO(2) = 25;
  // Fourteen MOs make long rows, which the expected text keeps on one line each, without wrapping.
  js->orbl.NMO(2) = 14;
  // No flagged MO in this set: the zeros are printed as they stand, not left blank.
  js->orbl.JMARK(2) = 0;
  js->orbl.EMARK(2) = 0.0f;
  for (int j = 1; j <= 14; ++j) {
    js->orbl.MONUM(j, 2) = 100 + j;
    js->orbl.EMO(j, 2) = -static_cast<float>(j);
  }
  // The second request from small_job is still in the arrays, so this checks that the count alone
  // decides how many are listed.
  js->lu.NSMAT = 1;
  // Unlike in small_job, LLB0 and LLB now differ, 2 against 31, so a mix-up of the two would show.
  // The ranges 1 to 30 and 31 to 55 are the functions of the first and second MO set.
  js->addk.LLB0(1) = 2;
  js->lu.LAEND(1) = 30;
  js->lu.LLB(1) = 31;
  js->lu.LBEND(1) = 55;
  awrite(*js, out.units);
  const std::string echo = out.report.str();
  EXPECT_EQ(section(echo, " NUMBER OF ATOMS", " ATOMS ARE"),
            " NUMBER OF ATOMS=   2\n"
            "     NSP    X         Y         Z\n"
            "   1   1    0.10000   0.20000   0.30000\n"
            "   2   2    0.15000   0.25000   0.35000\n"
            "\n");
  EXPECT_EQ(section(echo, " NEXT MOLECULES", "  1TH UNIT"),
            " NEXT MOLECULES ARE INCLUDED (MMM= 55  NCELL=  2  NBAS= 55  NUNIT=  2  )    7    8\n"
            "   30         2         6         7\n"
            " -11.80000    2      -13.20000 -11.80000\n"
            "   25        14       101       102       103       104       105       106       107"
            "       108       109       110       111       112       113       114\n"
            "   0.00000    0       -1.00000  -2.00000  -3.00000  -4.00000  -5.00000  -6.00000"
            "  -7.00000  -8.00000  -9.00000 -10.00000 -11.00000 -12.00000 -13.00000 -14.00000\n"
            "\n");
  // No line starts with "(none)", so the section runs to the end of the echo and the check also
  // proves that nothing follows the one request.
  EXPECT_EQ(section(echo, " NUMBER OF S MATRICES", "(none)"),
            " NUMBER OF S MATRICES=  1\n"
            "  1  LLA=   1   LLB=   2 IN THE  1TH CELL  AA           1   30   31   55\n");
}

}  // namespace
}  // namespace qorn
