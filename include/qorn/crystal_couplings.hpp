// The couplings of every neighbouring pair of a crystal under a coupling
// model: the orbitals of each distinct molecule, carried onto its symmetry
// copies, and the dimer kernel (qorn/dimer_coupling.hpp) on every pair of
// the pair table; with the CouplingTable (qorn/coupling_table.hpp) as its
// value for the stages after it.
//
// Phases.  Each symmetry-distinct molecule (prototype) has one calculation;
// its copies carry the same orbitals turned with the operation that makes
// them (moved_orbitals: no new calculation), so that a molecule has one
// phase wherever it appears and the signs of S, J, t and t_eff over the
// crystal are those of one consistent set of phases.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "qorn/coupling_model.hpp"
#include "qorn/coupling_table.hpp"
#include "qorn/crystal.hpp"
#include "qorn/dimer_coupling.hpp"
#include "qorn/pair_table.hpp"

namespace qorn {

// Pairs done, pairs in all: what a caller may show of a long run.
using CouplingProgress = std::function<void(std::size_t done, std::size_t all)>;

struct CrystalOrbitals {
  std::vector<std::string> names;
  std::vector<MoleculeOrbitals> molecules;  // per molecule of the cell, turned as it stands
  friend bool operator==(const CrystalOrbitals&, const CrystalOrbitals&) = default;
};

// One calculation per prototype under the model, its orbitals turned onto
// every copy.  Throws qorn::InputError naming the crystal and the molecule
// for an element the model lacks, a bad orbital name or a failed
// calculation.
CrystalOrbitals crystal_orbitals(const MolecularCrystal& crystal, const CouplingModel& model,
                                 const CouplingOptions& options = {});

// Molecule `index` of the cell placed where it stands, moved by the lattice
// translation `cell` (Å from the integer cell), with its orbitals.
PlacedOrbitals placed_molecule(const MolecularCrystal& crystal, const CrystalOrbitals& orbitals, int index,
                               const LatticeTranslation& cell = {});

// The couplings of one pair of the table (molecule a with b in its cell),
// one per orbital name.  Throws qorn::InputError as dimer_coupling
// (crystal_couplings adds the pair's name).
std::vector<OrbitalCoupling> pair_coupling(const MolecularCrystal& crystal, const CrystalOrbitals& orbitals,
                                           const MoleculePair& pair, const CouplingModel& model,
                                           const CouplingOptions& options = {});

// The couplings of every pair of the table, `threads` pairs at a time:
// couplings[p][o] for pair p and orbital o.  Throws qorn::InputError naming
// the crystal and the pair whose calculation fails.
std::vector<std::vector<OrbitalCoupling>> pair_couplings(const MolecularCrystal& crystal,
                                                         const CrystalOrbitals& orbitals, const PairTable& table,
                                                         const CouplingModel& model,
                                                         const CouplingOptions& options = {}, int threads = 1,
                                                         const CouplingProgress& progress = {});

// What a crystal run computes besides the model: plain values, comparable.
struct CrystalCouplingOptions {
  MoleculeOptions molecules;
  PairOptions pairs;
  CouplingOptions couplings;
  // Also the internal reorganisation energies of each prototype for holes
  // and electrons (GFN2-xTB, four-point; qorn/reorganisation.hpp).
  bool reorganisation = false;
  int threads = 1;  // pairs evaluated concurrently
  friend bool operator==(const CrystalCouplingOptions&, const CrystalCouplingOptions&) = default;
};

// Throws qorn::InputError for options no run can use: a classic energy
// that is not finite, no orbital names, fewer than one thread.
void check_options(const CrystalCouplingOptions& options);

// One structure from its crystal to the couplings of every pair.
struct CrystalCouplings {
  Crystal crystal;
  MolecularCrystal molecules;
  PairTable table;
  CrystalOrbitals orbitals;
  std::vector<std::vector<OrbitalCoupling>> couplings;  // per pair, per orbital name
  std::vector<Reorganisation> reorganisation;           // per prototype, when asked for
  CouplingModel model;
  CrystalCouplingOptions options;
  friend bool operator==(const CrystalCouplings&, const CrystalCouplings&) = default;
};

// The run: molecules, pairs, orbitals, couplings (and the reorganisation
// energies when asked for).  Throws qorn::InputError as the stages do.
CrystalCouplings crystal_couplings(Crystal crystal, const CouplingModel& model,
                                   const CrystalCouplingOptions& options = {}, const CouplingProgress& progress = {});

// The same from a CIF, PDB or POSCAR file (read_structure).
CrystalCouplings crystal_couplings(const std::string& path, const CouplingModel& model,
                                   const CrystalCouplingOptions& options = {}, const CouplingProgress& progress = {});

// The run as the pair table with its couplings (and, through
// coupling_table_json, the qorn-crystal --json file).
CouplingTable coupling_table(const CrystalCouplings& run);

// The same from the parts, which may come from separate calls (the Python
// package).  Throws qorn::InputError when they do not match: orbitals for
// other than the cell's molecules, couplings for other than the table's
// pairs or orbital names.
CouplingTable coupling_table(const Crystal& crystal, const MolecularCrystal& molecules, const PairTable& table,
                             const CrystalOrbitals& orbitals,
                             const std::vector<std::vector<OrbitalCoupling>>& couplings, const CouplingModel& model,
                             const CouplingOptions& options = {});

}  // namespace qorn
