// begin: the basis list of the asymmetric unit, its count check, the basis
// ranges of the requests and the images of the further symmetry units.
#include "geometry/basis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/basis_list.h"
#include "geometry/mo_ranges.h"
#include "input/reader_units.h"

namespace qorn {
namespace {

using testing::ReaderUnits;

struct Line {
  int n, l;
  float zeta, hii;
  int zeta_set = 0;
};

void set_group(JobState& js, int g, const std::vector<Line>& lines) {
  Orbl& o = js.orbl;
  o.ATNAM(g) = Label::of(std::string("G").append(std::to_string(g)));
  o.NAOB(g) = static_cast<int>(lines.size());
  for (int j = 1; j <= o.NAOB(g); ++j) {
    const Line& line = lines[static_cast<size_t>(j - 1)];
    o.NQN(j, g) = line.n;
    o.LQN(j, g) = line.l;
    o.ZORB(j, g) = line.zeta;
    o.HII(j, g) = line.hii;
    o.IZSET(j, g) = line.zeta_set;
  }
}

void set_atoms(JobState& js, const std::vector<int>& groups) {
  js.atom.NATOM = js.atom.NATRD = static_cast<int>(groups.size());
  js.par.NGROUP = 0;
  for (int i = 1; i <= js.atom.NATOM; ++i) {
    js.atom.NSP(i) = groups[static_cast<size_t>(i - 1)];
    if (js.atom.NSP(i) > js.par.NGROUP) js.par.NGROUP = js.atom.NSP(i);
  }
}

void one_set(JobState& js, int nbmo, int nmo) {
  js.symorb.NCELL = 1;
  js.symorb.NBMO(1) = nbmo;
  js.symorb.NBAS = nbmo;
  js.orbl.NMO(1) = nmo;
  js.trans.NUNIT = 1;
}

struct Function {
  int n, l, m;
  float zeta;
  int zeta_set, atom;
};

void expect_list(const JobState& js, const std::vector<Function>& expected) {
  const Symorb& b = js.symorb;
  for (size_t i = 0; i < expected.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    const Function& f = expected[i];
    SCOPED_TRACE("basis function " + std::to_string(k));
    EXPECT_EQ(b.NBF(k), f.n);
    EXPECT_EQ(b.LBF(k), f.l);
    EXPECT_EQ(b.MBF(k), f.m);
    EXPECT_EQ(b.ZBF(k), f.zeta);
    EXPECT_EQ(b.IZBF(k), f.zeta_set);
    EXPECT_EQ(b.IATBF(k), f.atom);
  }
}

TEST(BasisList, AtomByAtomLineByLineShellsWithMAscending) {
  auto js = testing::fresh_state();
  set_group(*js, 1, {{2, 0, 1.625f, -21.4f}, {2, 1, 1.625f, -11.4f}});
  set_group(*js, 2, {{3, 2, 0.0f, -9.0f, 4}, {4, -1, 1.0f, -1.0f}});
  set_group(*js, 3, {});  // no orbital lines: contributes nothing
  set_atoms(*js, {1, 3, 2, 1});
  EXPECT_EQ(build_basis_list(*js, "qorn.dat"), 13);
  expect_list(*js, {
                       {2, 0, 0, 1.625f, 0, 1},
                       {2, 1, -1, 1.625f, 0, 1},
                       {2, 1, 0, 1.625f, 0, 1},
                       {2, 1, 1, 1.625f, 0, 1},
                       // a d shell with multiple zeta; the l = -1 line gives nothing
                       {3, 2, -2, 0.0f, 4, 3},
                       {3, 2, -1, 0.0f, 4, 3},
                       {3, 2, 0, 0.0f, 4, 3},
                       {3, 2, 1, 0.0f, 4, 3},
                       {3, 2, 2, 0.0f, 4, 3},
                       {2, 0, 0, 1.625f, 0, 4},
                       {2, 1, -1, 1.625f, 0, 4},
                       {2, 1, 0, 1.625f, 0, 4},
                       {2, 1, 1, 1.625f, 0, 4},
                   });
}

TEST(BasisList, CountCheckAgainstTheMoFiles) {
  struct Case {
    int nbas;
    const char* report;
  };
  const Case cases[] = {
      {8, ""},
      {9, "\n ***** WARNING *****\n NUMBER OF NBAS CONFLICTS\n"},
      {7, "\n ***** WARNING *****\n NUMBER OF NBAS CONFLICTS\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nbas);
    ReaderUnits io("");
    io.add_output(7, "fort.7");
    auto js = testing::fresh_state();
    js->inout.LFIN = 7;  // the warning still goes to the report file
    set_group(*js, 1, {{2, 0, 1.6f, -21.4f}, {2, 1, 1.6f, -11.4f}});
    set_atoms(*js, {1, 1});
    one_set(*js, c.nbas, 1);
    begin(*js, io.units);
    EXPECT_EQ(io.report(), c.report);
    EXPECT_EQ(io.output(7), "");
    EXPECT_EQ(js->symorb.NBAS, c.nbas);  // the MO files keep the last word
    EXPECT_EQ(js->symorb.IATBF(8), 2);
  }
}

TEST(MoRanges, SetsSideBySideInReadingOrder) {
  Symorb so;
  so.NCELL = 3;
  so.NBMO(1) = 10;
  so.NBMO(2) = 20;
  so.NBMO(3) = 5;
  Lu lu;
  lu.NSMAT = 3;
  const int requests[3][2] = {{2, 3}, {1, 1}, {3, 1}};
  for (int s = 1; s <= 3; ++s) {
    lu.LLA(s) = requests[s - 1][0];
    lu.LLB(s) = requests[s - 1][1];
  }
  set_request_ranges(lu, so);
  const int ranges[3][4] = {{11, 30, 31, 35}, {1, 10, 1, 10}, {31, 35, 1, 10}};
  for (int s = 1; s <= 3; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(lu.LLA(s), ranges[s - 1][0]);
    EXPECT_EQ(lu.LAEND(s), ranges[s - 1][1]);
    EXPECT_EQ(lu.LLB(s), ranges[s - 1][2]);
    EXPECT_EQ(lu.LBEND(s), ranges[s - 1][3]);
  }
}

TEST(MoRanges, BeginSetsTheSameRangesForAnyNumberOfUnits) {
  for (int units : {1, 3}) {
    SCOPED_TRACE(units);
    ReaderUnits io("");
    auto js = testing::fresh_state();
    set_group(*js, 1, {{1, 0, 1.3f, -13.6f}});
    set_atoms(*js, {1, 1, 1});
    js->symorb.NCELL = 2;
    js->symorb.NBMO(1) = 1;
    js->symorb.NBMO(2) = 2;
    js->symorb.NBAS = 3;
    js->trans.NUNIT = units;
    for (int u = 1; u <= units; ++u) js->trans.UNIT(1, u) = js->trans.UNIT(5, u) = js->trans.UNIT(9, u) = 1.0f;
    js->lu.NSMAT = 1;
    js->lu.LLA(1) = js->addk.LLA0(1) = 2;
    js->lu.LLB(1) = js->addk.LLB0(1) = 1;
    begin(*js, io.units);
    EXPECT_EQ(js->lu.LLA(1), 2);
    EXPECT_EQ(js->lu.LAEND(1), 3);
    EXPECT_EQ(js->lu.LLB(1), 1);
    EXPECT_EQ(js->lu.LBEND(1), 1);
    EXPECT_EQ(js->addk.LLA0(1), 2);  // the set numbers as read stay
    EXPECT_EQ(js->addk.LLB0(1), 1);
    EXPECT_EQ(io.report(), "");
  }
}

// One atom with an s, a p and a d shell (9 functions) in one MO set, and a
// second unit with matrix R and translation t.
std::unique_ptr<JobState> spd_atom_with_unit(const float (&R)[9], const float (&t)[3]) {
  auto js = testing::fresh_state();
  set_group(*js, 1, {{2, 0, 1.6f, -21.4f}, {2, 1, 1.6f, -11.4f}, {3, 2, 2.0f, -8.0f}});
  set_atoms(*js, {1});
  js->atom.XF(1) = 0.1f;
  js->atom.YF(1) = 0.2f;
  js->atom.ZF(1) = 0.3f;
  one_set(*js, 9, 2);
  js->trans.NUNIT = 2;
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int e = 1; e <= 9; ++e) {
    js->trans.UNIT(e, 1) = identity[e - 1];
    js->trans.UNIT(e, 2) = R[e - 1];
  }
  for (int e = 1; e <= 3; ++e) js->trans.UNIT(9 + e, 2) = t[e - 1];
  // Coefficient of function k in MO slot j: k + 10 j.
  for (int j = 1; j <= 2; ++j)
    for (int k = 1; k <= 9; ++k) js->orbl.COEF(k, j) = static_cast<float>(k + 10 * j);
  return js;
}

struct ImageCase {
  const char* name;
  float R[9];
  float t[3];
  float signs[9];      // image coefficient / unit-1 coefficient, for diagonal R
  float position[3];   // fractional coordinates of the image of (0.1, 0.2, 0.3)
};

TEST(SymmetryImages, DiagonalUnits) {
  const ImageCase cases[] = {
      {"inversion", {-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0},
       //  s   py  pz  px  dxy dyz dz2 dxz dx2-y2
       {1, -1, -1, -1, 1, 1, 1, 1, 1},
       {-0.1f, -0.2f, -0.3f}},
      {"two-fold axis along b", {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0.5f, 0.5f, 0.5f},
       {1, 1, -1, -1, -1, -1, 1, 1, 1},
       {0.4f, 0.7f, 0.2f}},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderUnits io("");
    auto js = spd_atom_with_unit(c.R, c.t);
    begin(*js, io.units);
    for (int j = 1; j <= 2; ++j) {
      for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(js->orbl.COEF(9 + k, j), c.signs[k - 1] * js->orbl.COEF(k, j))
            << "function " << k << ", slot " << j;
      }
    }
    EXPECT_FLOAT_EQ(js->atom.XF(2), c.position[0]);
    EXPECT_FLOAT_EQ(js->atom.YF(2), c.position[1]);
    EXPECT_FLOAT_EQ(js->atom.ZF(2), c.position[2]);
    // The image functions sit on the image atom.
    for (int k = 1; k <= 9; ++k) {
      EXPECT_EQ(js->symorb.IATBF(9 + k), 2);
      EXPECT_EQ(js->symorb.MBF(9 + k), js->symorb.MBF(k));
      EXPECT_EQ(js->symorb.ZBF(9 + k), js->symorb.ZBF(k));
    }
  }
}

TEST(SymmetryImages, PShellsFollowTheFullMatrix) {
  // x' = z, y' = x, z' = y: the p coefficients (y, z, x) become (x, y, z).
  const float R[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  const float t[3] = {0, 0, 0};
  ReaderUnits io("");
  auto js = spd_atom_with_unit(R, t);
  begin(*js, io.units);
  const Orbl& o = js->orbl;
  for (int j = 1; j <= 2; ++j) {
    EXPECT_EQ(o.COEF(11, j), o.COEF(4, j));  // y' from x
    EXPECT_EQ(o.COEF(12, j), o.COEF(2, j));  // z' from y
    EXPECT_EQ(o.COEF(13, j), o.COEF(3, j));  // x' from z
    // d shells see only the diagonal of R, which is zero here.
    EXPECT_EQ(o.COEF(14, j), 0.0f);
    EXPECT_EQ(o.COEF(16, j), o.COEF(7, j));
  }
  EXPECT_FLOAT_EQ(js->atom.XF(2), 0.3f);
  EXPECT_FLOAT_EQ(js->atom.YF(2), 0.1f);
  EXPECT_FLOAT_EQ(js->atom.ZF(2), 0.2f);
}

TEST(SymmetryImages, EachSetCarriesItsOwnMos) {
  // Two sets of one p shell each; set 1 has two MOs, set 2 one.
  ReaderUnits io("");
  auto js = testing::fresh_state();
  set_group(*js, 1, {{2, 1, 1.6f, -11.4f}});
  set_atoms(*js, {1, 1});
  js->symorb.NCELL = 2;
  js->symorb.NBMO(1) = js->symorb.NBMO(2) = 3;
  js->symorb.NBAS = 6;
  js->orbl.NMO(1) = 2;
  js->orbl.NMO(2) = 1;
  js->trans.NUNIT = 2;
  const float inversion[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
  for (int e = 1; e <= 9; ++e) js->trans.UNIT(e, 2) = inversion[e - 1];
  for (int k = 1; k <= 12; ++k)
    for (int j = 1; j <= 2; ++j) js->orbl.COEF(k, j) = 5.0f;
  begin(*js, io.units);
  EXPECT_EQ(js->orbl.COEF(7, 1), -5.0f);
  EXPECT_EQ(js->orbl.COEF(9, 2), -5.0f);
  EXPECT_EQ(js->orbl.COEF(10, 1), -5.0f);
  EXPECT_EQ(js->orbl.COEF(12, 2), 5.0f);  // set 2 has no slot 2
  EXPECT_EQ(js->symorb.IATBF(10), 4);
}

TEST(SymmetryImages, AShellStraddlingTheLastColumnIsCarriedWithinTheTable) {
  // 95 atoms with a d shell, 3 with an s shell and one more d atom: 483
  // functions, but the MO files declare 479, so the last d shell (479..483)
  // straddles NBAS.  Its image in unit 2 would reach column 962.
  ReaderUnits io("");
  auto js = testing::fresh_state();
  set_group(*js, 1, {{3, 2, 2.0f, -8.0f}});
  set_group(*js, 2, {{1, 0, 1.3f, -13.6f}});
  std::vector<int> groups(95, 1);
  groups.insert(groups.end(), {2, 2, 2, 1});
  set_atoms(*js, groups);
  one_set(*js, 479, 1);
  js->trans.NUNIT = 2;
  for (int e : {1, 5, 9}) js->trans.UNIT(e, 2) = -1.0f;
  for (int k = 1; k <= 479; ++k) js->orbl.COEF(k, 1) = static_cast<float>(k);
  begin(*js, io.units);
  EXPECT_EQ(io.report(), "\n ***** WARNING *****\n NUMBER OF NBAS CONFLICTS\n");
  EXPECT_EQ(js->orbl.COEF(479 + 478, 1), 478.0f);  // the last s function
  EXPECT_EQ(js->orbl.COEF(479 + 479, 1), 479.0f);  // xy of the straddling shell
  EXPECT_EQ(js->symorb.LBF(958), 2);
}

struct BasisError {
  const char* name;
  std::vector<int> groups;
  int natrd;
  std::vector<Line> lines;
  const char* message;
};

TEST(BasisList, AtomsAndOrbitalsOutsideTheJob) {
  const BasisError cases[] = {
      {"atom count beyond the atom records", {1, 1, 0}, 2, {{1, 0, 1.3f, -13.6f}},
       "qorn.dat: atom 3 has group number NSP=0, outside the groups 1..1 read; the atom count "
       "NATOM=3 exceeds the 2 atom records read"},
      {"negative group number", {1, -1}, 2, {{1, 0, 1.3f, -13.6f}},
       "qorn.dat: atom 2 has group number NSP=-1, outside the groups 1..1 read"},
      {"exponent 0 without a multiple-zeta set", {1}, 1, {{1, 0, 0.0f, 0.0f}},
       "qorn.dat: orbital line 1 of group 1 ('G1  '), used by atom 1, has exponent 0 but no "
       "multiple-zeta set (set 0; NAOB=1 declares more orbital lines than the group's records "
       "gave)"},
      {"more than 960 functions", std::vector<int>(60, 1), 60,
       {{4, 3, 1.0f, -1.0f}, {4, 3, 1.0f, -1.0f}, {3, 2, 1.0f, -1.0f}},
       "qorn.dat: atom 51 (group 1 ('G1  ')) takes the basis list past 960 functions"},
  };
  for (const BasisError& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderUnits io("");
    auto js = testing::fresh_state();
    set_group(*js, 1, c.lines);
    set_atoms(*js, c.groups);
    js->par.NGROUP = 1;
    js->atom.NATRD = c.natrd;
    one_set(*js, 1, 1);
    try {
      begin(*js, io.units);
      ADD_FAILURE() << "no diagnostic";
    } catch (const fio::Failure& failure) {
      EXPECT_STREQ(failure.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace qorn
