#include "eht/deck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "qorn/option_ranges.hpp"

namespace qorn::eht {

namespace {

constexpr int kMosBelowHomo = 7;    // default window: HOMO and 6 below it
constexpr int kMosAboveHomo = 7;
const std::string kSubject = "the molecule needs";

}  // namespace

std::vector<support::DeckShell> atom_shells(const Basis& basis, const std::vector<double>& hii, int atom) {
  std::vector<support::DeckShell> shells;
  for (std::size_t k = 0; const Shell& shell : basis.shells) {
    if (shell.atom == atom) {
      support::DeckShell line{shell.n, shell.l, hii[k], {}};
      for (const ExponentTerm& t : shell.terms) line.terms.emplace_back(t.zeta, t.weight);
      shells.push_back(std::move(line));
    }
    k += static_cast<std::size_t>(shell.function_count());
  }
  return shells;
}

std::vector<double> coefficient_row(const Matrix<double>& coefficients, std::size_t row) {
  std::vector<double> values(coefficients.cols);
  for (std::size_t j = 0; j < coefficients.cols; ++j) values[j] = coefficients(row, j);
  return values;
}

std::pair<int, int> default_mo_window(const EhtResult& result) {
  const int count = static_cast<int>(result.levels.size());
  const int homo = result.homo;
  const int first = std::max(0, homo - (kMosBelowHomo - 1));
  const int last = std::min(count - 1, homo + kMosAboveHomo);
  return {first, last};
}

DeckFiles deck_files(const EhtResult& result, const DeckOptions& options) {
  using namespace support;
  const Molecule& molecule = result.molecule;
  const Basis& basis = result.basis;
  DeckFiles files;

  // Groups: one per element, numbered in order of first appearance, with
  // the orbital lines of its first atom.
  std::vector<DeckGroup> groups;
  std::vector<int> group_of_atom(molecule.atoms.size());
  std::map<std::string, int> number;
  for (std::size_t a = 0; a < molecule.atoms.size(); ++a) {
    const std::string symbol = element_symbol(atomic_number(molecule.atoms[a].element));
    auto [it, added] = number.try_emplace(symbol, static_cast<int>(groups.size()) + 1);
    if (added) groups.push_back({symbol, atom_shells(basis, result.hii, static_cast<int>(a))});
    group_of_atom[a] = it->second;
  }
  const long atoms = static_cast<long>(molecule.atoms.size());
  if (atoms > kDeckMaxAtoms) throw InputError(capacity_error(kSubject, "atoms", atoms, kDeckMaxAtoms));
  check_group_capacities(groups, kSubject);
  const long functions = static_cast<long>(basis.size());
  if (functions > kMaxBasis) throw InputError(capacity_error(kSubject, "basis functions", functions, kMaxBasis));

  // MO window.
  const int count = static_cast<int>(result.levels.size());
  auto [first, last] = default_mo_window(result);
  if (options.first_mo >= 0) {
    first = options.first_mo;
    last = options.last_mo;
    if (first > last || last >= count || last - first + 1 > kMaxMos) {
      throw InputError("--mos " + std::to_string(first + 1) + "-" + std::to_string(last + 1) +
                       ": expected a range of at most " + std::to_string(kMaxMos) + " MOs within 1-" +
                       std::to_string(count));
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
    if (options.cell[k] != 0.0) checked(kDeckCellEdgeRange, options.cell[k]);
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

  std::string d = default_unit_line() + atom_count_record(atoms, "number of atoms");
  for (std::size_t a = 0; a < molecule.atoms.size(); ++a) {
    std::array<double, 3> fractional{};
    for (std::size_t k = 0; k < 3; ++k) {
      const double centre_shift = 0.5 * files.cell[k] - 0.5 * (low[k] + high[k]);
      fractional[k] = (molecule.atoms[a].position[k] + centre_shift) / files.cell[k];
    }
    d += atom_record(group_of_atom[a], fractional, "atom " + std::to_string(a + 1) + ": " + molecule.atoms[a].element);
  }
  d += end_of_atoms();
  for (std::size_t g = 0; g < groups.size(); ++g) d += group_records(groups[g], static_cast<int>(g) + 1);
  d += constants_record(options.eht.k, options.eht.weighted);
  d += cell_record({files.cell[0], files.cell[1], files.cell[2], 90.0, 90.0, 90.0});
  d += identity_unit_records();
  d += mo_sets_record(functions, {kFirstMoUnit}, "one MO set, on fort." + std::to_string(kFirstMoUnit));
  d += cell_translation_record({0, 0, 0}, "cell 1: the reference cell");
  d += cell_translation_record({1, 0, 0}, "cell 2: +a");
  d += end_of_cells();
  d += request_record(1, 1, 1, "SELF", "the molecule with itself");
  d += request_record(2, 1, 1, "+A", "the molecule and its copy one a further");
  d += end_of_requests();
  d += continuation_record(false);
  files.deck = std::move(d);

  std::string mo = mo_file_header(functions);
  for (int k = first; k <= last; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const char* role = k == result.homo ? " (HOMO)" : k == result.lumo ? " (LUMO)" : "";
    char title[160];
    std::snprintf(title, sizeof title, "%s, MO %d of %d%s, occupation %.4f", options.title.c_str(), k + 1, count,
                  role, result.occupations[i]);
    mo += mo_records(title, k + 1, result.levels[i], k == result.homo, coefficient_row(result.coefficients, i));
  }
  files.mo_file = std::move(mo);
  return files;
}

}  // namespace qorn::eht
