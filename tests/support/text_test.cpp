// What a diagnostic shows of the input: short, one line, valid UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "support/text.h"

namespace qorn::support {
namespace {

TEST(Text, ExcerptEscapesWhatIsNotPrintableUtf8AndCutsLongText) {
  struct Case {
    const char* what;
    std::string input;
    std::string expected;
  } cases[] = {
      {"plain", "C1 C 0.1", "C1 C 0.1"},
      {"control characters", std::string("a\tb\x01\nc\0d", 8), "a\\tb\\x01\\x0ac\\x00d"},
      {"quote and backslash", "say \"x\\y\"", "say \\\"x\\\\y\\\""},
      {"UTF-8 kept", "5 \xc3\x85 \xe2\x88\x9e \xf0\x9f\x98\x80", "5 \xc3\x85 \xe2\x88\x9e \xf0\x9f\x98\x80"},
      {"stray continuation byte", "a\x80z", "a\\x80z"},
      {"invalid lead bytes", "\xff\xfe\xc0\xc1\xf5", "\\xff\\xfe\\xc0\\xc1\\xf5"},
      {"sequence cut off by the end", "a\xe2\x88", "a\\xe2\\x88"},
      {"sequence broken by ASCII", "\xc3z", "\\xc3z"},
      {"long text", std::string(100, 'x'), std::string(40, 'x') + "..."},
      {"a sequence across the cut kept whole", std::string(39, 'x') + "\xc3\x85" + "yyy",
       std::string(39, 'x') + "\xc3\x85..."},
      // Found by qorn_fuzz_structure: a POSCAR line of NUL bytes made a
      // diagnostic of 586 bytes when the cut counted input bytes.
      {"escapes counted as shown", std::string(100, '\0'), [] {
         std::string ten;
         for (int k = 0; k < 10; ++k) ten += "\\x00";
         return ten + "...";
       }()},
      {"nothing cut at the end", "\xc3\x85", "\xc3\x85"},
  };
  for (const Case& c : cases) EXPECT_EQ(excerpt(c.input), c.expected) << c.what;
  EXPECT_EQ(excerpt(std::string(100, 'x'), kRecordBytes), std::string(80, 'x') + "...");
  EXPECT_EQ(shown("a\tb"), "\"a\\tb\"");
}

TEST(Text, SplitKeepsEveryPieceBetweenSeparators) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {""}},
      {"8,10,5", {"8", "10", "5"}},
      {"4,4,", {"4", "4", ""}},
      {",a,,b", {"", "a", "", "b"}},
      {"no separator", {"no separator"}},
  };
  for (const auto& [text, pieces] : cases) EXPECT_EQ(split(text, ','), pieces) << text;
}

}  // namespace
}  // namespace qorn::support
