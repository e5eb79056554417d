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

constexpr std::size_t kLabelWidth = 4;
constexpr int kNextJob = 1001;  // a continuation value above 1000 runs another job
constexpr int kDeckLastUnit = 99;

using eht::integer_field;
using eht::real_field;
using eht::with_comment;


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

namespace {

struct Job {
  std::vector<int> molecules;  // in MO-set order
  std::vector<Cell> cells{Cell{}};
  std::vector<DeckRequest> requests;
  int atoms = 0, functions = 0;
};

// Why the pair does not fit into the job, empty when it does (and then it
// is added).
std::string add_pair(const StructureResult& r, Job& job, int p, const std::string& name) {
  const MoleculePair& pair = r.table.pairs[std::size_t(p)];
  Job more = job;
  for (int x : {pair.a, pair.b})
    if (std::find(more.molecules.begin(), more.molecules.end(), x) == more.molecules.end()) {
      more.molecules.push_back(x);
      more.atoms += int(r.molecules.molecules[std::size_t(x)].molecule.atoms.size());
      more.functions += int(r.orbitals.molecules[std::size_t(x)].basis.size());
    }
  bool new_cell = std::find(more.cells.begin(), more.cells.end(), pair.translation) == more.cells.end();
  if (int(more.requests.size()) == kDeckMaxRequests) return "a job's 30 requests";
  if (new_cell && int(more.cells.size()) == kDeckMaxCells) return "a job's 10 cells";
  if (int(more.molecules.size()) > kDeckMaxMoSets) return "a job's 6 MO sets (one per molecule)";
  if (more.atoms > kDeckMaxAtoms) return "a job's 311 atoms";
  if (more.functions > kDeckMaxFunctions) return "a job's 960 basis functions";
  if (new_cell) more.cells.push_back(pair.translation);
  more.requests.push_back({p, name});
  job = more;
  return {};
}

std::vector<Group> element_groups(const StructureResult& r, const std::vector<int>& molecules) {
  std::vector<Group> groups;
  std::set<std::string> seen;
  for (int x : molecules) {
    const Molecule& mol = r.molecules.molecules[std::size_t(x)].molecule;
    const Basis& basis = r.orbitals.molecules[std::size_t(x)].basis;
    for (std::size_t a = 0; a < mol.atoms.size(); ++a) {
      if (!seen.insert(mol.atoms[a].element).second) continue;
      Group g{mol.atoms[a].element, x, {}};
      for (std::size_t s = 0; s < basis.shells.size(); ++s)
        if (basis.shells[s].atom == int(a)) g.shells.push_back(s);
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
  return groups;
}

// The records of one job, its MO sets on units first_unit, first_unit + 1, ...
std::string job_records(const StructureResult& r, const Job& job, int first_unit, bool last) {
  const MolecularCrystal& m = r.molecules;
  std::vector<Group> groups = element_groups(r, job.molecules);
  std::map<std::string, int> group_of;
  for (std::size_t g = 0; g < groups.size(); ++g) group_of[groups[g].symbol] = int(g) + 1;

  std::string d;
  d += with_comment(integer_field(job.atoms, 4),
                    "number of atoms (" + std::to_string(job.molecules.size()) + " molecules)");
  for (int x : job.molecules) {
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
  std::string sets = integer_field(job.functions, 5) + integer_field(long(job.molecules.size()), 5);
  for (std::size_t i = 0; i < job.molecules.size(); ++i) sets += integer_field(first_unit + long(i), 5);
  d += with_comment(sets, "MO sets: one per molecule, fort." + std::to_string(first_unit) + " on");
  for (std::size_t i = 0; i < job.cells.size(); ++i)
    d += with_comment(whole_field(job.cells[i][0]) + whole_field(job.cells[i][1]) + whole_field(job.cells[i][2]),
                      "cell " + std::to_string(i + 1));
  if (int(job.cells.size()) < kDeckMaxCells) d += with_comment("  99.", "end of cells");
  auto set_of = [&](int x) {
    return long(std::find(job.molecules.begin(), job.molecules.end(), x) - job.molecules.begin()) + 1;
  };
  for (const DeckRequest& request : job.requests) {
    const MoleculePair& pair = r.table.pairs[std::size_t(request.pair)];
    long cell = long(std::find(job.cells.begin(), job.cells.end(), pair.translation) - job.cells.begin()) + 1;
    std::string label = padded(r.table.classes[std::size_t(pair.pair_class)].label, kLabelWidth);
    d += with_comment(integer_field(cell, 5) + integer_field(set_of(pair.a), 5) + integer_field(set_of(pair.b), 5) +
                          " " + label,
                      "pair " + request.label);
  }
  if (int(job.requests.size()) < kDeckMaxRequests) d += with_comment(integer_field(0, 5), "end of requests");
  d += with_comment(integer_field(last ? 0 : kNextJob, 4),
                    last ? "continuation: 0 = stop" : "continuation: another job follows");
  return d;
}

std::string mo_file(const StructureResult& r, int x) {
  const MoleculeOrbitals& o = r.orbitals.molecules[std::size_t(x)];
  const EhtResult& eht = r.orbitals.prototypes[std::size_t(r.molecules.molecules[std::size_t(x)].prototype)];
  std::string mo = integer_field(long(o.basis.size()), 5) + "\n";
  for (std::size_t k = 0; k < r.orbitals.names.size(); ++k) {
    int level = orbital_level(r.orbitals.names[k], eht);
    char line[160];
    std::snprintf(line, sizeof line, "molecule %d, %s\n", x, r.orbitals.names[k].c_str());
    mo += line;
    mo += " extended Hueckel, coefficients over the basis of qorn.dat\n";
    std::snprintf(line, sizeof line, "  MO no%3d E = %s%3d\n", level + 1, real_field(o.mos.levels[k], 10).c_str(),
                  level == eht.homo ? 1 : 0);
    mo += line;
    for (std::size_t j = 0; j < o.basis.size(); ++j) {
      mo += real_field(o.mos.coefficients(k, j), 10);
      if (j % 12 == 11 || j + 1 == o.basis.size()) mo += "\n";
    }
  }
  return mo;
}

}  // namespace

Deck make_deck(const StructureResult& r) {
  if (int(r.orbitals.names.size()) > kDeckMaxMos)
    throw InputError("--deck: " + std::to_string(r.orbitals.names.size()) +
                     " orbitals per molecule; the program reads at most " + std::to_string(kDeckMaxMos));
  // Pairs class by class into jobs: a pair that does not fit the job being
  // filled opens the next one; one that fits no job alone is left out.
  std::vector<Job> jobs(1);
  Deck deck;
  for (std::size_t p = 0; p < r.table.pairs.size(); ++p) {
    const MoleculePair& pair = r.table.pairs[p];
    std::string name = r.table.classes[std::size_t(pair.pair_class)].label + " " + std::to_string(pair.a) + "->" +
                       std::to_string(pair.b) + " [" + cell_text(pair.translation) + "]";
    if (add_pair(r, jobs.back(), int(p), name).empty()) continue;
    Job fresh;
    std::string why = add_pair(r, fresh, int(p), name);
    if (!why.empty()) {
      deck.notes.push_back("pair " + name + " left out: it alone exceeds " + why);
      continue;
    }
    jobs.push_back(fresh);
  }
  // Each job reads its MO files on units of its own, 7 up to 99.
  std::size_t kept = 0;
  for (int unit = kDeckFirstMoUnit; kept < jobs.size(); ++kept) {
    unit += int(jobs[kept].molecules.size());
    if (unit - 1 > kDeckLastUnit) break;
  }
  for (std::size_t k = kept; k < jobs.size(); ++k)
    for (const DeckRequest& request : jobs[k].requests)
      deck.notes.push_back("pair " + request.label + " left out: the MO files of the jobs before it use the units up to 99");
  jobs.resize(kept);
  std::string d = with_comment("", "unit line: blank = LIN 5, LOUT 6, LFIN 6");
  int unit = kDeckFirstMoUnit;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    d += job_records(r, jobs[j], unit, j + 1 == jobs.size());
    for (int x : jobs[j].molecules) deck.mo_files.push_back({unit++, mo_file(r, x)});
    deck.requests.insert(deck.requests.end(), jobs[j].requests.begin(), jobs[j].requests.end());
  }
  deck.deck = d;
  deck.jobs = int(jobs.size());
  return deck;
}

void write_deck(const Deck& deck, const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw InputError(folder + ": cannot make the deck folder: " + error.message());
  std::filesystem::path dir(folder);
  for (const auto& [unit, text] : deck.mo_files)
    write_file_atomically((dir / ("fort." + std::to_string(unit))).string(), text);
  write_file_atomically((dir / "qorn.dat").string(), deck.deck);
}

}  // namespace qorn::crystal
