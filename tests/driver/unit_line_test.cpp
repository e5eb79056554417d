// The unit line: defaults for values outside 1..99, and refusal of unit
// numbers that would write onto an input file.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "driver/program.h"

namespace qorn {
namespace {

fio::UnitTable deck_with(const std::string& text) {
  fio::UnitTable units;
  units.attach(5, std::make_unique<fio::Unit>("qorn.dat", std::make_unique<std::istringstream>(text)));
  return units;
}

struct UnitLineCase {
  const char* line;
  int lin, lout, lfin;
};

class UnitLineDefaults : public ::testing::TestWithParam<UnitLineCase> {};

TEST_P(UnitLineDefaults, ReplacesValuesOutsideOneToNinetyNine) {
  const UnitLineCase& c = GetParam();
  fio::UnitTable units = deck_with(std::string(c.line) + "\n");
  Inout io;
  read_unit_line(io, units);
  EXPECT_EQ(io.LIN, c.lin);
  EXPECT_EQ(io.LOUT, c.lout);
  EXPECT_EQ(io.LFIN, c.lfin);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitLineDefaults,
    ::testing::Values(UnitLineCase{"", 5, 6, 6},                 // blank line: all defaults
                      UnitLineCase{"   0 100   7", 5, 6, 7},     // 0 and 100 replaced
                      UnitLineCase{"  99  98  97", 99, 98, 97},  // largest values kept
                      UnitLineCase{"  -3  -1  -2", 5, 6, 6},     // negatives replaced
                      UnitLineCase{"   5  95   6   40", 5, 95, 6},  // columns 13- ignored
                      UnitLineCase{"  10  99   6", 10, 99, 6}));  // LOUT above 90 may be LIN

TEST(UnitLine, RefusesUnitsThatWouldOverwriteAnInputFile) {
  for (const char* line : {"   8   6   8",     // report over the job records
                           "   5   6   5",     // report over the deck
                           "   6   6   6",     // job records read from the report
                           "   8   8   6",     // listing over the job records
                           "   5   5   6",     // listing over the deck
                           "  99  98  99"}) {  // LFIN equal to LIN
    fio::UnitTable units = deck_with(std::string(line) + "\n");
    Inout io;
    try {
      read_unit_line(io, units);
      ADD_FAILURE() << "accepted unit line \"" << line << '"';
    } catch (const fio::Failure& failure) {
      const std::string message = failure.what();
      EXPECT_NE(message.find("qorn.dat, line 1"), std::string::npos) << message;
      EXPECT_NE(message.find("unit line"), std::string::npos) << message;
    }
  }
}

TEST(UnitLine, MalformedOrMissingLineEndsTheRun) {
  fio::UnitTable letters = deck_with("  ab\n");
  Inout io;
  EXPECT_THROW(read_unit_line(io, letters), fio::Failure);
  fio::UnitTable empty = deck_with("");
  EXPECT_THROW(read_unit_line(io, empty), fio::Failure);
}

}  // namespace
}  // namespace qorn
