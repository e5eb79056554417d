#include "classic_support/deck_builder.h"

#include <cstdarg>
#include <cstdio>

namespace qorn::testing {

namespace {

std::string line(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer) + "\n";
}

double d(float x) { return static_cast<double>(x); }

std::string group_lines(const GroupSpec& g) {
  const int naob = g.naob < 0 ? static_cast<int>(g.orbitals.size()) : g.naob;
  std::string text = line("%-4.4s%4d", g.name.c_str(), naob);
  for (const OrbitalSpec& o : g.orbitals) {
    text += line("%4d%4d  %10.5f%10.5f", o.n, o.l, d(o.zeta), d(o.hii));
    if (o.zeta <= 0.0f) {
      const int nzd = o.declared_terms != 0 ? o.declared_terms : static_cast<int>(o.terms.size());
      std::string terms;
      for (const auto& [zeta, weight] : o.terms) {
        terms += line("%10.5f%10.5f", d(zeta), d(weight));
        terms.pop_back();
      }
      text += line("%4d %s", nzd, terms.c_str());
    }
  }
  text += "\n";  // terminating orbital line: n = 0
  return text;
}

std::string twelve_fields(const std::array<float, 12>& v) {
  std::string text;
  for (float x : v) {
    text += line("%5.2f", d(x));
    text.pop_back();
  }
  return text + "\n";
}

}  // namespace

std::string job_text(const DeckSpec& deck) {
  std::string text = deck.natom == 0 ? std::string("\n") : line("%4d", deck.natom);
  for (const AtomSpec& a : deck.atoms) {
    text += line("%4d %10.6f%10.6f%10.6f", a.group, d(a.x), d(a.y), d(a.z));
  }
  text += "\n";  // terminating atom record
  for (const GroupSpec& g : deck.groups) text += group_lines(g);
  text += line("%10.5f          %5d", d(deck.consk), deck.ires);
  for (const std::string& c : deck.cell) text += line("%10s", c.c_str()).substr(0, 10);
  text += "\n";
  for (const auto& u : deck.units) text += twelve_fields(u);
  if (deck.units.size() < 10) text += line("%5s", "99.");
  std::string mo_set = line("%5d%5zu", 0, deck.mo_units.size());
  mo_set.pop_back();
  for (int unit : deck.mo_units) {
    mo_set += line("%5d", unit);
    mo_set.pop_back();
  }
  text += mo_set + "\n";
  for (const auto& c : deck.cells) text += line("%5.2f%5.2f%5.2f", d(c[0]), d(c[1]), d(c[2]));
  if (deck.cells.size() < 10) text += line("%5s", "99.");
  for (const RequestSpec& r : deck.requests) {
    text += line("%5d%5d%5d %-4.4s", r.cell, r.lla, r.llb, r.label.c_str());
  }
  if (deck.requests.size() < 30) text += "\n";  // terminating request: blank cell
  text += line("%4d", deck.continuation);
  return text;
}

std::string deck_text(const DeckSpec& deck) { return deck.unit_line + "\n" + job_text(deck); }

std::string mo_file_text(const MoFileSpec& file) {
  std::string text = line("%5d", file.nbmo);
  for (const MoSpec& mo : file.mos) {
    text += line(" MO %d", mo.number) + "\n";
    text += line("       %3d     %10.5f%3d", mo.number, d(mo.level), mo.flag);
    std::string record;
    for (size_t k = 0; k < mo.coef.size(); ++k) {
      record += line("%10.7f", d(mo.coef[k]));
      record.pop_back();
      if (k % 12 == 11 || k + 1 == mo.coef.size()) {
        text += record + "\n";
        record.clear();
      }
    }
  }
  if (file.end_with_zero_header) text += "\n\n         0\n";
  return text;
}

}  // namespace qorn::testing
