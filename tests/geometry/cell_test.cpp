// The transfer matrix from cell constants, and Cartesian coordinates of a
// lattice cell with their listing.
#include "geometry/cell.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "input/reader_units.h"

namespace qorn {
namespace {

// TMAT as the echo prints it.
std::string printed(const Trans& t) {
  static const fio::Format kMatrix{"(3X,3F10.5,/,13X,2F10.5,/,23X,F10.5)"};
  std::ostringstream text;
  {
    fio::Unit out("matrix", text);
    fio::write(out, kMatrix, {t.TMAT(1), t.TMAT(2), t.TMAT(3), t.TMAT(4), t.TMAT(5), t.TMAT(6)});
  }
  return text.str();
}

struct CellCase {
  const char* name;
  float a, b, c, alpha, beta, gamma;
  const char* matrix;
};

TEST(TransferMatrix, PrintedElements) {
  const CellCase cases[] = {
      // cos(90 degrees) in single precision is about -4.37e-8, not 0.
      {"cubic from a alone", 10.0f, 0, 0, 0, 0, 0,
       "     10.00000  -0.00000  -0.00000\n"
       "               10.00000  -0.00000\n"
       "                         10.00000\n"},
      {"monoclinic", 7.5f, 8.0f, 12.0f, 0, 105.0f, 0,
       "      7.50000  -0.00000  -3.10583\n"
       "                8.00000  -0.00000\n"
       "                         11.59111\n"},
      {"triclinic", 7.5f, 8.0f, 12.0f, 80.0f, 105.0f, 95.0f,
       "      7.50000  -0.69725  -3.10583\n"
       "                7.96956   1.82001\n"
       "                         11.44733\n"},
      {"acute triclinic", 5.0f, 6.0f, 7.0f, 60.0f, 70.0f, 80.0f,
       "      5.00000   1.04189   2.39414\n"
       "                5.90885   3.13184\n"
       "                          5.78443\n"},
      // Only b and c default to a; a itself has no default.
      {"no a", 0, 0, 0, 0, 0, 0,
       "      0.00000  -0.00000  -0.00000\n"
       "                0.00000  -0.00000\n"
       "                          0.00000\n"},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    Trans t;
    set_transfer_matrix(t, c.a, c.b, c.c, c.alpha, c.beta, c.gamma);
    EXPECT_EQ(printed(t), c.matrix);
    EXPECT_EQ(t.TMAT(1), c.a);
  }
}

TEST(TransferMatrix, BlankLengthsAndAnglesTakeTheirDefaults) {
  Trans blank, given;
  set_transfer_matrix(blank, 6.0f, 0, 0, 0, 0, 0);
  set_transfer_matrix(given, 6.0f, 6.0f, 6.0f, 90.0f, 90.0f, 90.0f);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(blank.TMAT(i), given.TMAT(i)) << "element " << i;
  // Only exact zeros are defaults.
  Trans tiny;
  set_transfer_matrix(tiny, 6.0f, 1e-30f, 0, 0, 0, 0);
  EXPECT_LT(tiny.TMAT(4), 1e-29f);
}

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Two atoms in a triclinic cell (a 7.5, b 8, c 12, alpha 80, beta 105,
// gamma 95: the matrix below, as the set-up forms it), cells at the origin,
// at a and at (0.5, -1, 1).
std::unique_ptr<JobState> triclinic_pair() {
  auto js = testing::fresh_state();
  const std::uint32_t tmat[6] = {0x40F00000, 0xBF327EB9, 0xC046C5E5,
                                 0x40FF069E, 0x3FE8F634, 0x41372844};
  for (int i = 1; i <= 6; ++i) js->trans.TMAT(i) = from_bits(tmat[i - 1]);
  js->atom.NATOM = 2;
  js->trans.NUNIT = 1;
  js->atom.NSP(1) = 1;
  js->atom.NSP(2) = 2;
  js->atom.XF(1) = 0.1f;
  js->atom.YF(1) = 0.2f;
  js->atom.ZF(1) = 0.3f;
  js->atom.XF(2) = -0.35f;
  js->atom.YF(2) = 0.45f;
  js->atom.ZF(2) = 0.05f;
  js->lu.TC(1, 2) = 1.0f;
  js->lu.TC(1, 3) = 0.5f;
  js->lu.TC(2, 3) = -1.0f;
  js->lu.TC(3, 3) = 1.0f;
  js->lu.NTC = 3;
  return js;
}

TEST(Rectan, CoordinatesInTheWrittenOrder) {
  // Bits of single-precision X, Y, Z with the translation added first and
  // X summed as (T11 u + T12 v) + T13 w.
  const std::uint32_t expected[3][2][3] = {
      {{0xBEA4740A, 0x4008F460, 0x405BC9EC}, {0xC04604F3, 0x406B58E8, 0x3F12869D}},
      {{0x40E5B8C0, 0x4008F460, 0x405BC9EC}, {0x408CFD86, 0x406B58E8, 0x3F12869D}},
      {{0x3F829690, 0xC0804EE0, 0x416E1ABE}, {0xBFE05654, 0xC01E393A, 0x414050AD}},
  };
  auto js = triclinic_pair();
  js->inout.LOUT = 91;
  testing::ReaderUnits io("");
  for (int cell = 1; cell <= 3; ++cell) {
    Coordinates X, Y, Z;
    rectan(*js, io.units, cell, X, Y, Z);
    for (int i = 1; i <= 2; ++i) {
      SCOPED_TRACE("cell " + std::to_string(cell) + ", atom " + std::to_string(i));
      EXPECT_EQ(std::bit_cast<std::uint32_t>(X(i)), expected[cell - 1][i - 1][0]);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(Y(i)), expected[cell - 1][i - 1][1]);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(Z(i)), expected[cell - 1][i - 1][2]);
    }
  }
}

TEST(Rectan, TheNextCellAlongAShiftsXByT11) {
  auto js = triclinic_pair();
  js->inout.LOUT = 99;
  testing::ReaderUnits io("");
  Coordinates X1, Y1, Z1, X2, Y2, Z2;
  rectan(*js, io.units, 1, X1, Y1, Z1);
  rectan(*js, io.units, 2, X2, Y2, Z2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NEAR(X2(i) - X1(i), js->trans.TMAT(1), 1e-5f);
    EXPECT_EQ(Y2(i), Y1(i));
    EXPECT_EQ(Z2(i), Z1(i));
  }
  EXPECT_FALSE(io.units.is_attached(99));  // above 90: no listing at all
}

TEST(Rectan, ListsTheFirstUnitOnLoutAndConvertsEveryUnit) {
  auto js = triclinic_pair();
  js->trans.NUNIT = 2;
  js->atom.XF(3) = 0.5f;  // slot of atom 1 in unit 2
  js->inout.LOUT = 8;
  testing::ReaderUnits io("");
  io.add_output(8, "fort.8");
  Coordinates X, Y, Z;
  rectan(*js, io.units, 2, X, Y, Z);
  EXPECT_EQ(io.output(8),
            "\n"
            "\n"
            " RECTANGULAR COODINATES OF THE  2TH UNIT\n"
            "     ATOM  NSP      X         Y         Z\n"
            "       1    1      7.17880   2.13992   3.43420\n"
            "       2    2      4.40595   3.67730   0.57237\n");
  EXPECT_EQ(io.report(), "");
  EXPECT_NEAR(X(3), 7.5f * 1.5f, 1e-5f);  // converted, not listed
  EXPECT_EQ(X(5), 0.0f);                  // beyond NATOM x NUNIT: untouched
}

}  // namespace
}  // namespace qorn
