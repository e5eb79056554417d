// The parameter table: the built-in data file as read, user files that
// replace or add elements, and every refused line with its diagnostic.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "eht/parameters.h"
#include "qorn/errors.hpp"

namespace qorn::testing {
namespace {

TEST(EhtParameters, BuiltInTableHoldsTheLiteratureValues) {
  const EhtParameters& table = default_eht_parameters();
  EXPECT_EQ(table.elements.size(), 36u);
  // Spot checks across the file: Hoffmann's H and C, a p-block element
  // with two exponents, a transition metal with its two-term d shell.
  struct Case {
    const char* symbol;
    int z, valence;
    std::size_t shell;
    EhtShellParameters expected;
  };
  const Case cases[] = {
      {"H", 1, 1, 0, {1, 0, -13.6, {{1.3, 1}}}},
      {"C", 6, 4, 1, {2, 1, -11.4, {{1.625, 1}}}},
      {"S", 16, 6, 1, {3, 1, -11.0, {{1.827, 1}}}},
      {"Fe", 26, 8, 2, {3, 2, -12.6, {{5.35, 0.5505}, {2.0, 0.626}}}},
      {"Hg", 80, 12, 2, {5, 2, -17.5, {{6.436, 0.6438}, {3.032, 0.5215}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    const EhtElement& e = table.elements.at(c.symbol);
    EXPECT_EQ(e.symbol, c.symbol);
    EXPECT_EQ(e.z, c.z);
    EXPECT_EQ(e.valence_electrons, c.valence);
    ASSERT_GT(e.shells.size(), c.shell);
    EXPECT_EQ(e.shells[c.shell], c.expected);
  }
  // Every shell is one the overlap engine evaluates.
  for (const auto& [symbol, element] : table.elements)
    for (const EhtShellParameters& p : element.shells)
      EXPECT_TRUE(evaluable_shell(Shell{0, p.n, p.l, p.terms})) << symbol << " " << p.n << " " << p.l;
}

TEST(EhtParameters, FileReplacesTheElementsItNamesAndAddsNewOnes) {
  const std::string text =
      "# sulfur with a 3d shell, double-zeta 3p; xenon added\n"
      "S 16 6 3s -20.0 2.122\n"
      "s 16 6 3p -11.0 2.5 0.6 1.4 0.5   # lower case symbol\n"
      "S 16 6 3d  -8.0 1.5\n"
      "\n"
      "XE 54 8 5s -20.0 2.5 1.0\n";
  const EhtParameters table = parse_eht_parameters(text, "sulfur.txt", default_eht_parameters());
  const EhtElement& s = table.elements.at("S");
  ASSERT_EQ(s.shells.size(), 3u);
  EXPECT_EQ(s.shells[1], (EhtShellParameters{3, 1, -11.0, {{2.5, 0.6}, {1.4, 0.5}}}));
  EXPECT_EQ(s.shells[2], (EhtShellParameters{3, 2, -8.0, {{1.5, 1}}}));
  EXPECT_EQ(table.elements.at("Xe"), (EhtElement{"Xe", 54, 8, {{5, 0, -20.0, {{2.5, 1.0}}}}}));
  EXPECT_EQ(table.elements.at("C"), default_eht_parameters().elements.at("C"));
  EXPECT_EQ(table.elements.size(), default_eht_parameters().elements.size() + 1);
}

TEST(EhtParameters, ReadsAFileFromDisk) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "qorn-eht-parameters-test.txt";
  std::ofstream(path) << "H 1 1 1s -12.0 1.2\n";
  const EhtParameters table = read_eht_parameters(path.string(), {});
  std::filesystem::remove(path);
  EXPECT_EQ(table.elements.at("H").shells.at(0).hii, -12.0);
  try {
    read_eht_parameters(path.string(), {});
    ADD_FAILURE() << "a missing file was read";
  } catch (const InputError& e) {
    EXPECT_EQ(std::string(e.what()), path.string() + ": cannot open the file (No such file or directory)");
  }
}

TEST(EhtParameters, BadLinesAreRefusedWithFileLineAndExpectation) {
  struct Case {
    const char* line;
    std::string diagnostic;  // after "p.txt, line 2: "
  };
  const Case cases[] = {
      {"C 6 4 2s", "expected at least 6 fields (element, Z, valence electrons, shell, H_ii in eV, exponent in 1/bohr), found 4"},
      {"Cx 6 4 2s -21.4 1.625", "unknown element symbol \"Cx\"; expected a symbol of the periodic table such as C or Cl"},
      {"C 7 4 2s -21.4 1.625", "expected Z = 6 for C, found \"7\""},
      {"C 6 x 2s -21.4 1.625", "expected the number of valence electrons of C (an integer from 0 to 6), found \"x\""},
      {"C 6 5 2p -11.4 1.625", "expected 4 valence electrons for C as on line 1, found \"5\""},
      {"C 6 4 2x -21.4 1.625", "expected a shell such as 1s, 3p or 4d, found \"2x\""},
      {"C 6 4 4f -21.4 1.625", "shell 4f has l = 3; expected an s, p or d shell (l up to 2, the overlap engine's range)"},
      {"C 6 4 7s -21.4 1.625", "shell 7s has n = 7; expected n from 1 to 6 (the overlap engine's range)"},
      {"C 6 4 2d -21.4 1.625", "shell 2d has n = 2; expected n from 3 to 6 (the overlap engine's range)"},
      {"C 6 4 2p -21,4 1.625", "expected H_ii of C 2p (a negative energy in eV), found \"-21,4\""},
      {"C 6 4 2p 3.0 1.625", "expected H_ii of C 2p (a negative energy in eV), found \"3.0\""},
      {"C 6 4 2p -11.4 0 1", "expected a Slater exponent above 0 (1/bohr) in field 6, found \"0\""},
      {"C 6 4 2p -11.4 -1.6", "expected a Slater exponent above 0 (1/bohr) in field 6, found \"-1.6\""},
      {"C 6 4 2p -11.4 1.6 0.5 2.0 x", "expected a non-zero weight in field 9, found \"x\""},
      {"C 6 4 2p -11.4 1.6 0.5 2.0", "expected one exponent, or up to three exponent-weight pairs, after H_ii; found 3 numbers"},
      {"C 6 4 2p -11.4 1 1 2 1 3 1 4 1", "expected one exponent, or up to three exponent-weight pairs, after H_ii; found 8 numbers"},
      {"C 6 4 2p -11.4 2.0 0.5 2.0 -0.5", "the terms of C 2p cancel (self-overlap 0); expected a function that does not vanish"},
      {"C 6 4 2s -21.4 1.625", "shell 2s of C is given twice (first on line 1); expected each shell once"},
      {"C\t6 4 2p -11.4 1.625 \x01", "expected a non-zero weight in field 7, found \"\\x01\""},
      // Numbers that parse but no atom has: each refused for its own range,
      // before the self-overlap they would spoil.
      {"C 6 4 2p -1e308 1.625", "expected H_ii of C 2p from -1000 to 0 eV (a valence ionisation energy), found \"-1e308\""},
      {"C 6 4 2p -1000.5 1.625", "expected H_ii of C 2p from -1000 to 0 eV (a valence ionisation energy), found \"-1000.5\""},
      {"H 1 1 1s -13.6 1e-320", "expected a Slater exponent from 0.01 to 100 (1/bohr) in field 6, found \"1e-320\""},
      {"C 6 4 2p -11.4 1.6 0.5 1e-320 0.5", "expected a Slater exponent from 0.01 to 100 (1/bohr) in field 8, found \"1e-320\""},
      {"C 6 4 2p -11.4 100.5", "expected a Slater exponent from 0.01 to 100 (1/bohr) in field 6, found \"100.5\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      parse_eht_parameters("C 6 4 2s -21.4 1.625\n" + std::string(c.line) + "\n", "p.txt", {});
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), "p.txt, line 2: " + c.diagnostic);
    }
  }
}

}  // namespace
}  // namespace qorn::testing
