/*
 * Parses a format string into a flat list of descriptors by recursive descent. One position moves
 * through the text while parse_list and parse_item call each other for nested groups, and repeat
 * counts are unrolled as they are met, so the result holds neither groups nor counts. Along with
 * the list comes the reversion index: where the last group directly inside the outer parentheses
 * begins, or 0 without one. Errors are thrown as std::invalid_argument with a position counted
 * from 1.
 */
#include "fio/format.h"

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace fio {

namespace {

using Descriptor = Format::Descriptor;
using Kind = Descriptor::Kind;

// Far beyond any format of the program; guards against a slip such as a
// repeat count of 99999 on a group.
constexpr size_t kMaxExpandedDescriptors = 100000;
// Also keeps read_number from overflowing: n is at most 99999 before a digit is added, so it never
// passes 999999.
constexpr int kMaxNumber = 99999;

// Good for one parse: the position is not reset and the list is moved out at the end. It refers to
// the caller's text, which must outlive it.
class FormatParser {
 public:
  explicit FormatParser(const std::string& text) : s_(text) {}

  std::vector<Descriptor> parse(int& reversion) {
    expect('(');
    parse_list(/*outer=*/true);
    expect(')');
    if (peek() != '\0') fail("text after the closing parenthesis");
    reversion = reversion_;
    return std::move(out_);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { fail_at(p_, what); }
  [[noreturn]] void fail_at(size_t position, const std::string& what) const {
    throw std::invalid_argument("format \"" + s_ + "\", position " +
                                std::to_string(position + 1) + ": " + what);
  }

  // Blanks between the items of a format mean nothing.
  char peek() {
    while (p_ < s_.size() && s_[p_] == ' ') ++p_;
    // '\0' stands for the end of the text. Only the returned character is upper-cased, so
    // descriptors may be in either case while literals, read straight from s_, keep theirs.
    return p_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[p_])))
                          : '\0';
  }

  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++p_;
  }

  bool digit_next() { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }

  // An unsigned number; blanks between its digits are ignored as well.
  bool read_number(int& n) {
    // Without a digit n stays untouched. parse_item relies on this for its default count of 1 and
    // for an A without a width.
    if (!digit_next()) return false;
    n = 0;
    while (digit_next()) {
      // digit_next has moved p_ past any blanks, so s_[p_] is the digit itself; "1 2X" skips 12
      // columns.
      n = n * 10 + (s_[p_] - '0');
      if (n > kMaxNumber) fail("number too large");
      ++p_;
    }
    return true;
  }

  int required_number(const char* what) {
    int n = 0;
    if (!read_number(n)) fail(std::string("expected ") + what);
    return n;
  }

  // Appends `count` copies of the descriptor of the item starting at `item`.
  void emit(const Descriptor& d, int count, size_t item) {
    if (count < 1) fail_at(item, "a count must be at least 1");
    for (int i = 0; i < count; ++i) push(d, item);
  }

  void push(const Descriptor& d, size_t item) {
    // Tested on every push, so nested counts stop at the limit instead of first building their
    // product: 999(999(I1)) would need 998001 descriptors.
    if (out_.size() >= kMaxExpandedDescriptors) fail_at(item, "format too long once expanded");
    out_.push_back(d);
  }

  // The characters of a quoted literal; a doubled quote stands for one.
  std::string quoted_literal() {
    // From here s_ is read directly, because peek would swallow blanks that belong to the literal.
    const char quote = s_[p_++];
    std::string text;
    while (true) {
      if (p_ >= s_.size()) fail("unterminated literal");
      if (s_[p_] == quote) {
        // Looks one character ahead to tell a doubled quote from the closing one: 'it''s' gives
        // it's.
        if (p_ + 1 < s_.size() && s_[p_ + 1] == quote) {
          text += quote;
          p_ += 2;
          continue;
        }
        ++p_;
        return text;
      }
      text += s_[p_++];
    }
  }

  // nH is followed by exactly n characters, blanks included.
  std::string hollerith_literal(int n, size_t item) {
    ++p_;  // the H
    // Compares with what remains after the H, before substr, which would quietly return a shorter
    // text.
    if (s_.size() - p_ < static_cast<size_t>(n)) fail_at(item, "Hollerith literal runs past the end");
    std::string text = s_.substr(p_, static_cast<size_t>(n));
    p_ += static_cast<size_t>(n);
    return text;
  }

  void parse_list(bool outer) {
    while (true) {
      const char c = peek();
      // The parenthesis is left in place for the caller's expect.
      if (c == ')') return;
      if (c == '\0') fail("missing ')'");
      // Commas are optional separators, and repeated ones count as one: "I3F6.2" and "I3,,F6.2"
      // give the same list.
      if (c == ',') {
        ++p_;
        continue;
      }
      parse_item(outer);
    }
  }

  void parse_item(bool outer) {
    // Called only to skip blanks, so that item marks the first character of the item, its count
    // included, for the error messages.
    peek();
    const size_t item = p_;
    int count = 1;
    const bool counted = read_number(count);
    const char c = peek();
    Descriptor d;
    switch (c) {
      case '(': {
        ++p_;
        const size_t start = out_.size();
        parse_list(/*outer=*/false);
        expect(')');
        const size_t end = out_.size();
        if (count < 1) fail_at(item, "a count must be at least 1");
        // Parsing the body has already written the first copy, hence the start at 1: 3(I2,1X)
        // appends two more copies for six descriptors in all.
        for (int i = 1; i < count; ++i)
          for (size_t k = start; k < end; ++k) push(Descriptor(out_[k]), item);
        // Nested groups do not count, and a later group replaces an earlier one. In
        // (I3,2(F6.2),(A4)) the list is I3, F6.2, F6.2, A4 and the index ends at 3.
        if (outer) reversion_ = static_cast<int>(start);
        return;
      }
      case '\'':
      case '"':
        if (counted) fail("a repeat count on a quoted literal");
        d.kind = Kind::kLiteral;
        d.text = quoted_literal();
        push(d, item);
        return;
      case 'H':
        if (!counted) fail("H without a character count");
        d.kind = Kind::kLiteral;
        d.text = hollerith_literal(count, item);
        push(d, item);
        return;
      case '/':
        ++p_;
        d.kind = Kind::kSlash;
        emit(d, count, item);
        return;
      case 'X':
        ++p_;
        if (count < 1) fail_at(item, "0X skips no column");
        d.kind = Kind::kSkip;
        d.width = count;  // nX: n is the number of columns, not a repeat
        push(d, item);
        return;
      case 'I':
        ++p_;
        d.kind = Kind::kInteger;
        d.width = required_number("a width after I");
        break;
      case 'F':
        ++p_;
        d.kind = Kind::kReal;
        d.width = required_number("a width after F");
        expect('.');
        d.decimals = required_number("the number of decimals");
        break;
      case 'A':
        ++p_;
        d.kind = Kind::kChars;
        if (read_number(d.width) && d.width < 1) fail_at(item, "a field width must be at least 1");
        emit(d, count, item);
        return;
      default:
        fail(std::string("unknown descriptor '") + s_[p_] + "'");
    }
    if (d.width < 1) fail_at(item, "a field width must be at least 1");
    emit(d, count, item);
  }

  const std::string& s_;
  size_t p_ = 0;
  std::vector<Descriptor> out_;
  int reversion_ = 0;
};

}  // namespace

std::vector<Format::Descriptor> parse_format(const std::string& text, int& reversion) {
  return FormatParser(text).parse(reversion);
}

// Rebuilds the text of one descriptor. Repeat counts are gone by now, so each of the three entries
// made from 3I5 reads I5.
std::string Format::Descriptor::name() const {
  std::ostringstream name;
  switch (kind) {
    case Kind::kInteger:
      name << 'I' << width;
      break;
    case Kind::kReal:
      name << 'F' << width << '.' << decimals;
      break;
    case Kind::kChars:
      name << 'A';
      if (width != 0) name << width;
      break;
    case Kind::kSkip:
      name << width << 'X';
      break;
    case Kind::kSlash:
      name << '/';
      break;
    case Kind::kLiteral:
      name << '\'' << text << '\'';
      break;
  }
  return name.str();
}

// Parses the stored copy of the text and sets reversion_ in the same call. The list is const and
// held by shared_ptr, so copies of a Format can share it without one changing another's.
Format::Format(std::string_view text) : text_(text) {
  descriptors_ = std::make_shared<const std::vector<Descriptor>>(parse_format(text_, reversion_));
}

}  // namespace fio
