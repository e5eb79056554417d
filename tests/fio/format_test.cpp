// Parsing of format strings: what is accepted is covered by the read and
// write tables; here, what is refused, and the reversion point.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fio/format.h"
#include "fio/record_io.h"

namespace {

// The message is compared with what() as a whole, so the wording, the quoted format and the
// position are all fixed by the table.
struct Refused {
  const char* format;
  const char* message;
};

// Positions count from 1 and include the opening parenthesis. An error of something absent points
// one past the text: "(I4" has three characters and reports position 4.
const Refused kRefusedFormats[] = {
    {"I4", "format \"I4\", position 1: expected '('"},
    {"(I4", "format \"(I4\", position 4: missing ')'"},
    {"(I4))", "format \"(I4))\", position 5: text after the closing parenthesis"},
    {"(Q4)", "format \"(Q4)\", position 2: unknown descriptor 'Q'"},
    {"(E10.3)", "format \"(E10.3)\", position 2: unknown descriptor 'E'"},
    {"(F10)", "format \"(F10)\", position 5: expected '.'"},
    {"(I)", "format \"(I)\", position 3: expected a width after I"},
    {"(I0)", "format \"(I0)\", position 2: a field width must be at least 1"},
    {"(0X)", "format \"(0X)\", position 2: 0X skips no column"},
    {"(0I4)", "format \"(0I4)\", position 2: a count must be at least 1"},
    {"('abc)", "format \"('abc)\", position 7: unterminated literal"},
    {"(5Habc)", "format \"(5Habc)\", position 2: Hollerith literal runs past the end"},
    {"(3'ab')", "format \"(3'ab')\", position 3: a repeat count on a quoted literal"},
    {"(99999(99999I4))", "format \"(99999(99999I4))\", position 2: format too long once expanded"},
};

TEST(FormatTest, AFormatThisLayerCannotHandleIsRefusedWithItsPosition) {
  for (const Refused& r : kRefusedFormats) {
    SCOPED_TRACE(r.format);
    try {
      fio::Format f{r.format};
      // Reached when the constructor does not throw. It records a failure without throwing, so the
      // loop goes on to the remaining formats.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
}

// Restarts go to the last parenthesised group of the outer level (nested
// groups do not count), or to the start.
TEST(FormatTest, TheReversionPointIsTheLastOuterGroup) {
  // The value is an index into the expanded descriptors. Without an inner group it is 0, the start
  // of the format.
  EXPECT_EQ(fio::Format{"(12F10.5)"}.reversion_point(), 0);
  // The literal is descriptor 0 and 10X is descriptor 1, so the group starts at 2.
  EXPECT_EQ(fio::Format{"(' S = ',10X,14(X,I5,4X))"}.reversion_point(), 2);
  EXPECT_EQ(fio::Format{"(I2,2(I3,(I4)),I5)"}.reversion_point(), 1);
  EXPECT_EQ(fio::Format{"(/,I3,'TH UNIT',3(/,5X,'(',3F10.5,' )',5X,'(',F10.5,' )'),/)"}
                .reversion_point(),
            3);
}

TEST(FormatTest, RepeatCountsAreExpandedOnce) {
  const fio::Format f{"(' |S| = ',8X,14(X,I5,4X))"};
  // Fatal on a mismatch, because the next line indexes the list. 10X-style skips stay one
  // descriptor, so the group gives 3 entries, 14 times over, after the first 2: 44.
  ASSERT_EQ(f.descriptors().size(), 2u + 14u * 3u);
  EXPECT_EQ(f.descriptors()[3].name(), "I5");
  EXPECT_EQ(f.descriptors().back().name(), "4X");
  EXPECT_EQ(fio::Format{"(47('**'))"}.descriptors().size(), 47u);
}

}  // namespace
