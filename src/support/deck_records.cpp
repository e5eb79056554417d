#include "support/deck_records.h"

#include <cstdio>

#include "qorn/errors.hpp"

namespace qorn::support {

namespace {

constexpr std::size_t kCommentColumn = 67;  // records read no further than column 65
constexpr std::size_t kLabelWidth = 4;
constexpr int kCoefficientsPerLine = 12;
constexpr int kEndOfList = 99;  // ends the units and the cells

}  // namespace

std::string with_comment(std::string record, const std::string& comment) {
  if (record.size() < kCommentColumn - 1) record.append(kCommentColumn - 1 - record.size(), ' ');
  else record += ' ';
  return record + comment + "\n";
}

std::string integer_field(long value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*ld", width, value);
  return text;
}

std::string real_field(double value, int width) {
  // The most decimals that fit, then trailing zeros dropped (one kept after
  // the point): 1.625 stays short, a coefficient keeps every digit.
  char text[64];
  int length = 0;
  for (int decimals = width - 2; decimals >= 1; --decimals) {
    length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (length <= width) break;
  }
  if (length > width || length <= 0) {
    std::snprintf(text, sizeof text, "%g", value);
    throw InputError("the value " + std::string(text) + " does not fit a field of " + std::to_string(width) +
                     " columns");
  }
  while (text[length - 1] == '0' && text[length - 2] != '.') --length;
  std::string field(text, static_cast<std::size_t>(length));
  // A value that rounds to nothing is written as a plain zero, not "-0.0".
  if (field == "-0.0") field = "0.0";
  return std::string(static_cast<std::size_t>(width) - field.size(), ' ') + field;
}

std::string whole_field(int value) { return integer_field(value, 4) + "."; }

std::string label_field(const std::string& text) {
  return text.size() >= kLabelWidth ? text.substr(0, kLabelWidth) : text + std::string(kLabelWidth - text.size(), ' ');
}

std::string capacity_error(const std::string& subject, const std::string& what, long found, long most) {
  return "--deck: " + subject + " " + std::to_string(found) + " " + what + "; expected at most " +
         std::to_string(most) + ", the program's capacity";
}

void check_group_capacities(const std::vector<DeckGroup>& groups, const std::string& subject) {
  const long count = static_cast<long>(groups.size());
  if (count > kMaxGroups) throw InputError(capacity_error(subject, "groups (one per element)", count, kMaxGroups));
  long multiple_zeta = 0;
  for (const DeckGroup& g : groups) {
    const long lines = static_cast<long>(g.shells.size());
    if (lines > kMaxOrbitalLines)
      throw InputError(capacity_error(subject, "orbital lines for " + g.symbol, lines, kMaxOrbitalLines));
    for (const DeckShell& shell : g.shells) multiple_zeta += shell.multiple_zeta() ? 1 : 0;
  }
  if (multiple_zeta > kMaxZetaSets)
    throw InputError(capacity_error(subject, "multiple-zeta records", multiple_zeta, kMaxZetaSets));
}

std::string default_unit_line() { return with_comment("", "unit line: blank = LIN 5, LOUT 6, LFIN 6"); }

std::string atom_count_record(long atoms, const std::string& comment) {
  return with_comment(integer_field(atoms, 4), comment);
}

std::string atom_record(int group, const std::array<double, 3>& fractional, const std::string& comment) {
  std::string record = integer_field(group, 4) + " ";
  for (const double f : fractional) record += real_field(f, 10);
  return with_comment(record, comment);
}

std::string end_of_atoms() { return with_comment(integer_field(0, 4), "end of atoms"); }

std::string group_records(const DeckGroup& group, int number) {
  const std::string& symbol = group.symbol;
  std::string d = with_comment(label_field(symbol) + integer_field(static_cast<long>(group.shells.size()), 4),
                               "group " + std::to_string(number) + ": " + symbol + ", " +
                                   std::to_string(group.shells.size()) + " orbital lines");
  for (const DeckShell& shell : group.shells) {
    const std::string label = symbol + " n=" + std::to_string(shell.n) + " l=" + std::to_string(shell.l);
    // A multiple-zeta shell has the exponent 0 on its orbital line.
    const double zeta = shell.multiple_zeta() ? 0.0 : shell.terms.front().first;
    d += with_comment(integer_field(shell.n, 4) + integer_field(shell.l, 4) + "  " + real_field(zeta, 10) +
                          real_field(shell.hii, 10),
                      label + (shell.multiple_zeta() ? ", exponent 0: terms below" : "") + ", H_ii in eV");
    if (shell.multiple_zeta()) {
      std::string record = integer_field(static_cast<long>(shell.terms.size()), 4) + " ";
      for (const auto& [exponent, weight] : shell.terms) record += real_field(exponent, 10) + real_field(weight, 10);
      d += with_comment(record, label + ": exponent, weight (renormalised)");
    }
  }
  return d + with_comment(integer_field(0, 4), "end of " + symbol + " orbitals");
}

std::string constants_record(double k, bool weighted) {
  return with_comment(real_field(k, 10) + std::string(10, ' ') + integer_field(weighted ? 0 : 1, 5),
                      std::string("Wolfsberg-Helmholz K, IRES (") + (weighted ? "0 = weighted" : "1 = plain") + ")");
}

std::string cell_record(const std::array<double, 6>& cell) {
  std::string record;
  for (const double v : cell) record += real_field(v, 10);
  return with_comment(record, "a b c (angstrom), alpha beta gamma");
}

std::string identity_unit_records() {
  std::string record;
  for (const int entry : {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}) record += whole_field(entry);
  return with_comment(record, "unit 1: x, y, z") + with_comment(whole_field(kEndOfList), "end of units");
}

std::string mo_sets_record(long functions, const std::vector<int>& units, const std::string& comment) {
  std::string record = integer_field(functions, 5) + integer_field(static_cast<long>(units.size()), 5);
  for (const int unit : units) record += integer_field(unit, 5);
  return with_comment(record, comment);
}

std::string cell_translation_record(const std::array<int, 3>& cell, const std::string& comment) {
  return with_comment(whole_field(cell[0]) + whole_field(cell[1]) + whole_field(cell[2]), comment);
}

std::string end_of_cells() { return with_comment(whole_field(kEndOfList), "end of cells"); }

std::string request_record(long cell, long set_a, long set_b, const std::string& label, const std::string& comment) {
  return with_comment(integer_field(cell, 5) + integer_field(set_a, 5) + integer_field(set_b, 5) + " " +
                          label_field(label),
                      comment);
}

std::string end_of_requests() { return with_comment(integer_field(0, 5), "end of requests"); }

std::string continuation_record(bool another_job) {
  return another_job ? with_comment(integer_field(kContinueAbove + 1, 4), "continuation: another job follows")
                     : with_comment(integer_field(0, 4), "continuation: 0 = stop");
}

std::string mo_file_header(long functions) { return integer_field(functions, 5) + "\n"; }

std::string mo_records(const std::string& title, int number, double level, bool flagged,
                       const std::vector<double>& coefficients) {
  std::string mo = title + "\n" + " extended Hueckel, coefficients over the basis of qorn.dat\n";
  char line[160];
  std::snprintf(line, sizeof line, "  MO no%3d E = %s%3d\n", number, real_field(level, 10).c_str(), flagged ? 1 : 0);
  mo += line;
  for (std::size_t j = 0; j < coefficients.size(); ++j) {
    mo += real_field(coefficients[j], 10);
    if (j % kCoefficientsPerLine == kCoefficientsPerLine - 1 || j + 1 == coefficients.size()) mo += "\n";
  }
  return mo;
}

}  // namespace qorn::support
