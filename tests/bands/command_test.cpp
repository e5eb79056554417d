// The qorn-bands command as a user runs it (in process): its JSON, its
// refusals, and its pictures with and without gnuplot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bands/plots.h"
#include "bands/run.h"
#include "fixtures.h"
#include "support/command.h"
#include "support/gnuplot.h"

namespace qorn::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct CommandRun {
  int status = 0;
  std::string out;
  std::string err;
};

CommandRun run_command(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = bands::run_bands(arguments, out, err);
  return {status, out.str(), err.str()};
}

json read_json(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

const std::string kExamples = std::string(QORN_SOURCE_DIR) + "/examples/bands/";

TEST(BandsCommand, WritesTheChainBandsFermiEnergyAndMassesToJson) {
  const ScratchFolder scratch;
  const std::string out_json = scratch.path("chain.out.json");
  const CommandRun r = run_command({kExamples + "chain.json", "--electrons-per-molecule", "1", "--masses", "both", "--json", out_json,
                     "--path", "G 0 0 0, X 0.5 0 0"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json j = read_json(out_json);
  EXPECT_EQ(j["units"]["energy"], "eV");
  EXPECT_NE(j["units"]["k"].get<std::string>().find("2 pi"), std::string::npos);
  // Chain of t_eff = −0.10 eV at −5 eV: band −5.2 … −4.8, half filled at −5.
  ASSERT_EQ(j["bands"].size(), 1u);
  EXPECT_NEAR(j["bands"][0]["min"].get<double>(), -5.2, 1e-12);
  EXPECT_NEAR(j["bands"][0]["max"].get<double>(), -4.8, 1e-12);
  EXPECT_NEAR(j["fermi_energy"].get<double>(), -5.0, 1e-9);
  const json& path = j["path"];
  EXPECT_EQ(path.front()["label"], "G");
  EXPECT_EQ(path.back()["label"], "X");
  EXPECT_EQ(path.back()["k"], json::array({0.5, 0.0, 0.0}));
  EXPECT_NEAR(path.back()["energies"][0].get<double>(), -4.8, 1e-12);
  // Holes at X and electrons at Γ: both m* = 7.62 / (2 · 0.1 · 4²) m_e, the
  // two other directions flat (null).
  ASSERT_EQ(j["effective_masses"].size(), 2u);
  for (const json& m : j["effective_masses"]) {
    EXPECT_NEAR(m["principal"][0]["mass"].get<double>(), 7.619964 / 3.2, 1e-4) << m["carrier"];
    EXPECT_TRUE(m["principal"][2]["mass"].is_null());
  }
  EXPECT_NEAR(j["effective_masses"][0]["k"][0].get<double>(), 0.5, 1e-9);
  EXPECT_EQ(j["effective_masses"][1]["carrier"], "electrons");
  EXPECT_NEAR(j["effective_masses"][1]["k"][0].get<double>(), 0.0, 1e-9);
  EXPECT_NE(r.out.find("k in fractional reciprocal coordinates"), std::string::npos);
  EXPECT_NE(r.out.find("E_F = -5.00000 eV"), std::string::npos) << r.out;
}

// A table of broken inputs as users make them: each ends with one
// diagnostic naming the file (or the option) and what was expected, a
// non-zero status, and no output file.
TEST(BandsCommand, RefusesBrokenInputWithOneDiagnostic) {
  const ScratchFolder scratch;
  const std::string good = kExamples + "chain.json";
  const std::string no_pairs = scratch.write("no_pairs.json", R"({"lattice": [[4,0,0],[0,15,0],[0,0,15]],
 "molecules": [{"centroid": [0,0,0], "orbitals": {"HOMO": {"energy": -5}}}]})");
  const std::string bad_index = scratch.write("bad_index.json", R"({"lattice": [[4,0,0],[0,15,0],[0,0,15]],
 "molecules": [{"centroid": [0,0,0], "orbitals": {"HOMO": {"energy": -5}}}],
 "pairs": [{"a": 0, "b": 3, "translation": [1,0,0], "HOMO": {"t_eff": -0.1}}]})");
  // Numbers no physics has, each once ran to a wrong or nameless end.
  const std::string chain = R"({"lattice": [[4,0,0],[0,15,0],[0,0,15]],
 "molecules": [{"centroid": [0,0,0], "orbitals": {"HOMO": {"energy": -5}}}],
 "pairs": [{"a": 0, "b": 0, "translation": [1,0,0], "HOMO": {"t_eff": -0.1}}]})";
  auto broken_chain = [&](const std::string& name, const std::string& from, const std::string& to) {
    std::string text = chain;
    text.replace(text.find(from), from.size(), to);
    return scratch.write(name, text);
  };
  const std::string overflow = broken_chain("overflow.json", "-0.1", "1e999");
  const std::string long_integer = broken_chain("long_integer.json", "-5", "-1" + std::string(500, '0'));
  const std::string huge_coupling = broken_chain("huge_coupling.json", "-0.1", "1e308");
  const std::string huge_lattice = broken_chain("huge_lattice.json", "[4,0,0]", "[-1e308,0,0]");
  // Coupled along a, b and c: the mesh has --mesh divisions on each axis.
  const std::string cubic = scratch.write("cubic.json", R"({"lattice": [[4,0,0],[0,4,0],[0,0,4]],
 "molecules": [{"centroid": [0,0,0], "orbitals": {"HOMO": {"energy": -5}}}],
 "pairs": [{"a": 0, "b": 0, "translation": [1,0,0], "HOMO": {"t_eff": -0.1}},
           {"a": 0, "b": 0, "translation": [0,1,0], "HOMO": {"t_eff": -0.1}},
           {"a": 0, "b": 0, "translation": [0,0,1], "HOMO": {"t_eff": -0.1}}]})");
  struct Case {
    std::vector<std::string> arguments;
    std::string diagnostic;
    int status;  // support/command.h: a command line refused, or input
  };
  const Case cases[] = {
      {{overflow}, overflow + ", line 3, column 71: the number 1e999 is beyond the range of a double", support::kExitFailure},
      {{long_integer}, long_integer + ", line 2, column 70: the number -1000000000000000000... (502 characters) is beyond",
       support::kExitFailure},
      {{huge_coupling}, huge_coupling + ", line 3 (pairs[0].HOMO.t_eff): found 1e+308, expected an energy in eV from -1000 to 1000",
       support::kExitFailure},
      {{huge_lattice}, huge_lattice + ", line 1 (lattice[0]): lattice vector a1 (-1e+308, 0, 0) is 1e+308 Å long, expected 1 to 1000 Å",
       support::kExitFailure},
      {{good, "--dos-width", "1e-9"}, "--dos-width 1e-09: expected a Gaussian width from 0.001 to 10000 meV", support::kExitUsage},
      {{good, "--dos-width", "1e308"}, "--dos-width 1e+308: expected a Gaussian width", support::kExitUsage},
      {{good, "--path", "G 1e308 0 0, X 0.5 0 0"},
       "--path, point 1 (G): coordinate 1e+308, expected fractional coordinates of k from -100 to 100", support::kExitUsage},
      // 2048^3 and 1626^3 k points wrap an int (to a crash, or to a tiny mesh).
      {{cubic, "--mesh", "2048"}, "--mesh 2048: a k mesh 2048 x 2048 x 2048 of 8589934592 k points would hold 8.59e+09 "
       "band energies (68.7 GB), more than 5e+07 (0.4 GB)", support::kExitFailure},
      {{cubic, "--mesh", "1626"}, "--mesh 1626: a k mesh 1626 x 1626 x 1626 of 4298942376 k points", support::kExitFailure},
      {{cubic, "--mesh", "10000"}, "--mesh 10000: a k mesh 10000 x 10000 x 10000 of 1000000000000 k points would hold 1e+12 "
       "band energies (8e+03 GB)", support::kExitFailure},
      {{kExamples + "square.json", "--electrons-per-molecule", "1", "--fermi-grid", "100000"},
       "--fermi-grid 100000: a grid of 100001 x 100001 nodes of 10000200001 k points would hold", support::kExitFailure},
      {{no_pairs}, no_pairs + ", line 1: no \"pairs\" key", support::kExitFailure},
      {{bad_index}, bad_index + ", line 3 (pairs[0].b): \"b\" is 3, expected a molecule index 0 to 0", support::kExitFailure},
      {{scratch.path("missing.json")}, scratch.path("missing.json") + ": cannot open", support::kExitFailure},
      {{scratch.path("")}, ": cannot open the file (Is a directory)", support::kExitFailure},
      {{good, "--electrons-per-molecule", "0"}, "--electrons-per-molecule 0: expected 0 < x ≤ 2", support::kExitUsage},
      {{good, "--electrons-per-molecule", "2.5"}, "--electrons-per-molecule 2.5: expected 0 < x ≤ 2", support::kExitUsage},
      {{good, "--electrons-per-molecule", "one"}, "--electrons-per-molecule: expected a real number, found \"one\"", support::kExitUsage},
      {{good, "--path", ""}, "--path is empty", support::kExitUsage},
      {{good, "--path", "G 0 0 0"}, "--path has one point", support::kExitUsage},
      {{good, "--orbital", "HOMO-1"}, "molecule 0 has no energy for orbital \"HOMO-1\"", support::kExitFailure},
      {{good, "--coupling", "J"}, "--coupling \"J\": expected t or t_eff", support::kExitUsage},
      {{good, "--masses"}, "--masses: expected a value after it", support::kExitUsage},
      {{good, "--frobnicate", "1"}, "unknown option \"--frobnicate\"; see qorn-bands --help", support::kExitUsage},
      {{}, "no pair table given", support::kExitUsage},
      {{good, "--plot", scratch.path("no/such/folder/x")}, "does not exist", support::kExitFailure},
      // Values shown escaped and cut, the diagnostic one line whatever they hold.
      {{good, "--coupling", "t\nJ"}, "--coupling \"t\\x0aJ\": expected t or t_eff", support::kExitUsage},
      {{good, "--fermi-plane", std::string(1000, 'a')}, "--fermi-plane \"" + std::string(40, 'a') + "...\": expected two of a, b, c",
       support::kExitUsage},
      {{good, "--path", "G 0 0 0, X 0.5 0 0\nY"}, "--path, point 2 \"X 0.5 0 0\\x0aY\": found 4 coordinates", support::kExitUsage},
      {{good, "--path", "G 0 0 0, X 0.5 0 0\x01"}, "--path, point 2 \"X 0.5 0 0\\x01\": coordinate \"0\\x01\" is not a number",
       support::kExitUsage},
      {{good, "--orbital", "HO\nMO"}, "molecule 0 has no energy for orbital \"HO\\x0aMO\" (it has HOMO, LUMO)", support::kExitFailure},
      {{good, "second\n.json"}, "a second input file \"second\\x0a.json\"", support::kExitUsage},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--json", scratch.path("out.json")});
    const CommandRun r = run_command(arguments);
    EXPECT_EQ(r.status, c.status) << c.diagnostic;
    EXPECT_EQ(r.err.rfind("qorn-bands: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.diagnostic), std::string::npos) << "stderr: " << r.err << "\nlacks: " << c.diagnostic;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(fs::exists(scratch.path("out.json"))) << c.diagnostic;
  }
}

TEST(BandsCommand, HelpNamesEveryOption) {
  const CommandRun r = run_command({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--orbital", "--coupling", "--onsite", "--path", "--mesh", "--dos-width",
                             "--electrons-per-molecule", "--fermi-plane", "--masses", "--plot", "--json"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// Without gnuplot the data files and scripts are still written, and the
// message says how to draw them.
TEST(BandsCommand, WritesDataAndScriptsWithoutGnuplot) {
  const ScratchFolder scratch;
  ASSERT_EQ(setenv("QORN_GNUPLOT", "/nonexistent/gnuplot", 1), 0);
  const CommandRun r = run_command({kExamples + "square.json", "--electrons-per-molecule", "1", "--mesh", "40", "--plot",
                     scratch.path("sq")});
  unsetenv("QORN_GNUPLOT");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"sq_bands.dat", "sq_dos.dat", "sq_bands.gp", "sq_fermi.dat", "sq_zone.dat", "sq_fermi.gp"})
    EXPECT_TRUE(fs::exists(scratch.path(name))) << name;
  EXPECT_FALSE(fs::exists(scratch.path("sq_bands.png")));
  EXPECT_NE(r.err.find("gnuplot not found"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("&& gnuplot sq_bands.gp"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("&& gnuplot sq_fermi.gp"), std::string::npos) << r.err;
  // The band data: distance, k, then one energy column per band.
  std::ifstream data(scratch.path("sq_bands.dat"));
  std::string line;
  while (std::getline(data, line) && line[0] == '#') {
  }
  std::istringstream columns(line);
  std::vector<double> values;
  for (double v; columns >> v;) values.push_back(v);
  EXPECT_EQ(values.size(), 5u) << line;
}

TEST(BandsCommand, DrawsPicturesWithGnuplot) {
  if (!support::find_gnuplot()) GTEST_SKIP() << "gnuplot is not installed";
  const ScratchFolder scratch;
  const CommandRun r = run_command({kExamples + "square.json", "--electrons-per-molecule", "1", "--mesh", "40", "--fermi-grid", "60",
                     "--plot", scratch.path("sq")});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"sq_bands.png", "sq_fermi.png"}) {
    std::ifstream png(scratch.path(name), std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << name;
  }
  for (const char* name : {"sq_bands.svg", "sq_fermi.svg"}) EXPECT_GT(fs::file_size(scratch.path(name)), 1000u) << name;
  for (const auto& entry : fs::directory_iterator(scratch.path("")))
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

}  // namespace
}  // namespace qorn::testing
