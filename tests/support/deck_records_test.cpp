// Deck records as the classic program reads them: fixed-width fields that
// keep every digit they can, and records whose columns do not move.
#include <gtest/gtest.h>

#include "qorn/errors.hpp"
#include "support/deck_records.h"

namespace qorn::support {
namespace {

TEST(DeckFields, RealsKeepTheDigitsTheFieldHoldsAndNoMore) {
  struct Case {
    double value;
    int width;
    const char* field;
  };
  const Case cases[] = {
      {1.625, 10, "     1.625"},       {-0.123456789012, 10, "-0.1234568"}, {0.0, 10, "       0.0"},
      {-1e-12, 10, "       0.0"},      {90.0, 10, "      90.0"},          {12345678.0, 10, "12345678.0"},
      {-13.6, 5, "-13.6"},
  };
  for (const Case& c : cases) EXPECT_EQ(real_field(c.value, c.width), c.field) << c.value;
  EXPECT_THROW(real_field(1e12, 10), InputError);
}

TEST(DeckRecords, AGroupWithAMultipleZetaShell) {
  const DeckGroup group{"Fe", {{4, 0, -9.1, {{1.9, 1.0}}}, {3, 2, -12.6, {{5.35, 0.5505}, {2.0, 0.626}}}}};
  const std::string records = group_records(group, 3);
  // The program reads no further than column 65; comments begin in 67.
  const auto line = [](const std::string& record, const std::string& comment) {
    return record + std::string(66 - record.size(), ' ') + comment + "\n";
  };
  const std::string expected =
      line("Fe     2", "group 3: Fe, 2 orbital lines") +
      line("   4   0         1.9      -9.1", "Fe n=4 l=0, H_ii in eV") +
      line("   3   2         0.0     -12.6", "Fe n=3 l=2, exponent 0: terms below, H_ii in eV") +
      line("   2       5.35    0.5505       2.0     0.626", "Fe n=3 l=2: exponent, weight (renormalised)") +
      line("   0", "end of Fe orbitals");
  EXPECT_EQ(records, expected);
}

TEST(DeckRecords, CapacitiesAreTheJobStates) {
  EXPECT_EQ(kDeckMaxAtoms, 311);
  std::vector<DeckGroup> groups(kMaxGroups + 1, DeckGroup{"C", {}});
  try {
    check_group_capacities(groups, "the molecule needs");
    ADD_FAILURE() << "11 groups accepted";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(),
                 "--deck: the molecule needs 11 groups (one per element); expected at most 10, the program's capacity");
  }
  groups.resize(1);
  groups[0].shells.assign(kMaxZetaSets + 1, DeckShell{2, 1, -11.4, {{1.6, 0.5}, {3.0, 0.5}}});
  groups.push_back(groups[0]);
  groups[0].shells.resize(8);
  groups[1].shells.resize(8);
  EXPECT_THROW(check_group_capacities(groups, "the molecules of a job need"), InputError);  // 16 multiple-zeta
  groups[1].shells.resize(7);
  EXPECT_NO_THROW(check_group_capacities(groups, "the molecules of a job need"));
}

TEST(DeckRecords, MoRecordsHoldTwelveCoefficientsALine) {
  std::vector<double> coefficients(13, 0.5);
  coefficients[12] = -0.25;
  const std::string mo = mo_records("pentacene, MO 51", 51, -11.25, true, coefficients);
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += "       0.5";
  EXPECT_EQ(mo, "pentacene, MO 51\n extended Hueckel, coefficients over the basis of qorn.dat\n"
                "  MO no 51 E =     -11.25  1\n" + twelve + "\n     -0.25\n");
}

}  // namespace
}  // namespace qorn::support
