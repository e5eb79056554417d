// Every pair of a crystal through the dimer kernel, and the run as a
// coupling table.
#include "qorn/crystal_couplings.hpp"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

#include "couplings/symmetry_text.h"
#include "qorn/errors.hpp"
#include "qorn/option_ranges.hpp"
#include "qorn/reorganisation.hpp"
#include "qorn/structure.hpp"
#include "support/parallel.h"
#include "support/text.h"

namespace qorn {

CrystalOrbitals crystal_orbitals(const MolecularCrystal& crystal, const CouplingModel& model,
                                 const CouplingOptions& options) {
  CrystalOrbitals out;
  out.names = options.orbitals;
  std::vector<PlacedOrbitals> prototypes;
  for (const Molecule& prototype : crystal.prototypes) {
    try {
      prototypes.push_back(molecule_orbitals(prototype, model, options));
    } catch (const InputError& e) {
      throw InputError(crystal.source + ": molecule " + formula(prototype) + ": " + e.what());
    }
  }
  for (std::size_t i = 0; i < crystal.molecules.size(); ++i) {
    const CellMolecule& molecule = crystal.molecules[i];
    const SymmetryOperation& operation = crystal.operations[std::size_t(molecule.operation)];
    const Rotation r = cartesian_rotation(crystal.lattice, operation);
    try {
      out.molecules.push_back(turned_orbitals(prototypes[std::size_t(molecule.prototype)], r, model));
    } catch (const InputError& e) {
      throw InputError(crystal.source + ": molecule " + std::to_string(i + 1) + " (" + formula(molecule.molecule) +
                       ", " + operation.text + "): " + e.what());
    }
  }
  return out;
}

PlacedOrbitals placed_molecule(const MolecularCrystal& crystal, const CrystalOrbitals& orbitals, int index,
                               const LatticeTranslation& cell) {
  const Molecule& molecule = crystal.molecules[std::size_t(index)].molecule;
  const bool home = cell == LatticeTranslation{};
  return {home ? molecule : translated(molecule, lattice_translation(crystal.lattice, cell)),
          orbitals.molecules[std::size_t(index)]};
}

std::vector<OrbitalCoupling> pair_coupling(const MolecularCrystal& crystal, const CrystalOrbitals& orbitals,
                                           const MoleculePair& pair, const CouplingModel& model,
                                           const CouplingOptions& options) {
  return dimer_coupling(placed_molecule(crystal, orbitals, pair.a),
                        placed_molecule(crystal, orbitals, pair.b, pair.translation), model, options);
}

std::vector<std::vector<OrbitalCoupling>> pair_couplings(const MolecularCrystal& crystal,
                                                         const CrystalOrbitals& orbitals, const PairTable& table,
                                                         const CouplingModel& model, const CouplingOptions& options,
                                                         int threads, const CouplingProgress& progress) {
  std::vector<std::vector<OrbitalCoupling>> out(table.pairs.size());
  std::atomic<std::size_t> done{0};
  std::mutex report;
  support::parallel_for(table.pairs.size(), threads, [&](std::size_t p) {
    const MoleculePair& pair = table.pairs[p];
    try {
      out[p] = pair_coupling(crystal, orbitals, pair, model, options);
    } catch (const InputError& e) {
      throw InputError(crystal.source + ": pair " + std::to_string(p + 1) + " (molecule " + std::to_string(pair.a + 1) +
                       " with molecule " + std::to_string(pair.b + 1) + " in cell [" +
                       couplings::cell_text(pair.translation) + "]): " + e.what());
    }
    const std::size_t finished = ++done;
    if (progress) {
      std::lock_guard<std::mutex> lock(report);
      progress(finished, table.pairs.size());
    }
  });
  return out;
}

void check_options(const CrystalCouplingOptions& options) {
  checked(kClassicEnergyRange, options.couplings.classic_energy);
  if (options.couplings.orbitals.empty()) throw InputError("orbitals: expected at least one name such as HOMO or LUMO-1");
  if (options.threads < 1)
    throw InputError("threads " + std::to_string(options.threads) + ": expected at least one thread");
}

CrystalCouplings crystal_couplings(Crystal crystal, const CouplingModel& model, const CrystalCouplingOptions& options,
                                   const CouplingProgress& progress) {
  check_options(options);
  CrystalCouplings r;
  r.model = model;
  r.options = options;
  r.crystal = std::move(crystal);
  r.molecules = build_molecules(r.crystal, options.molecules);
  for (std::string& warning : unfitted_element_warnings(model, r.molecules.prototypes))
    r.molecules.warnings.push_back(std::move(warning));
  r.table = find_pairs(r.molecules, options.pairs);
  if (options.reorganisation)
    for (const Molecule& prototype : r.molecules.prototypes) {
      const ReorganisationEnergy energy = reorganisation_energy(prototype, XtbMethod::gfn2);
      r.reorganisation.push_back(Reorganisation{energy.hole, energy.electron});
    }
  r.orbitals = crystal_orbitals(r.molecules, model, options.couplings);
  r.couplings = pair_couplings(r.molecules, r.orbitals, r.table, model, options.couplings, options.threads, progress);
  return r;
}

CrystalCouplings crystal_couplings(const std::string& path, const CouplingModel& model,
                                   const CrystalCouplingOptions& options, const CouplingProgress& progress) {
  return crystal_couplings(read_structure(path), model, options, progress);
}

CouplingTable coupling_table(const Crystal& crystal, const MolecularCrystal& m, const PairTable& table,
                             const CrystalOrbitals& orbitals,
                             const std::vector<std::vector<OrbitalCoupling>>& couplings, const CouplingModel& model,
                             const CouplingOptions& options) {
  using couplings::operation_text;
  const std::vector<std::string>& names = orbitals.names;
  if (orbitals.molecules.size() != m.molecules.size())
    throw InputError(crystal.source + ": orbitals of " + std::to_string(orbitals.molecules.size()) +
                     " molecules, expected one set per molecule of the cell (" + std::to_string(m.molecules.size()) + ")");
  if (couplings.size() != table.pairs.size())
    throw InputError(crystal.source + ": couplings of " + std::to_string(couplings.size()) + " pairs, expected " +
                     std::to_string(table.pairs.size()) + ", one per pair of the table");
  for (std::size_t p = 0; p < couplings.size(); ++p)
    if (couplings[p].size() != names.size())
      throw InputError(crystal.source + ": pair " + std::to_string(p) + " has " + std::to_string(couplings[p].size()) +
                       " couplings, expected one per orbital name (" + std::to_string(names.size()) + ")");
  CouplingTable out;
  out.source = crystal.source;
  out.units = coupling_table_units();
  out.origin.data_block = crystal.name;
  out.origin.cell = crystal.cell;
  out.origin.z_prime = m.z_prime;
  out.origin.cutoff_angstrom = table.cutoff_angstrom;
  out.origin.classic_energy = options.classic_energy;
  out.origin.model = model.name;
  if (has_orbital_scales(model)) {
    out.origin.occupied_scale = model.occupied_scale;
    out.origin.virtual_scale = model.virtual_scale;
  }
  out.origin.warnings = m.warnings;
  out.lattice = m.lattice;
  for (std::size_t i = 0; i < m.molecules.size(); ++i) {
    const CellMolecule& mol = m.molecules[i];
    CouplingTableMolecule entry;
    entry.formula = formula(mol.molecule);
    const Vec3& f = mol.centroid_fractional;
    entry.centroid = {couplings::tidy(f[0]), couplings::tidy(f[1]), couplings::tidy(f[2])};
    entry.symmetry = operation_text(m.operations[std::size_t(mol.operation)], mol.translation);
    entry.prototype = mol.prototype;
    entry.atoms = int(mol.molecule.atoms.size());
    for (std::size_t o = 0; o < names.size(); ++o)
      entry.orbital_energies[names[o]] = orbitals.molecules[i].mos.levels[o];
    out.molecules.push_back(entry);
  }
  for (const PairClass& pc : table.classes) {
    CouplingTableClass entry{pc.label, pc.multiplicity, pc.distance, pc.contact, std::nullopt};
    if (pc.operation >= 0)
      entry.operation = operation_text(m.operations[std::size_t(pc.operation)], pc.operation_translation);
    out.classes.push_back(entry);
  }
  for (std::size_t p = 0; p < table.pairs.size(); ++p) {
    const MoleculePair& pair = table.pairs[p];
    CouplingTablePair entry;
    entry.a = pair.a;
    entry.b = pair.b;
    entry.translation = pair.translation;
    entry.pair_class = table.classes[std::size_t(pair.pair_class)].label;
    entry.distance = pair.distance;
    entry.contact = pair.contact;
    for (std::size_t o = 0; o < names.size(); ++o) {
      const OrbitalCoupling& c = couplings[p][o];
      entry.orbitals[names[o]] = PairCoupling{c.S, c.S_classic, c.t, c.J, c.t_eff};
    }
    out.pairs.push_back(entry);
  }
  return out;
}

CouplingTable coupling_table(const CrystalCouplings& r) {
  CouplingTable table =
      coupling_table(r.crystal, r.molecules, r.table, r.orbitals, r.couplings, r.model, r.options.couplings);
  if (!r.reorganisation.empty())
    for (std::size_t i = 0; i < table.molecules.size(); ++i)
      table.molecules[i].reorganisation = r.reorganisation[std::size_t(r.molecules.molecules[i].prototype)];
  return table;
}

}  // namespace qorn
