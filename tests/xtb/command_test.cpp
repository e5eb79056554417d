// qorn-crystal under the xTB models: the table they make names them and
// holds every pair's couplings, and what they cannot do is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "couplings/command.h"
#include "qorn/coupling_table.hpp"

namespace qorn {
namespace {

const std::string kAnthracene = std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene_COD5000168.cif";

struct CommandRun {
  int status = 0;
  std::string out, err;
};

CommandRun qorn_crystal(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CommandRun r;
  r.status = couplings::run_command(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

TEST(XtbCommand, TheTableOfAnXtbModel) {
  const std::string json = testing::TempDir() + "/anthracene-gfn1.json";
  const CommandRun run = qorn_crystal({kAnthracene, "--model", "gfn1-xtb", "--json", json, "--jobs", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\ncoupling model gfn1-xtb\n"), std::string::npos);
  const CouplingTable table = read_coupling_table(json);
  EXPECT_EQ(table.origin.model, "gfn1-xtb");
  ASSERT_EQ(table.pairs.size(), 14u);
  // Pairs of one class are one pair seen through a symmetry operation: the
  // same couplings, signs included, since the orbitals of every copy are
  // the prototype's turned with the operation.
  for (const CouplingTablePair& p : table.pairs)
    for (const CouplingTablePair& q : table.pairs)
      if (p.pair_class == q.pair_class) {
        for (const std::string orbital : {"HOMO", "LUMO"})
          EXPECT_NEAR(*p.orbitals.at(orbital).t_eff, *q.orbitals.at(orbital).t_eff, 1e-6)
              << p.pair_class << " " << orbital;
      }
  const CouplingTablePair& d1 = table.pairs.front();
  EXPECT_EQ(d1.pair_class, "D1");
  EXPECT_GT(std::abs(*d1.orbitals.at("HOMO").t_eff), 1e-3);  // eV: a herringbone pair couples
}

TEST(XtbCommand, WhatTheXtbModelsRefuse) {
  const std::string deck = testing::TempDir() + "/xtb-deck";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{kAnthracene, "--model", "gfn2-xtb", "--deck", deck},
        std::vector<std::string>{kAnthracene, "--model", "gfn2-xtb", "--parameters", kAnthracene},
        std::vector<std::string>{kAnthracene, "--model", "gfn3-xtb"}}) {
    const CommandRun run = qorn_crystal(args);
    EXPECT_NE(run.status, 0) << args[2];
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_NE(qorn_crystal({kAnthracene, "--model", "gfn3-xtb"}).err.find("eht, calibrated, gfn1-xtb, gfn2-xtb"),
            std::string::npos);
}

// The four-point energies of the one distinct molecule of anthracene, on
// both molecules of the cell: positive, the hole's of the order of the
// published 0.1-0.14 eV (B3LYP), and refused by a build without xtb.
TEST(XtbCommand, ReorganisationEnergiesInTheTable) {
  const std::string json = testing::TempDir() + "/anthracene-lambda.json";
  const CommandRun run = qorn_crystal({kAnthracene, "--reorganisation", "--json", json});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("reorganisation energy of molecule kind 0 (four-point): hole "), std::string::npos);
  const CouplingTable table = read_coupling_table(json);
  ASSERT_EQ(table.molecules.size(), 2u);
  ASSERT_TRUE(table.molecules[0].reorganisation);
  EXPECT_EQ(table.molecules[0].reorganisation, table.molecules[1].reorganisation);
  EXPECT_GT(*table.molecules[0].reorganisation->hole, 0.03);
  EXPECT_LT(*table.molecules[0].reorganisation->hole, 0.3);
  EXPECT_GT(*table.molecules[0].reorganisation->electron, 0.03);
}

}  // namespace
}  // namespace qorn
