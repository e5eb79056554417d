// The crystal stage's pair table as a value: built from the stages' own
// results, written as the committed example's JSON to the last digit, read
// back into an equal value, and equal bands whether it reaches the
// tight-binding stage as a value or through its file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "couplings/report.h"
#include "qorn/crystal_couplings.hpp"
#include "fixtures.h"
#include "qorn/coupling_table.hpp"
#include "qorn/tight_binding.hpp"

namespace qorn {
namespace {

const std::string kExampleJson = std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene.json";

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Line numbers say where a value stood in a file; a value built in memory
// has none.
CouplingTable without_lines(CouplingTable table) {
  for (CouplingTableMolecule& m : table.molecules) m.line = 0;
  for (CouplingTablePair& p : table.pairs) p.line = 0;
  return table;
}

CouplingTable anthracene_table() {
  return coupling_table(crystal_couplings(test::anthracene_cif_path(), coupling_model("eht")));
}

// The committed example was written on another machine: the EHT levels
// may differ there in the ninth digit, the rest of the file not at all.
TEST(CouplingTable, AnthraceneAgreesWithTheCommittedExample) {
  const CouplingTable table = anthracene_table();
  const CouplingTable example = parse_coupling_table(file_text(kExampleJson), kExampleJson);
  EXPECT_EQ(table.lattice, example.lattice);
  EXPECT_EQ(table.origin, example.origin);
  EXPECT_EQ(table.classes, example.classes);
  ASSERT_EQ(table.molecules.size(), example.molecules.size());
  for (std::size_t i = 0; i < table.molecules.size(); ++i) {
    const CouplingTableMolecule& m = table.molecules[i];
    const CouplingTableMolecule& e = example.molecules[i];
    EXPECT_EQ(m.formula, e.formula);
    EXPECT_EQ(m.centroid, e.centroid);
    EXPECT_EQ(m.symmetry, e.symmetry);
    for (const auto& [name, energy] : e.orbital_energies) EXPECT_NEAR(m.orbital_energies.at(name), energy, 1e-7);
  }
  ASSERT_EQ(table.pairs.size(), example.pairs.size());
  for (std::size_t p = 0; p < table.pairs.size(); ++p) {
    const CouplingTablePair& a = table.pairs[p];
    const CouplingTablePair& e = example.pairs[p];
    EXPECT_EQ(std::tie(a.a, a.b, a.translation, a.pair_class, a.distance, a.contact),
              std::tie(e.a, e.b, e.translation, e.pair_class, e.distance, e.contact));
    for (const auto& [name, c] : e.orbitals) {
      const PairCoupling& got = a.orbitals.at(name);
      EXPECT_NEAR(*got.S, *c.S, 1e-8) << p << " " << name;
      EXPECT_NEAR(*got.S_classic, *c.S_classic, 1e-8) << p << " " << name;
      for (auto field : {&PairCoupling::t, &PairCoupling::J, &PairCoupling::t_eff})
        EXPECT_NEAR(*(got.*field), *(c.*field), 1e-7) << p << " " << name;  // eV
    }
  }
}

TEST(CouplingTable, ReadingItsJsonGivesTheSameValue) {
  const CouplingTable table = anthracene_table();
  const CouplingTable read = parse_coupling_table(coupling_table_json(table), table.source);
  EXPECT_EQ(without_lines(read), table);
  EXPECT_EQ(coupling_table_json(read), coupling_table_json(table));
}

TEST(CouplingTable, BandsFromTheValueEqualBandsFromItsFile) {
  const CouplingTable table = anthracene_table();
  const CouplingTable read = read_coupling_table(test::write_temporary("pairs.json", coupling_table_json(table)));
  for (const char* orbital : {"HOMO", "LUMO"}) {
    TightBindingOptions options;
    options.orbital = orbital;
    const TightBindingModel direct = tight_binding_model(table, options);
    const TightBindingModel filed = tight_binding_model(read, options);
    for (const Eigen::Vector3d& k : {Eigen::Vector3d(0, 0, 0), Eigen::Vector3d(0.5, 0.25, 0.1)})
      EXPECT_EQ(band_energies(direct, k), band_energies(filed, k)) << orbital;
  }
}

}  // namespace
}  // namespace qorn
