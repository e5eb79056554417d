/*
 * Turns short lists of sites and bonds into a coupling table in memory, so that a test writes down
 * only the numbers it varies, and supplies the file paths used by tests that go through the disk.
 * Molecules and pairs keep the order of their lists, so a bond's a and b count sites from 0.
 */
#include "tables.h"

#include <cstdio>
#include <filesystem>

#include <unistd.h>

namespace qorn::testing {

CouplingTable make_table(const std::array<std::array<double, 3>, 3>& lattice, const std::vector<SiteSpec>& sites,
                         const std::vector<BondSpec>& bonds) {
  CouplingTable table;
  table.source = "fixture.json";
  table.units = coupling_table_units();
  for (size_t i = 0; i < 3; ++i) table.lattice.vectors[i] = lattice[i];
  for (const SiteSpec& site : sites) {
    CouplingTableMolecule molecule;
    molecule.formula = "X";
    molecule.centroid = site.centroid;
    molecule.orbital_energies = {{"HOMO", site.homo}, {"LUMO", site.lumo}};
    table.molecules.push_back(molecule);
  }
  for (const BondSpec& bond : bonds) {
    CouplingTablePair pair;
    pair.a = bond.a;
    pair.b = bond.b;
    pair.translation = bond.translation;
    pair.pair_class = "D1";
    PairCoupling coupling;
    coupling.t = bond.t;
    // With t and t_eff equal, and HOMO and LUMO sharing one coupling, a result does not depend on
    // which of them is read.
    coupling.t_eff = bond.t;
    pair.orbitals = {{"HOMO", coupling}, {"LUMO", coupling}};
    table.pairs.push_back(pair);
  }
  return table;
}

std::array<std::array<double, 3>, 3> orthorhombic(double a, double b, double c) {
  return {{{a, 0, 0}, {0, b, 0}, {0, 0, c}}};
}

// The process id keeps test programs running side by side apart; two objects of the same name in
// one process would still share a file.
TemporaryFile::TemporaryFile(const std::string& name)
    : path((std::filesystem::temp_directory_path() / ("qorn_mobility_test_" + std::to_string(::getpid()) + "_" + name)).string()) {
  // Clears a leftover of the same name; removing a file that does not exist is no error.
  std::filesystem::remove(path);
}

TemporaryFile::~TemporaryFile() { std::filesystem::remove(path); }

std::string anthracene_table_path() { return std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene.json"; }

}  // namespace qorn::testing
