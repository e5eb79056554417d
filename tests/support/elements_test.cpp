// The element table: symbols both ways, covalent radii against the
// published table, valence electrons against the EHT parameter table.
#include <gtest/gtest.h>

#include "qorn/eht.hpp"
#include "qorn/elements.hpp"

namespace qorn {
namespace {

TEST(Elements, SymbolsAndNumbersGoBothWaysInAnyCase) {
  for (int z = 1; z <= kElementCount; ++z) {
    const std::string symbol = element_symbol(z);
    EXPECT_EQ(atomic_number(symbol), z) << symbol;
    std::string upper = symbol;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(atomic_number(upper), z) << upper;
    EXPECT_EQ(canonical_element(upper), symbol);
  }
  struct Case {
    const char* symbol;
    int z;
  };
  const Case cases[] = {{"H", 1}, {"c", 6}, {"CL", 17}, {"Fe", 26}, {"og", 118},
                        {"", 0},  {"X", 0}, {"Cll", 0}, {"D", 0},   {"C ", 0}};
  for (const Case& c : cases) EXPECT_EQ(atomic_number(c.symbol), c.z) << '"' << c.symbol << '"';
  EXPECT_EQ(canonical_element("q"), "");
  EXPECT_THROW(element_symbol(0), std::out_of_range);
  EXPECT_THROW(element_symbol(119), std::out_of_range);
}

// IUPAC standard atomic weights (CIAAW), abridged to five figures.
TEST(Elements, AtomicMassesAreTheStandardAtomicWeights) {
  struct Case {
    int z;
    double mass;  // amu
  };
  const Case cases[] = {{1, 1.008}, {6, 12.011}, {7, 14.007}, {8, 15.999}, {16, 32.06}, {35, 79.904}, {86, 222.0}};
  for (const Case& c : cases) EXPECT_EQ(atomic_mass_amu(c.z), c.mass) << c.z;
  for (int z = 2; z <= 86; ++z) EXPECT_GT(atomic_mass_amu(z), atomic_mass_amu(1)) << z;
  EXPECT_EQ(atomic_mass_amu(0), -1);
  EXPECT_EQ(atomic_mass_amu(87), -1);
}

// Cordero et al., Dalton Trans. 2832 (2008), Table 2.
TEST(Elements, CovalentRadiiAreCorderos) {
  struct Case {
    const char* symbol;
    double radius;  // Å
  };
  const Case cases[] = {{"H", 0.31}, {"C", 0.76}, {"N", 0.71}, {"O", 0.66}, {"S", 1.05}, {"Cl", 1.02},
                        {"Fe", 1.32}, {"Br", 1.20}, {"I", 1.39}, {"Pt", 1.36}, {"Cs", 2.44}, {"Cm", 1.69}};
  for (const Case& c : cases) EXPECT_EQ(covalent_radius(c.symbol), c.radius) << c.symbol;
  // Beyond the published table, and what is no canonical symbol.
  for (const char* none : {"Bk", "Og", "CL", "", "Xx"}) EXPECT_EQ(covalent_radius(none), -1.0) << none;
}

// Two sources that must agree: the rule by group and the valence
// electrons written into data/eht_parameters.txt.
TEST(Elements, ValenceElectronsAgreeWithTheEhtTable) {
  const EhtParameters& table = default_eht_parameters();
  ASSERT_FALSE(table.elements.empty());
  for (const auto& [symbol, element] : table.elements)
    EXPECT_EQ(valence_electrons(atomic_number(symbol)), element.valence_electrons) << symbol;
  struct Case {
    int z, valence;
  };
  const Case cases[] = {{2, 2},   {10, 8},  {13, 3},  {21, 3},  {57, -1}, {70, -1}, {71, 3},
                        {72, 4},  {82, 4},  {86, 8},  {88, 2},  {89, -1}, {102, -1}, {103, 3},
                        {112, 12}, {118, 8}, {0, -1}, {119, -1}};
  for (const Case& c : cases) EXPECT_EQ(valence_electrons(c.z), c.valence) << "z = " << c.z;
}

}  // namespace
}  // namespace qorn
