#include "eht/deck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "eht/elements.h"
#include "qorn/errors.hpp"

namespace qorn::eht {

namespace {

constexpr int kMoUnit = 7;
constexpr int kCommentColumn = 67;  // records read no further than column 65
constexpr int kMosBelowHomo = 7;    // default window: HOMO and 6 below it
constexpr int kMosAboveHomo = 7;

std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text.substr(0, width) : text + std::string(width - text.size(), ' ');
}

std::string capacity_error(const std::string& what, long found, long most) {
  return "--deck: the molecule needs " + std::to_string(found) + " " + what + "; expected at most " +
         std::to_string(most) + ", the program's capacity";
}

struct Group {
  std::string symbol;
  std::size_t first_shell = 0;  // the shells of its first atom in the basis
  int shell_count = 0;
};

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

std::pair<int, int> default_mo_window(const EhtResult& result) {
  const int count = static_cast<int>(result.levels.size());
  const int homo = result.homo;
  const int first = std::max(0, homo - (kMosBelowHomo - 1));
  const int last = std::min(count - 1, homo + kMosAboveHomo);
  return {first, last};
}

DeckFiles deck_files(const EhtResult& result, const DeckOptions& options) {
  const Molecule& molecule = result.molecule;
  const Basis& basis = result.basis;
  DeckFiles files;

  std::vector<std::size_t> first_function;  // of each shell
  for (std::size_t k = 0; const Shell& shell : basis.shells) {
    first_function.push_back(k);
    k += static_cast<std::size_t>(shell.function_count());
  }

  // Groups: one per element, numbered in order of first appearance.
  std::vector<Group> groups;
  std::vector<int> group_of_atom(molecule.atoms.size());
  {
    std::map<std::string, int> number;
    std::vector<std::size_t> first_shell(molecule.atoms.size() + 1, basis.shells.size());
    for (std::size_t s = basis.shells.size(); s-- > 0;) first_shell[static_cast<std::size_t>(basis.shells[s].atom)] = s;
    for (std::size_t a = 0; a < molecule.atoms.size(); ++a) {
      const std::string symbol = element_symbol(atomic_number(molecule.atoms[a].element));
      auto [it, added] = number.try_emplace(symbol, static_cast<int>(groups.size()) + 1);
      if (added) {
        Group g;
        g.symbol = symbol;
        g.first_shell = first_shell[a];
        for (const Shell& shell : basis.shells) g.shell_count += shell.atom == static_cast<int>(a) ? 1 : 0;
        groups.push_back(g);
      }
      group_of_atom[a] = it->second;
    }
  }
  const long atoms = static_cast<long>(molecule.atoms.size());
  if (atoms > kDeckMaxAtoms) throw InputError(capacity_error("atoms", atoms, kDeckMaxAtoms));
  if (static_cast<long>(groups.size()) > kDeckMaxGroups)
    throw InputError(capacity_error("groups (one per element)", static_cast<long>(groups.size()), kDeckMaxGroups));
  int multiple_zeta = 0;
  for (const Group& g : groups) {
    if (g.shell_count > kDeckMaxOrbitalLines)
      throw InputError(capacity_error("orbital lines for " + g.symbol, g.shell_count, kDeckMaxOrbitalLines));
    for (int s = 0; s < g.shell_count; ++s)
      multiple_zeta += basis.shells[g.first_shell + static_cast<std::size_t>(s)].terms.size() > 1 ? 1 : 0;
  }
  if (multiple_zeta > kDeckMaxMultipleZeta)
    throw InputError(capacity_error("multiple-zeta records", multiple_zeta, kDeckMaxMultipleZeta));
  const long functions = static_cast<long>(basis.size());
  if (functions > kDeckMaxFunctions)
    throw InputError(capacity_error("basis functions", functions, kDeckMaxFunctions));

  // MO window.
  const int count = static_cast<int>(result.levels.size());
  auto [first, last] = default_mo_window(result);
  if (options.first_mo >= 0) {
    first = options.first_mo;
    last = options.last_mo;
    if (first > last || last >= count || last - first + 1 > kDeckMaxMos) {
      throw InputError("--mos " + std::to_string(first + 1) + "-" + std::to_string(last + 1) +
                       ": expected a range of at most 14 MOs within 1-" + std::to_string(count));
    }
  }
  files.first_mo = first;
  files.last_mo = last;

  // The cell: right angles, the molecule centred in it so that every
  // fractional coordinate is positive and keeps the most digits.
  Vec3 low = molecule.atoms.front().position, high = low;
  for (const Atom& atom : molecule.atoms) {
    for (std::size_t k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], atom.position[k]);
      high[k] = std::max(high[k], atom.position[k]);
    }
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const double extent = high[k] - low[k];
    // The default edge rounded up to 0.1 Å keeps the cell record short.
    files.cell[k] = options.cell[k] > 0.0 ? options.cell[k]
                                          : std::ceil((extent + kDeckDefaultSpacingAngstrom) * 10.0) / 10.0;
    if (files.cell[k] <= extent) {
      char what[200];
      std::snprintf(what, sizeof what,
                    "--cell: the cell edge %zu of %g Å is not longer than the molecule's extent of %g Å along it; "
                    "expected a longer edge",
                    k + 1, files.cell[k], extent);
      throw InputError(what);
    }
  }

  std::string d;
  d += with_comment("", "unit line: blank = LIN 5, LOUT 6, LFIN 6");
  d += with_comment(integer_field(atoms, 4), "number of atoms");
  for (std::size_t a = 0; a < molecule.atoms.size(); ++a) {
    std::string record = integer_field(group_of_atom[a], 4) + " ";
    for (std::size_t k = 0; k < 3; ++k) {
      const double centre_shift = 0.5 * files.cell[k] - 0.5 * (low[k] + high[k]);
      record += real_field((molecule.atoms[a].position[k] + centre_shift) / files.cell[k], 10);
    }
    d += with_comment(record, "atom " + std::to_string(a + 1) + ": " + molecule.atoms[a].element);
  }
  d += with_comment(integer_field(0, 4), "end of atoms");
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Group& group = groups[g];
    d += with_comment(padded(group.symbol, 4) + integer_field(group.shell_count, 4),
                      "group " + std::to_string(g + 1) + ": " + group.symbol + ", " +
                          std::to_string(group.shell_count) + " orbital lines");
    for (int s = 0; s < group.shell_count; ++s) {
      const std::size_t index = group.first_shell + static_cast<std::size_t>(s);
      const Shell& shell = basis.shells[index];
      const double hii = result.hii[first_function[index]];
      const bool contracted = shell.terms.size() > 1;
      const std::string label = group.symbol + " n=" + std::to_string(shell.n) + " l=" + std::to_string(shell.l);
      d += with_comment(integer_field(shell.n, 4) + integer_field(shell.l, 4) + "  " +
                            real_field(contracted ? 0.0 : shell.terms.front().zeta, 10) + real_field(hii, 10),
                        label + (contracted ? ", exponent 0: terms below" : "") + ", H_ii in eV");
      if (contracted) {
        std::string record = integer_field(static_cast<long>(shell.terms.size()), 4) + " ";
        for (const ExponentTerm& t : shell.terms) record += real_field(t.zeta, 10) + real_field(t.weight, 10);
        d += with_comment(record, label + ": exponent, weight (renormalised)");
      }
    }
    d += with_comment(integer_field(0, 4), "end of " + group.symbol + " orbitals");
  }
  d += with_comment(real_field(options.eht.k, 10) + std::string(10, ' ') +
                        integer_field(options.eht.weighted ? 0 : 1, 5),
                    std::string("Wolfsberg-Helmholz K, IRES (") + (options.eht.weighted ? "0 = weighted" : "1 = plain") + ")");
  d += with_comment(real_field(files.cell[0], 10) + real_field(files.cell[1], 10) + real_field(files.cell[2], 10) +
                        real_field(90.0, 10) + real_field(90.0, 10) + real_field(90.0, 10),
                    "a b c (angstrom), alpha beta gamma");
  d += with_comment("   1.   0.   0.   0.   1.   0.   0.   0.   1.   0.   0.   0.", "unit 1: x, y, z");
  d += with_comment("  99.", "end of units");
  d += with_comment(integer_field(functions, 5) + integer_field(1, 5) + integer_field(kMoUnit, 5),
                    "one MO set, on fort.7");
  d += with_comment("   0.   0.   0.", "cell 1: the reference cell");
  d += with_comment("   1.   0.   0.", "cell 2: +a");
  d += with_comment("  99.", "end of cells");
  d += with_comment("    1    1    1 SELF", "the molecule with itself");
  d += with_comment("    2    1    1 +A  ", "the molecule and its copy one a further");
  d += with_comment(integer_field(0, 5), "end of requests");
  d += with_comment(integer_field(0, 4), "continuation: 0 = stop");
  files.deck = std::move(d);

  std::string mo = integer_field(functions, 5) + "\n";
  for (int k = first; k <= last; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const char* role = k == result.homo ? " (HOMO)" : k == result.lumo ? " (LUMO)" : "";
    char line[160];
    std::snprintf(line, sizeof line, "%s, MO %d of %d%s, occupation %.4f\n", options.title.c_str(), k + 1, count,
                  role, result.occupations[i]);
    mo += line;
    mo += " extended Hueckel, coefficients over the basis of qorn.dat\n";
    std::snprintf(line, sizeof line, "  MO no%3d E = %s%3d\n", k + 1, real_field(result.levels[i], 10).c_str(),
                  k == result.homo ? 1 : 0);
    mo += line;
    for (std::size_t j = 0; j < result.coefficients.cols; ++j) {
      mo += real_field(result.coefficients(i, j), 10);
      if (j % 12 == 11 || j + 1 == result.coefficients.cols) mo += "\n";
    }
  }
  files.mo_file = std::move(mo);
  return files;
}

}  // namespace qorn::eht
