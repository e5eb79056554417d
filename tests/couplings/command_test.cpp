// The qorn-crystal command: arguments, outputs and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "couplings/command.h"
#include "fixtures.h"
#include "support/command.h"

namespace qorn::couplings {
namespace {

namespace fs = std::filesystem;

struct CommandRun {
  int status = 0;
  std::string out, err;
};

CommandRun run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = run_command(args, out, err);
  return {status, out.str(), err.str()};
}

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Command, HelpAndUsageErrors) {
  CommandRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--cutoff"), std::string::npos);
  std::string cif = test::anthracene_cif_path();
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {{}, "expected a CIF file"},
      {{cif, "--cutoff", "0"}, "--cutoff"},
      {{cif, "--cutoff", "-2"}, "--cutoff"},
      {{cif, "--cutoff", "5A"}, "expected a real number"},
      // A cut-off past 50 Å finds pairs that couple by nothing, and the
      // search grows as its cube: 1e30 once overflowed an int in the bins,
      // 1e6 to 1e10 ran for ever, 1000 ran out of memory.
      {{cif, "--cutoff", "1e30"}, "--cutoff 1e+30: expected a closest contact above 0 and at most 50 Å"},
      {{cif, "--cutoff", "1e6"}, "--cutoff 1e+06: expected a closest contact above 0 and at most 50 Å"},
      {{cif, "--cutoff", "1000"}, "--cutoff 1000: expected a closest contact above 0 and at most 50 Å"},
      {{cif, "--energy", "-1e308"}, "--energy -1e+308: expected the energy E of t = E S from -1000 to 1000 eV"},
      {{cif, "--temperature", "250"}, "--temperature: the temperature of --disorder, expected with it"},
      {{cif, "--disorder", "--temperature", "0"}, "--temperature 0: expected a temperature from 1 to 10000 K"},
      {{cif, "--disorder", "--temperature", "1e308"}, "--temperature 1e+308: expected a temperature"},
      {{cif, "--jobs", "0"}, "--jobs"},
      {{cif, "--jobs"}, "expected a value"},
      {{cif, "--frobnicate"}, "unknown option"},
      {{cif, cif}, "expected --out DIR"},
  };
  for (const Case& c : cases) {
    CommandRun r = run(c.args);
    EXPECT_EQ(r.status, support::kExitUsage) << c.expected;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

TEST(Command, BadInputLeavesNothingWritten) {
  fs::path dir = fs::path(test::write_temporary("broken.cif", "data_x\n_cell_length_a 5\n")).parent_path();
  test::CifFixture xenon;  // an element the EHT table lacks
  xenon.sites = {{"Xe1", "Xe", 0.5, 0.5, 0.5}};
  std::ofstream(dir / "xenon.cif") << xenon.text();
  // 300 H2 molecules in a cube of 20 Å: at a 50 Å cut-off 3 million pairs.
  {
    std::ofstream poscar(dir / "hydrogen.vasp");
    poscar << "hydrogen\n1.0\n20 0 0\n0 20 0\n0 0 20\nH\n600\nCartesian\n";
    for (int i = 0; i < 300; ++i) {
      const double x = 2.0 * (i % 10) + 0.5, y = 2.0 * (i / 10 % 10) + 0.5, z = 6.0 * (i / 100) + 0.5;
      poscar << x << " " << y << " " << z << "\n" << x << " " << y << " " << z + 0.74 << "\n";
    }
  }
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {{(dir / "missing.cif").string()}, "missing.cif"},
      {{(dir / "broken.cif").string()}, "broken.cif: no cell"},
      {{test::anthracene_cif_path(), "--orbitals", "HOMO+1"}, "HOMO+1"},
      {{(dir / "xenon.cif").string()}, "xenon.cif: molecule Xe"},
      {{(dir / "hydrogen.vasp").string(), "--cutoff", "50"},
       "hydrogen.vasp: --cutoff 50 would give about 3.08e+06 pairs of molecules (300 in a cell of 8e+03 Å^3, "
       "centroids within 50.7 Å), more than 1e+05; expected a smaller cut-off"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--json", (dir / "out.json").string()});
    CommandRun r = run(args);
    EXPECT_EQ(r.status, support::kExitFailure);
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out.json"));
  }
  // Nothing but the fixtures in the folder: no temporary file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

TEST(Command, JsonForTheBandTool) {
  fs::path json_path = fs::path(test::write_temporary("placeholder", "")).parent_path() / "a.json";
  CommandRun r = run({test::anthracene_cif_path(), "--json", json_path.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json j = nlohmann::json::parse(read(json_path));
  ASSERT_TRUE(j.contains("units"));
  EXPECT_EQ(j["units"]["energy"], "eV");
  ASSERT_EQ(j["lattice"].size(), 3u);
  EXPECT_DOUBLE_EQ(j["lattice"][1][1].get<double>(), 6.0158);  // b along y
  ASSERT_EQ(j["molecules"].size(), 2u);
  for (const auto& m : j["molecules"]) {
    EXPECT_EQ(m["formula"], "C14H10");
    EXPECT_EQ(m["centroid"].size(), 3u);
    EXPECT_TRUE(m["symmetry"].is_string());
    EXPECT_LT(m["orbitals"]["HOMO"]["energy"].get<double>(), m["orbitals"]["LUMO"]["energy"].get<double>());
  }
  std::map<std::string, int> members;
  for (const auto& p : j["pairs"]) {
    members[p["class"]]++;
    EXPECT_EQ(p["translation"].size(), 3u);
    EXPECT_GE(p["distance"].get<double>(), p["contact"].get<double>());
    for (const char* orbital : {"HOMO", "LUMO"})
      for (const char* key : {"S", "S_classic", "t", "J", "t_eff"})
        EXPECT_TRUE(p[orbital][key].is_number()) << orbital << " " << key;
    // A pair and its reverse are one pair, listed once.
    for (const auto& q : j["pairs"]) {
      if (&p == &q) continue;
      bool reverse = p["a"] == q["b"] && p["b"] == q["a"] &&
                     p["translation"][0].get<int>() == -q["translation"][0].get<int>() &&
                     p["translation"][1].get<int>() == -q["translation"][1].get<int>() &&
                     p["translation"][2].get<int>() == -q["translation"][2].get<int>();
      EXPECT_FALSE(reverse);
    }
  }
  for (const auto& c : j["classes"]) EXPECT_EQ(members[c["label"]], c["multiplicity"].get<int>());
  // The table shows every class.
  for (const auto& c : j["classes"]) EXPECT_NE(r.out.find(c["label"].get<std::string>() + " "), std::string::npos);
}

// Ferrocene in a cubic cell of 7.5 Å (POSCAR), its pairs out to 20 Å: the
// 3d shell of iron (zeta 5.35 1/bohr) against the hydrogens of molecules
// 15 to 25 Å away once gave NaN overlaps (null in the JSON, -nan in the
// table) through an overflow in the auxiliary integrals.  Every coupling is
// a number, and the far ones are all but 0.
TEST(Command, AnIronAtomGivesFiniteCouplingsOutToTwentyAngstroms) {
  std::ostringstream poscar;
  poscar << "ferrocene, eclipsed\n1.0\n7.5 0 0\n0 7.5 0\n0 0 7.5\nFe C H\n1 10 10\nCartesian\n3.75 3.75 3.75\n";
  const double pi = 3.14159265358979;
  for (const auto& [radius, height] : {std::pair{1.22, 1.66}, std::pair{2.29, 1.69}})
    for (double side : {1.0, -1.0})
      for (int i = 0; i < 5; ++i)
        poscar << 3.75 + radius * std::cos(2 * pi * i / 5) << " " << 3.75 + radius * std::sin(2 * pi * i / 5) << " "
               << 3.75 + side * height << "\n";
  const fs::path path = test::write_temporary("ferrocene.vasp", poscar.str());
  const fs::path json_path = path.parent_path() / "ferrocene.json";
  const CommandRun r = run({path.string(), "--cutoff", "20", "--json", json_path.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("nan"), std::string::npos);
  const nlohmann::json j = nlohmann::json::parse(read(json_path));
  ASSERT_EQ(j["molecules"].size(), 1u);
  EXPECT_EQ(j["molecules"][0]["formula"], "C10H10Fe");
  ASSERT_GT(j["pairs"].size(), 50u);
  for (const auto& p : j["pairs"])
    for (const char* orbital : {"HOMO", "LUMO"})
      for (const char* key : {"S", "S_classic", "t", "J", "t_eff"}) {
        ASSERT_TRUE(p[orbital][key].is_number()) << p["class"] << " " << orbital << " " << key;
        if (p["contact"].get<double>() > 15) {
          EXPECT_LT(std::fabs(p[orbital][key].get<double>()), 1e-9) << p["class"];
        }
      }
}

TEST(Command, ManyStructuresOneFailingDoesNotStopTheOthers) {
  fs::path in = fs::path(test::write_temporary("broken.cif", "data_x\nloop_\n_a\n'open\n")).parent_path();
  fs::copy_file(test::anthracene_cif_path(), in / "anthracene.cif");
  fs::path out = in / "results";
  CommandRun r = run({in.string(), "--out", out.string(), "--jobs", "2"});
  EXPECT_EQ(r.status, support::kExitFailure);
  EXPECT_NE(r.err.find("broken.cif"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(out / "anthracene.json"));
  EXPECT_FALSE(fs::exists(out / "broken.json"));
  std::string csv = read(out / "summary.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;
  EXPECT_NE(csv.find("anthracene.cif,ok,2,0.5,C14H10"), std::string::npos) << csv;
  EXPECT_NE(csv.find("broken.cif,failed"), std::string::npos) << csv;
  for (const auto& entry : fs::directory_iterator(out))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

}  // namespace
}  // namespace qorn::couplings
