// XYZ files as written by programs and by hand, and as they break.
#include <gtest/gtest.h>

#include "eht/xyz_checks.h"
#include "qorn/structure.hpp"
#include "qorn/errors.hpp"

namespace qorn::eht {
namespace {

TEST(EhtXyz, ReadsSymbolsInAnyCaseCrLfAndTrailingBlankLines) {
  const XyzMolecule xyz = parse_xyz(
      "3\r\nwater, O-H 0.96 A\r\no 0 0 0.1173\r\n"
      "H\t0.0 +0.7572 -0.4692\r\nh 0.0 -0.7572 -4.692e-1\r\n\r\n  \n",
      "water.xyz");
  EXPECT_EQ(xyz.comment, "water, O-H 0.96 A");
  const Molecule expected{{{"O", {0, 0, 0.1173}}, {"H", {0, 0.7572, -0.4692}}, {"H", {0, -0.7572, -0.4692}}}};
  EXPECT_EQ(xyz.molecule, expected);
  EXPECT_EQ(xyz.lines, (std::vector<int>{3, 4, 5}));
}

TEST(EhtXyz, BadFilesAreRefusedWithFileLineAndExpectation) {
  struct Case {
    const char* name;
    std::string text;
    std::string diagnostic;
  };
  const Case cases[] = {
      {"empty file", "", "m.xyz, line 1: the file is empty; expected the number of atoms"},
      {"count not a number", "two\nc\nH 0 0 0\n",
       "m.xyz, line 1: expected the number of atoms (a positive integer alone), found \"two\""},
      {"count zero", "0\nc\n", "m.xyz, line 1: expected the number of atoms (a positive integer alone), found \"0\""},
      {"count with more", "2 atoms\nc\n",
       "m.xyz, line 1: expected the number of atoms (a positive integer alone), found \"2 atoms\""},
      {"no comment line", "2\n",
       "m.xyz, line 2: the file ends before the comment line; expected a comment line and 2 atom lines"},
      {"fewer atoms than counted", "3\nc\nH 0 0 0\nH 0 0 0.74\n",
       "m.xyz, line 4: the file ends after 2 atoms; the count line says 3 atoms"},
      {"blank line among the atoms", "3\nc\nH 0 0 0\n\nH 0 0 0.74\n",
       "m.xyz, line 4: a blank line after 1 atom; the count line says 3 atoms"},
      {"more atoms than counted", "1\nc\nH 0 0 0\nH 0 0 0.74\n",
       "m.xyz, line 4: found \"H 0 0 0.74\" after the 1 atom of the count line; expected the end of the file "
       "(one molecule a file)"},
      {"unknown element", "2\nc\nH 0 0 0\nHx 0 0 0.74\n",
       "m.xyz, line 4: unknown element \"Hx\"; expected an element symbol such as C, H or Cl"},
      {"non-numeric coordinate", "2\nc\nH 0 0 0\nH 0 O.5 0.74\n",
       "m.xyz, line 4: expected the y coordinate (a real number in Å), found \"O.5\""},
      {"decimal comma", "2\nc\nH 0 0 0\nH 0 0 0,74\n",
       "m.xyz, line 4: expected the z coordinate (a real number in Å), found \"0,74\""},
      {"not finite", "2\nc\nH 0 0 0\nH nan 0 0.74\n",
       "m.xyz, line 4: expected the x coordinate (a real number in Å), found \"nan\""},
      {"missing coordinate", "2\nc\nH 0 0 0\nH 0 0.74\n",
       "m.xyz, line 4: expected an atom line \"Element x y z\" (coordinates in Å), found 3 fields in \"H 0 0.74\""},
      {"extra column", "2\nc\nH 0 0 0 0.1\nH 0 0 0.74\n",
       "m.xyz, line 3: expected an atom line \"Element x y z\" (coordinates in Å), found 5 fields in \"H 0 0 0 0.1\""},
      {"control character", "1\nc\nH 0 0 \x1b[0m\n",
       "m.xyz, line 3: expected the z coordinate (a real number in Å), found \"\\x1b[0m\""},
      {"coordinate of 1e308 Å", "2\nc\nH 0 0 0\nH 0 0 1e308\n",
       "m.xyz, line 4: expected the z coordinate from -100000 to 100000 Å, found \"1e308\""},
      {"coordinate of -1e308 Å", "2\nc\nH -1e308 0 0\nH 0 0 0.74\n",
       "m.xyz, line 3: expected the x coordinate from -100000 to 100000 Å, found \"-1e308\""},
      {"coordinate of 99999999999 Å", "2\nc\nH 0 0 0\nH 0 99999999999 0.74\n",
       "m.xyz, line 4: expected the y coordinate from -100000 to 100000 Å, found \"99999999999\""},
      {"atoms too close", "3\nc\nO 0 0 0\nH 0 0 0.96\nH 0 0.1 0.96\n",
       "m.xyz, line 5: atom 3 (H) is 0.100 Å from atom 2 (H) on line 4; expected at least 0.3 Å between atoms"},
      {"doubled atom", "2\nc\nC 1 2 3\nc 1 2 3\n",
       "m.xyz, line 4: atom 2 (C) is 0.000 Å from atom 1 (C) on line 3; expected at least 0.3 Å between atoms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parse_xyz(c.text, "m.xyz");
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), c.diagnostic);
    }
  }
}

TEST(EhtXyz, AtomsJustOutsideTheClosestDistanceAreAccepted) {
  EXPECT_EQ(parse_xyz("2\nc\nH 0 0 0\nH 0 0 0.3001\n", "m.xyz").molecule.atoms.size(), 2u);
}

}  // namespace
}  // namespace qorn::eht
