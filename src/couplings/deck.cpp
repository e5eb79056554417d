#include "couplings/deck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "eht/deck.h"
#include "qorn/errors.hpp"
#include "support/deck_records.h"
#include "support/files.h"

namespace qorn::couplings {

namespace {

using namespace support;

const std::string kSubject = "the molecules of a job need";

std::string cell_text(const LatticeTranslation& n) {
  return std::to_string(n[0]) + " " + std::to_string(n[1]) + " " + std::to_string(n[2]);
}

struct Job {
  std::vector<int> molecules;  // in MO-set order
  std::vector<LatticeTranslation> cells{LatticeTranslation{}};
  std::vector<DeckRequest> requests;
  int atoms = 0, functions = 0;
};

// Why the pair does not fit into the job, empty when it does (and then it
// is added).
std::string add_pair(const CrystalCouplings& r, Job& job, int p, const std::string& name) {
  const MoleculePair& pair = r.table.pairs[std::size_t(p)];
  Job more = job;
  for (int x : {pair.a, pair.b})
    if (std::find(more.molecules.begin(), more.molecules.end(), x) == more.molecules.end()) {
      more.molecules.push_back(x);
      more.atoms += int(r.molecules.molecules[std::size_t(x)].molecule.atoms.size());
      more.functions += int(r.orbitals.molecules[std::size_t(x)].basis.size());
    }
  bool new_cell = std::find(more.cells.begin(), more.cells.end(), pair.translation) == more.cells.end();
  auto capacity = [](int most, const std::string& what) { return "a job's " + std::to_string(most) + " " + what; };
  if (int(more.requests.size()) == kMaxRequests) return capacity(kMaxRequests, "requests");
  if (new_cell && int(more.cells.size()) == kMaxCells) return capacity(kMaxCells, "cells");
  if (int(more.molecules.size()) > kMaxMoSets) return capacity(kMaxMoSets, "MO sets (one per molecule)");
  if (more.atoms > kDeckMaxAtoms) return capacity(kDeckMaxAtoms, "atoms");
  if (more.functions > kMaxBasis) return capacity(kMaxBasis, "basis functions");
  if (new_cell) more.cells.push_back(pair.translation);
  more.requests.push_back({p, name});
  job = more;
  return {};
}

// One group per element of the job's molecules, in order of first
// appearance, with the orbital lines of its first atom.
std::vector<DeckGroup> element_groups(const CrystalCouplings& r, const std::vector<int>& molecules) {
  std::vector<DeckGroup> groups;
  std::set<std::string> seen;
  for (int x : molecules) {
    const Molecule& mol = r.molecules.molecules[std::size_t(x)].molecule;
    const MoleculeOrbitals& o = r.orbitals.molecules[std::size_t(x)];
    for (std::size_t a = 0; a < mol.atoms.size(); ++a)
      if (seen.insert(mol.atoms[a].element).second)
        groups.push_back({mol.atoms[a].element, eht::atom_shells(o.basis, o.hii, int(a))});
  }
  check_group_capacities(groups, kSubject);
  return groups;
}

// The records of one job, its MO sets on units first_unit, first_unit + 1, ...
std::string job_records(const CrystalCouplings& r, const Job& job, int first_unit, bool last) {
  const MolecularCrystal& m = r.molecules;
  std::vector<DeckGroup> groups = element_groups(r, job.molecules);
  std::map<std::string, int> group_of;
  for (std::size_t g = 0; g < groups.size(); ++g) group_of[groups[g].symbol] = int(g) + 1;

  std::string d = atom_count_record(job.atoms, "number of atoms (" + std::to_string(job.molecules.size()) + " molecules)");
  for (int x : job.molecules) {
    const Molecule& mol = m.molecules[std::size_t(x)].molecule;
    for (std::size_t a = 0; a < mol.atoms.size(); ++a)
      d += atom_record(group_of[mol.atoms[a].element], to_fractional(m.lattice, mol.atoms[a].position),
                       "molecule " + std::to_string(x) + " atom " + std::to_string(a + 1) + ": " + mol.atoms[a].element);
  }
  d += end_of_atoms();
  for (std::size_t g = 0; g < groups.size(); ++g) d += group_records(groups[g], int(g) + 1);
  const EhtOptions& eht = r.options.couplings.eht;
  d += constants_record(eht.k, eht.weighted);
  const CellParameters& c = r.crystal.cell;
  d += cell_record({c.a, c.b, c.c, c.alpha, c.beta, c.gamma});
  d += identity_unit_records();
  std::vector<int> units;
  for (std::size_t i = 0; i < job.molecules.size(); ++i) units.push_back(first_unit + int(i));
  d += mo_sets_record(job.functions, units, "MO sets: one per molecule, fort." + std::to_string(first_unit) + " on");
  for (std::size_t i = 0; i < job.cells.size(); ++i)
    d += cell_translation_record(job.cells[i], "cell " + std::to_string(i + 1));
  // A full list is ended by its count alone.
  if (int(job.cells.size()) < kMaxCells) d += end_of_cells();
  auto set_of = [&](int x) {
    return long(std::find(job.molecules.begin(), job.molecules.end(), x) - job.molecules.begin()) + 1;
  };
  for (const DeckRequest& request : job.requests) {
    const MoleculePair& pair = r.table.pairs[std::size_t(request.pair)];
    long cell = long(std::find(job.cells.begin(), job.cells.end(), pair.translation) - job.cells.begin()) + 1;
    d += request_record(cell, set_of(pair.a), set_of(pair.b), r.table.classes[std::size_t(pair.pair_class)].label,
                        "pair " + request.label);
  }
  if (int(job.requests.size()) < kMaxRequests) d += end_of_requests();
  d += continuation_record(!last);
  return d;
}

std::string mo_file(const CrystalCouplings& r, int x) {
  const MoleculeOrbitals& o = r.orbitals.molecules[std::size_t(x)];
  std::string mo = mo_file_header(long(o.basis.size()));
  for (std::size_t k = 0; k < r.orbitals.names.size(); ++k) {
    const int level = o.indices[k];
    mo += mo_records("molecule " + std::to_string(x) + ", " + r.orbitals.names[k], level + 1, o.mos.levels[k],
                     level == o.homo, eht::coefficient_row(o.mos.coefficients, k));
  }
  return mo;
}

}  // namespace

Deck make_deck(const CrystalCouplings& r) {
  if (int(r.orbitals.names.size()) > kMaxMos)
    throw InputError("--deck: " + std::to_string(r.orbitals.names.size()) +
                     " orbitals per molecule; the program reads at most " + std::to_string(kMaxMos));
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
  for (int unit = kFirstMoUnit; kept < jobs.size(); ++kept) {
    unit += int(jobs[kept].molecules.size());
    if (unit - 1 > kLargestUnit) break;
  }
  for (std::size_t k = kept; k < jobs.size(); ++k)
    for (const DeckRequest& request : jobs[k].requests)
      deck.notes.push_back("pair " + request.label + " left out: the MO files of the jobs before it use the units up to 99");
  jobs.resize(kept);
  std::string d = default_unit_line();
  int unit = kFirstMoUnit;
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
  support::StagedFiles files;
  stage_deck(deck, folder, files);
  files.commit();
}

void stage_deck(const Deck& deck, const std::string& folder, support::StagedFiles& files) {
  make_folder(folder);
  std::filesystem::path dir(folder);
  for (const auto& [unit, text] : deck.mo_files) files.add((dir / ("fort." + std::to_string(unit))).string(), text);
  files.add((dir / "qorn.dat").string(), deck.deck);
}

}  // namespace qorn::couplings
