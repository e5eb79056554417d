#include "crystal/deck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "crystal/command.h"
#include "eht/deck.h"
#include "qorn/errors.hpp"

namespace qorn::crystal {

namespace {

constexpr std::size_t kCommentColumn = 67;  // records read no further than column 65
constexpr std::size_t kLabelWidth = 4;

using eht::real_field;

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

// A whole number in an F5.0 field: "  -1."
std::string whole_field(int value) { return integer_field(value, 4) + "."; }

std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text.substr(0, width) : text + std::string(width - text.size(), ' ');
}

std::string cell_text(const Cell& n) {
  return std::to_string(n[0]) + " " + std::to_string(n[1]) + " " + std::to_string(n[2]);
}

struct Group {
  std::string symbol;
  int molecule = 0;              // where its shells are taken from
  std::vector<std::size_t> shells;  // indices into that molecule's basis
};

}  // namespace

Deck make_deck(const StructureResult& r) {
  const MolecularCrystal& m = r.molecules;
  const std::vector<std::string>& names = r.orbitals.names;
  if (int(names.size()) > kDeckMaxMos)
    throw InputError("--deck: " + std::to_string(names.size()) + " orbitals per molecule; the program reads at most " +
                     std::to_string(kDeckMaxMos));
  Deck deck;

  // Pairs class by class while the capacities last.
  std::vector<int> molecules;  // in the deck, in MO-set order
  std::vector<Cell> cells{Cell{}};
  int atoms = 0, functions = 0;
  for (std::size_t p = 0; p < r.table.pairs.size(); ++p) {
    const MoleculePair& pair = r.table.pairs[p];
    std::vector<int> more_molecules = molecules;
    int more_atoms = atoms, more_functions = functions;
    for (int x : {pair.a, pair.b})
      if (std::find(more_molecules.begin(), more_molecules.end(), x) == more_molecules.end()) {
        more_molecules.push_back(x);
        more_atoms += int(m.molecules[std::size_t(x)].molecule.atoms.size());
        more_functions += int(r.orbitals.molecules[std::size_t(x)].basis.size());
      }
    bool new_cell = std::find(cells.begin(), cells.end(), pair.translation) == cells.end();
    std::string why;
    if (int(deck.requests.size()) == kDeckMaxRequests) why = "the job's 30 requests are used up";
    else if (new_cell && int(cells.size()) == kDeckMaxCells) why = "the job's 10 cells are used up";
    else if (int(more_molecules.size()) > kDeckMaxMoSets) why = "the job's 6 MO sets (one per molecule) are used up";
    else if (more_atoms > kDeckMaxAtoms) why = "the job's 311 atoms would be exceeded";
    else if (more_functions > kDeckMaxFunctions) why = "the job's 960 basis functions would be exceeded";
    const std::string& label = r.table.classes[std::size_t(pair.pair_class)].label;
    std::string name = label + " " + std::to_string(pair.a) + "->" + std::to_string(pair.b) + " [" +
                       cell_text(pair.translation) + "]";
    if (!why.empty()) {
      deck.notes.push_back("pair " + name + " left out: " + why);
      continue;
    }
    molecules = more_molecules;
    atoms = more_atoms;
    functions = more_functions;
    if (new_cell) cells.push_back(pair.translation);
    deck.requests.push_back({int(p), name});
  }

  // Groups: one per element, in order of first appearance.
  std::vector<Group> groups;
  std::map<std::string, int> group_of;
  for (int x : molecules) {
    const Molecule& mol = m.molecules[std::size_t(x)].molecule;
    const Basis& basis = r.orbitals.molecules[std::size_t(x)].basis;
    for (std::size_t a = 0; a < mol.atoms.size(); ++a) {
      if (group_of.count(mol.atoms[a].element)) continue;
      Group g{mol.atoms[a].element, x, {}};
      for (std::size_t s = 0; s < basis.shells.size(); ++s)
        if (basis.shells[s].atom == int(a)) g.shells.push_back(s);
      group_of[g.symbol] = int(groups.size()) + 1;
      groups.push_back(g);
    }
  }
  if (int(groups.size()) > kDeckMaxGroups)
    throw InputError("--deck: " + std::to_string(groups.size()) + " elements; the program reads at most " +
                     std::to_string(kDeckMaxGroups) + " groups");
  int multiple_zeta = 0;
  for (const Group& g : groups) {
    if (int(g.shells.size()) > kDeckMaxOrbitalLines)
      throw InputError("--deck: " + g.symbol + " has " + std::to_string(g.shells.size()) +
                       " shells; the program reads at most 10 orbital lines per group");
    for (std::size_t s : g.shells)
      multiple_zeta += r.orbitals.molecules[std::size_t(g.molecule)].basis.shells[s].terms.size() > 1 ? 1 : 0;
  }
  if (multiple_zeta > kDeckMaxMultipleZeta)
    throw InputError("--deck: " + std::to_string(multiple_zeta) +
                     " contracted shells; the program reads at most 15 multiple-zeta sets");

  std::string d;
  d += with_comment("", "unit line: blank = LIN 5, LOUT 6, LFIN 6");
  d += with_comment(integer_field(atoms, 4), "number of atoms (" + std::to_string(molecules.size()) + " molecules)");
  for (int x : molecules) {
    const Molecule& mol = m.molecules[std::size_t(x)].molecule;
    for (std::size_t a = 0; a < mol.atoms.size(); ++a) {
      Vec3 f = to_fractional(m.lattice, mol.atoms[a].position);
      std::string record = integer_field(group_of[mol.atoms[a].element], 4) + " ";
      for (double v : f) record += real_field(v, 10);
      d += with_comment(record, "molecule " + std::to_string(x) + " atom " + std::to_string(a + 1) + ": " +
                                    mol.atoms[a].element);
    }
  }
  d += with_comment(integer_field(0, 4), "end of atoms");
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Group& group = groups[g];
    const MoleculeOrbitals& o = r.orbitals.molecules[std::size_t(group.molecule)];
    std::vector<std::size_t> first_function;
    for (std::size_t k = 0; const Shell& shell : o.basis.shells) {
      first_function.push_back(k);
      k += std::size_t(shell.function_count());
    }
    d += with_comment(padded(group.symbol, kLabelWidth) + integer_field(long(group.shells.size()), 4),
                      "group " + std::to_string(g + 1) + ": " + group.symbol);
    for (std::size_t s : group.shells) {
      const Shell& shell = o.basis.shells[s];
      bool contracted = shell.terms.size() > 1;
      d += with_comment(integer_field(shell.n, 4) + integer_field(shell.l, 4) + "  " +
                            real_field(contracted ? 0.0 : shell.terms.front().zeta, 10) +
                            real_field(o.hii[first_function[s]], 10),
                        group.symbol + " n=" + std::to_string(shell.n) + " l=" + std::to_string(shell.l) +
                            ", H_ii in eV");
      if (contracted) {
        std::string record = integer_field(long(shell.terms.size()), 4) + " ";
        for (const ExponentTerm& t : shell.terms) record += real_field(t.zeta, 10) + real_field(t.weight, 10);
        d += with_comment(record, "exponent, weight");
      }
    }
    d += with_comment(integer_field(0, 4), "end of " + group.symbol + " orbitals");
  }
  const EhtOptions& eht = r.options.couplings.eht;
  d += with_comment(real_field(eht.k, 10) + std::string(10, ' ') + integer_field(eht.weighted ? 0 : 1, 5),
                    "Wolfsberg-Helmholz K, IRES");
  const CellParameters& c = r.crystal.cell;
  d += with_comment(real_field(c.a, 10) + real_field(c.b, 10) + real_field(c.c, 10) + real_field(c.alpha, 10) +
                        real_field(c.beta, 10) + real_field(c.gamma, 10),
                    "a b c (angstrom), alpha beta gamma");
  d += with_comment("   1.   0.   0.   0.   1.   0.   0.   0.   1.   0.   0.   0.",
                    "unit 1: x, y, z (every molecule given)");
  d += with_comment("  99.", "end of units");
  std::string sets = integer_field(functions, 5) + integer_field(long(molecules.size()), 5);
  for (std::size_t i = 0; i < molecules.size(); ++i) sets += integer_field(kDeckFirstMoUnit + long(i), 5);
  d += with_comment(sets, "MO sets: one per molecule, fort." + std::to_string(kDeckFirstMoUnit) + " on");
  for (std::size_t i = 0; i < cells.size(); ++i)
    d += with_comment(whole_field(cells[i][0]) + whole_field(cells[i][1]) + whole_field(cells[i][2]),
                      "cell " + std::to_string(i + 1));
  if (int(cells.size()) < kDeckMaxCells) d += with_comment("  99.", "end of cells");
  auto set_of = [&](int x) {
    return long(std::find(molecules.begin(), molecules.end(), x) - molecules.begin()) + 1;
  };
  for (const DeckRequest& request : deck.requests) {
    const MoleculePair& pair = r.table.pairs[std::size_t(request.pair)];
    long cell = long(std::find(cells.begin(), cells.end(), pair.translation) - cells.begin()) + 1;
    std::string label = padded(r.table.classes[std::size_t(pair.pair_class)].label, kLabelWidth);
    d += with_comment(integer_field(cell, 5) + integer_field(set_of(pair.a), 5) + integer_field(set_of(pair.b), 5) +
                          " " + label,
                      "pair " + request.label);
  }
  if (int(deck.requests.size()) < kDeckMaxRequests) d += with_comment(integer_field(0, 5), "end of requests");
  d += with_comment(integer_field(0, 4), "continuation: 0 = stop");
  deck.deck = d;

  for (int x : molecules) {
    const MoleculeOrbitals& o = r.orbitals.molecules[std::size_t(x)];
    const EhtResult& eht_result = r.orbitals.prototypes[std::size_t(m.molecules[std::size_t(x)].prototype)];
    std::string mo = integer_field(long(o.basis.size()), 5) + "\n";
    for (std::size_t k = 0; k < names.size(); ++k) {
      int level = orbital_level(names[k], eht_result);
      char line[160];
      std::snprintf(line, sizeof line, "molecule %d of %s, %s\n", x, r.crystal.source.c_str(), names[k].c_str());
      mo += line;
      mo += " extended Hueckel, coefficients over the basis of qorn.dat\n";
      std::snprintf(line, sizeof line, "  MO no%3d E = %s%3d\n", level + 1, real_field(o.mos.levels[k], 10).c_str(),
                    level == eht_result.homo ? 1 : 0);
      mo += line;
      for (std::size_t j = 0; j < o.basis.size(); ++j) {
        mo += real_field(o.mos.coefficients(k, j), 10);
        if (j % 12 == 11 || j + 1 == o.basis.size()) mo += "\n";
      }
    }
    deck.mo_files.push_back(mo);
  }
  return deck;
}

void write_deck(const Deck& deck, const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw InputError(folder + ": cannot make the deck folder: " + error.message());
  std::filesystem::path dir(folder);
  for (std::size_t i = 0; i < deck.mo_files.size(); ++i)
    write_file_atomically((dir / ("fort." + std::to_string(kDeckFirstMoUnit + int(i)))).string(), deck.mo_files[i]);
  write_file_atomically((dir / "qorn.dat").string(), deck.deck);
}

}  // namespace qorn::crystal
