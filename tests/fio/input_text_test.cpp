// Text that is no fixed-column record: lines too long to be one, tabs
// where columns are read, and control characters shown in a diagnostic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fio/record_io.h"

namespace {

fio::Unit unit_reading(const std::string& text) {
  return fio::Unit("qorn.dat", std::make_unique<std::istringstream>(text));
}

// The diagnostic of reading `text` as the lines of `statements`, one format
// per statement with a real item for each F in it; "" when every read
// succeeds.
std::string failure_reading(const std::string& text, const std::vector<const char*>& statements) {
  fio::Unit unit = unit_reading(text);
  try {
    for (const char* format : statements) {
      std::vector<float> values(static_cast<size_t>(std::count(format, format + std::strlen(format), 'F')));
      std::vector<fio::InItem> items;
      for (float& v : values) items.emplace_back(&v);
      fio::read(unit, fio::Format{format}, items);
    }
  } catch (const fio::Failure& failure) {
    return failure.what();
  }
  return "";
}

TEST(InputText, LinesUpToTheLongestAreReadAndLongerOnesRefused) {
  const std::string too_long =
      "qorn.dat, line 2: a line of more than 1024 characters, which no deck or MO file holds (a "
      "record takes at most 120 columns)";
  const std::string longest = "       1.5" + std::string(fio::kLongestLine - 10, ' ');
  // The first statement reads the empty first line, the second the line
  // under test (a slash first passes over a line of its own).
  struct Case {
    const char* name;
    std::string text;
    const char* second;
    std::string diagnostic;
  };
  const Case cases[] = {
      {"longest line", "\n" + longest + "\n", "(F10.0)", ""},
      {"longest line, CR-LF", "\n" + longest + "\r\n", "(F10.0)", ""},
      {"longest line, last of the file", "\n" + longest, "(F10.0)", ""},
      {"one character more", "\n" + longest + "x\n", "(F10.0)", too_long},
      {"one character more, CR-LF", "\n" + longest + "x\r\n", "(F10.0)", too_long},
      {"one character more, last of the file", "\n" + longest + "x", "(F10.0)", too_long},
      {"a megabyte without end of line", "\n" + std::string(1 << 20, '7'), "(F10.0)", too_long},
      {"passed over by a slash", "\n" + longest + "xx\n       2.5\n", "(/,F10.0)", too_long},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure_reading(c.text, {"(F10.0)", c.second}), c.diagnostic);
  }
}

TEST(InputText, TabsAreRefusedWhereColumnsAreReadOrPassedOver) {
  const std::string advice =
      "; fields are read by column and a tab, shown as several blanks, shifts them: use blanks";
  struct Case {
    const char* line;
    const char* format;
    std::string diagnostic;
  };
  const Case cases[] = {
      {"\t1.5", "(F5.0)", "qorn.dat, line 1, column 1: a tab character in the F5.0 field of columns 1-5" + advice},
      {"  1.5 \t2.5", "(F5.0,F5.0)", "qorn.dat, line 1, column 7: a tab character in the F5.0 field of columns 6-10" + advice},
      {"  1.5\t 2.5", "(F5.0,1X,F4.0)", "qorn.dat, line 1, column 6: a tab character between the fields" + advice},
      // After the last field the statement reads, the line is commentary.
      {"  1.5  2.5\tcommentary\t", "(F5.0,F5.0)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(failure_reading(std::string(c.line) + "\n", {c.format}), c.diagnostic);
  }
}

TEST(InputText, ControlCharactersInAFieldAreShownEscaped) {
  struct Case {
    std::string field;
    std::string shown;
  };
  const Case cases[] = {
      {std::string("1.0\0", 4), "1.0\\x00"},
      {"\x1b[31m", "\\x1b[31m"},
      {"1\x7f", "1\\x7f"},
      {"\"1\"", "\\\"1\\\""},
      {"1\\2", "1\\\\2"},
      {"1\r2", "1\\x0d2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string field = c.field + std::string(10 - c.field.size(), ' ');
    EXPECT_EQ(failure_reading(field + "\n", {"(F10.0)"}),
              "qorn.dat, line 1, columns 1-10: expected a real number (F10.0), found \"" + c.shown +
                  std::string(10 - c.field.size(), ' ') + "\"");
  }
  // Characters beyond ASCII are shown as they are, with a word on their width.
  EXPECT_EQ(failure_reading("  \xe2\x88\x92" "1.5\n", {"(F10.0)"}),
            "qorn.dat, line 1, columns 1-10: expected a real number (F10.0), found \"  \xe2\x88\x92"
            "1.5\" (a character beyond plain ASCII takes more than one column)");
}

}  // namespace

// What the reads of a file see, line by line: the line or the end of file
// or the failure, with the unit's line number and end state after each.
// Before every read, the next `depth` lines are looked at (farthest first);
// each look must show what the read it looks ahead to takes, and nothing
// where that read takes no line.
std::vector<std::string> reads_seen(const std::string& text, int depth) {
  constexpr int kReads = 6;
  fio::Unit unit = unit_reading(text);
  std::vector<std::string> seen;
  std::vector<std::vector<std::string>> looked;  // [read][ahead - 1]
  for (int read = 0; read < kReads; ++read) {
    looked.emplace_back(static_cast<size_t>(depth));
    for (int ahead = depth; ahead >= 1; --ahead) {
      std::string line;
      looked.back()[static_cast<size_t>(ahead - 1)] =
          unit.peek_line(line, ahead) ? "line \"" + line + "\"" : "none";
    }
    std::string line;
    std::string what;
    try {
      what = unit.next_line(line) ? "line \"" + line + "\"" : "end";
    } catch (const fio::Failure& failure) {
      what = std::string("failure: ") + failure.what();
    }
    seen.push_back(what + " at line " + std::to_string(unit.line_number()) +
                   (unit.at_end() ? ", at end" : ""));
    if (what.starts_with("failure")) break;
  }
  for (size_t read = 0; read < looked.size(); ++read) {
    for (size_t k = 0; k < looked[read].size(); ++k) {
      const std::string taken = read + k < seen.size() ? seen[read + k] : "none";
      const std::string expected = taken.starts_with("line") ? taken.substr(0, taken.find(" at line ")) : "none";
      EXPECT_EQ(looked[read][k], expected) << "read " << read << ", " << k + 1 << " ahead";
    }
  }
  return seen;
}

TEST(InputText, LookingAtTheNextLineChangesNothingTheReadsSee) {
  const std::string too_long(fio::kLongestLine + 1, 'x');
  const std::vector<std::pair<const char*, std::string>> texts = {
      {"plain lines", "   1\n   2\n   3\n"},
      {"no end of line after the last line", "   1\n   2"},
      {"CR-LF and empty lines", "   1\r\n\r\n\n   4\r\n"},
      {"empty file", ""},
      {"a line too long after the first", "   1\n" + too_long + "\n   3\n"},
      {"a line too long first", too_long},
  };
  for (const auto& [name, text] : texts) {
    SCOPED_TRACE(name);
    const std::vector<std::string> plain = reads_seen(text, 0);
    for (int depth = 1; depth <= 4; ++depth) EXPECT_EQ(reads_seen(text, depth), plain) << depth;
  }
}

TEST(InputText, ALookAtTheNextLineLeavesTheLineNumberOfTheLastRead) {
  fio::Unit unit = unit_reading("   1\n   2\n");
  std::string line;
  ASSERT_TRUE(unit.next_line(line));
  ASSERT_TRUE(unit.peek_line(line));
  EXPECT_EQ(line, "   2");
  EXPECT_EQ(unit.line_number(), 1);
  ASSERT_TRUE(unit.next_line(line));
  EXPECT_FALSE(unit.peek_line(line));
  EXPECT_EQ(unit.line_number(), 2);
  EXPECT_FALSE(unit.at_end()) << "only a read meets the end";
}
