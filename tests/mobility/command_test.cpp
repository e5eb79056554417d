// qorn-mobility in process: the report on the anthracene table, the JSON
// it writes, and every refused input without an output file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mobility/run.h"
#include "qorn/mobility.hpp"
#include "support/files.h"
#include "support/gnuplot.h"
#include "tables.h"

namespace qorn::testing {
namespace {

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

Outcome run(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  Outcome outcome;
  outcome.status = mobility::run_mobility(arguments, out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

nlohmann::json read_json(const std::string& path) { return nlohmann::json::parse(support::read_text_file(path)); }

TEST(MobilityCommand, HoppingOnAnthraceneWritesTheTensorAndItsJson) {
  TemporaryFile json("anthracene.json");
  const Outcome outcome = run({anthracene_table_path(), "--lambda", "0.138", "--json", json.path});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  for (const char* text : {"Model: hopping", "holes in the HOMO", "cm2/(V s)", "Principal values", "a along x"})
    EXPECT_NE(outcome.out.find(text), std::string::npos) << text << "\n" << outcome.out;
  const nlohmann::json report = read_json(json.path);
  EXPECT_EQ(report["model"], "hopping");
  EXPECT_EQ(report["orbital"], "HOMO");
  EXPECT_EQ(report["temperature"], 300.0);
  EXPECT_EQ(report["lambda"], 0.138);
  EXPECT_EQ(report["units"]["mobility"], "cm2/(V s)");
  EXPECT_TRUE(report.contains("frame"));
  ASSERT_EQ(report["tensor"].size(), 3u);
  ASSERT_EQ(report["principal"].size(), 3u);
  // The principal values are the tensor's eigenvalues: their sum is its trace.
  double trace = 0, sum = 0;
  for (int i = 0; i < 3; ++i) {
    trace += report["tensor"][i][i].get<double>();
    sum += report["principal"][i]["value"].get<double>();
    EXPECT_GT(report["principal"][i]["value"].get<double>(), 0);
  }
  EXPECT_NEAR(sum, trace, 1e-12 * trace);
  // Monoclinic: b is a twofold axis, so it is a principal direction.
  const nlohmann::json& tensor = report["tensor"];
  EXPECT_NEAR(tensor[0][1].get<double>(), 0, 1e-6 * trace);
  EXPECT_NEAR(tensor[1][2].get<double>(), 0, 1e-6 * trace);
  EXPECT_NEAR(report["axes"]["b"].get<double>(), tensor[1][1].get<double>(), 1e-12 * trace);
  EXPECT_NEAR(report["axes"]["a"].get<double>(), tensor[0][0].get<double>(), 1e-12 * trace);
}

TEST(MobilityCommand, KineticMonteCarloAndBandReportTheirOwnParameters) {
  TemporaryFile json("kmc.json");
  const Outcome kmc = run({anthracene_table_path(), "--lambda", "0.138", "--kmc", "--trajectories", "500", "--hops",
                           "200", "--seed", "3", "--json", json.path});
  ASSERT_EQ(kmc.status, 0) << kmc.err;
  nlohmann::json report = read_json(json.path);
  EXPECT_EQ(report["seed"], 3);
  EXPECT_EQ(report["trajectories"], 500);
  ASSERT_TRUE(report.contains("error"));
  EXPECT_GT(report["error"]["axes"]["b"].get<double>(), 0);
  EXPECT_TRUE(report.contains("master_equation"));

  const Outcome band =
      run({anthracene_table_path(), "--model", "band", "--tau", "10", "--temperature", "250", "--json", json.path});
  ASSERT_EQ(band.status, 0) << band.err;
  report = read_json(json.path);
  EXPECT_EQ(report["model"], "band");
  EXPECT_EQ(report["tau"], 10.0);
  EXPECT_EQ(report["temperature"], 250.0);
  EXPECT_FALSE(report.contains("lambda"));
  EXPECT_GE(report["mesh"].get<int>(), 16);
}

// The coupling and the orbital chosen reach the model: anthracene's t and
// t_eff differ, and so do its HOMO and LUMO couplings.
TEST(MobilityCommand, CouplingAndOrbitalOptionsChooseTheTransferIntegrals) {
  TemporaryFile json("choice.json");
  const auto mobility_b = [&](const std::vector<std::string>& options) {
    std::vector<std::string> arguments{anthracene_table_path(), "--lambda", "0.138", "--json", json.path};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const nlohmann::json report = read_json(json.path);
    return std::make_pair(report["axes"]["b"].get<double>(), report["coupling"].get<std::string>() + " " +
                                                                 report["carrier"].get<std::string>());
  };
  const auto [homo_t_eff, first] = mobility_b({});
  const auto [homo_t, second] = mobility_b({"--coupling", "t"});
  const auto [lumo_t_eff, third] = mobility_b({"--orbital", "LUMO"});
  EXPECT_EQ(first, "t_eff holes");
  EXPECT_EQ(second, "t holes");
  EXPECT_EQ(third, "t_eff electrons");
  EXPECT_GT(std::abs(homo_t / homo_t_eff - 1), 1e-3);
  EXPECT_GT(std::abs(lumo_t_eff / homo_t_eff - 1), 1e-3);
}

// A table read back from its JSON with "reorganisation" per molecule gives
// what --lambda gives.
TEST(MobilityCommand, ReorganisationOfTheTableFileStandsInForLambda) {
  CouplingTable table = make_table(orthorhombic(5, 6, 14), {{{0, 0, 0}}, {{0.5, 0.5, 0}}},
                                   {{0, 1, {0, 0, 0}, 0.03}, {0, 1, {-1, 0, 0}, 0.02}, {0, 0, {0, 1, 0}, 0.04},
                                    {1, 1, {0, 1, 0}, 0.04}});
  for (CouplingTableMolecule& m : table.molecules) m.reorganisation = Reorganisation{0.15, std::nullopt};
  TemporaryFile input("own-lambda.json");
  support::write_file_atomically(input.path, coupling_table_json(table));
  const CouplingTable read = read_coupling_table(input.path);
  ASSERT_TRUE(read.molecules[1].reorganisation);
  EXPECT_EQ(read.molecules[1].reorganisation->hole, 0.15);
  EXPECT_FALSE(read.molecules[1].reorganisation->electron);
  const Outcome own = run({input.path});
  const Outcome given = run({input.path, "--lambda", "0.15"});
  ASSERT_EQ(own.status, 0) << own.err;
  ASSERT_EQ(given.status, 0) << given.err;
  EXPECT_EQ(own.out.substr(own.out.find("Mobility tensor")), given.out.substr(given.out.find("Mobility tensor")));
  TemporaryFile json("own-lambda-report.json");
  ASSERT_EQ(run({input.path, "--json", json.path}).status, 0);
  EXPECT_EQ(read_json(json.path)["lambda_molecules"], nlohmann::json({0.15, 0.15}));
  // Electrons have no λ in this table.
  const Outcome electrons = run({input.path, "--orbital", "LUMO"});
  EXPECT_EQ(electrons.status, 1);
  EXPECT_NE(electrons.err.find("\"electron\""), std::string::npos) << electrons.err;
}

// A transient run writes its L², the standard errors and the supercell to
// the JSON; --plot writes μ(θ), whose ends are the two largest principal
// values, and the script (and the picture when gnuplot is installed).
TEST(MobilityCommand, TransientWritesItsErrorsAndTheAngularPlot) {
  const CouplingTable rectangle =
      make_table(orthorhombic(5, 6, 12), {{}}, {{0, 0, {1, 0, 0}, 0.04}, {0, 0, {0, 1, 0}, 0.02}});
  TemporaryFile table("rectangle.json"), json("transient.json");
  support::write_file_atomically(table.path, coupling_table_json(rectangle));
  const std::filesystem::path folder = std::filesystem::path(json.path).parent_path();
  const std::string prefix = (folder / ("qorn_mobility_plot_" + std::to_string(::getpid()))).string();
  const Outcome outcome = run({table.path, "--model", "transient", "--realisations", "4", "--supercell", "8,8,1",
                               "--seed", "5", "--json", json.path, "--plot", prefix});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  for (const char* text : {"Model: transient", "L^2", "8 x 8 x 1 cells, 64 molecules", "4 disorder realisations"})
    EXPECT_NE(outcome.out.find(text), std::string::npos) << text << "\n" << outcome.out;
  const nlohmann::json report = read_json(json.path);
  EXPECT_EQ(report["model"], "transient");
  EXPECT_EQ(report["disorder_ratio"], 0.5);
  EXPECT_EQ(report["omega"], 5.0);
  EXPECT_EQ(report["seed"], 5);
  EXPECT_EQ(report["supercell"], nlohmann::json({8, 8, 1}));
  EXPECT_GT(report["error"]["tensor"][0][0].get<double>(), 0);
  EXPECT_GT(report["length_squared"][0][0].get<double>(), report["length_squared"][1][1].get<double>());

  const std::string data = support::read_text_file(prefix + ".dat");
  std::istringstream lines(data);
  std::vector<std::pair<double, double>> samples;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double theta = 0, mu = 0;
    fields >> theta >> mu;
    samples.emplace_back(theta, mu);
  }
  ASSERT_EQ(samples.size(), 361u);
  const double first = report["principal"][0]["value"].get<double>();
  const double second = report["principal"][1]["value"].get<double>();
  EXPECT_NEAR(samples[0].second, first, 1e-5 * first);
  EXPECT_NEAR(samples[90].second, second, 1e-5 * first);
  EXPECT_NEAR(samples[180].second, first, 1e-5 * first);
  EXPECT_NE(support::read_text_file(prefix + ".gp").find("set polar"), std::string::npos);
  if (support::find_gnuplot()) {
    EXPECT_TRUE(std::filesystem::exists(prefix + ".png")) << outcome.err;
  }
  for (const char* ending : {".dat", ".gp", ".png"}) std::filesystem::remove(prefix + ending);
}

// Without gnuplot the data and the script are written and stderr says how
// to draw the picture; the command still succeeds.
TEST(MobilityCommand, PlotWithoutGnuplotWritesTheScriptAndSaysSo) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::string prefix = (folder / ("qorn_mobility_nognuplot_" + std::to_string(::getpid()))).string();
  ASSERT_EQ(setenv("QORN_GNUPLOT", "/nonexistent/gnuplot", 1), 0);
  const Outcome outcome = run({anthracene_table_path(), "--lambda", "0.138", "--plot", prefix});
  unsetenv("QORN_GNUPLOT");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.err.find("gnuplot not found"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("gnuplot qorn_mobility_nognuplot_"), std::string::npos) << outcome.err;
  EXPECT_TRUE(std::filesystem::exists(prefix + ".dat"));
  EXPECT_TRUE(std::filesystem::exists(prefix + ".gp"));
  EXPECT_FALSE(std::filesystem::exists(prefix + ".png"));
  for (const char* ending : {".dat", ".gp"}) std::filesystem::remove(prefix + ending);
}

// Each refused with one diagnostic naming what is wrong, a non-zero status
// and no output file.
TEST(MobilityCommand, BadInputIsRefusedWithoutWritingTheOutput) {
  const CouplingTable chain = make_table(orthorhombic(5, 12, 12), {{}}, {{0, 0, {1, 0, 0}, 0.03}});
  CouplingTable homo_only = chain;
  homo_only.pairs[0].orbitals.erase("LUMO");
  const CouplingTable uncoupled =
      make_table(orthorhombic(5, 5, 5), {{}}, {{0, 0, {1, 0, 0}, 0.0}, {0, 0, {0, 0, 1}, 0.0}});
  const CouplingTable dimer = make_table(orthorhombic(9, 9, 9), {{{0, 0, 0}}, {{0.4, 0, 0}}}, {{0, 1, {0, 0, 0}, 0.05}});
  TemporaryFile chain_file("chain.json"), homo_file("homo.json"), uncoupled_file("uncoupled.json"),
      dimer_file("dimer.json"), output("refused.json");
  support::write_file_atomically(chain_file.path, coupling_table_json(chain));
  support::write_file_atomically(homo_file.path, coupling_table_json(homo_only));
  support::write_file_atomically(uncoupled_file.path, coupling_table_json(uncoupled));
  support::write_file_atomically(dimer_file.path, coupling_table_json(dimer));

  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string diagnostic;  // a part of the message
  };
  const std::vector<Case> cases{
      {{homo_file.path, "--orbital", "LUMO", "--lambda", "0.1"}, 1, "no \"t_eff\" for orbital \"LUMO\""},
      {{homo_file.path, "--orbital", "LUMO", "--model", "band", "--tau", "5"}, 1, "no \"t_eff\" for orbital \"LUMO\""},
      {{chain_file.path}, 1, "--lambda"},
      {{chain_file.path, "--lambda", "0"}, 2, "--lambda 0: expected a reorganisation energy from 0.001 to 10 eV"},
      {{chain_file.path, "--lambda", "-0.2"}, 2, "--lambda -0.2: expected a reorganisation energy"},
      {{chain_file.path, "--lambda", "1e-320"}, 2, "--lambda 9.99989e-321: expected a reorganisation energy"},
      {{chain_file.path, "--lambda", "0.1", "--temperature", "0"}, 2, "--temperature 0: expected a temperature from 1 to 10000 K"},
      {{chain_file.path, "--lambda", "0.1", "--temperature", "-5"}, 2, "--temperature -5: expected a temperature"},
      {{chain_file.path, "--lambda", "0.1", "--temperature", "1e308"}, 2, "--temperature 1e+308: expected a temperature"},
      {{uncoupled_file.path, "--lambda", "0.1"}, 1, "does not percolate"},
      {{uncoupled_file.path, "--lambda", "0.1", "--kmc"}, 1, "does not percolate"},
      {{dimer_file.path, "--lambda", "0.1"}, 1, "does not percolate"},
      {{uncoupled_file.path, "--model", "band", "--tau", "5"}, 1, "flat"},
      {{chain_file.path, "--model", "transient", "--disorder-ratio", "0"}, 2, "--disorder-ratio 0: expected a disorder ratio sd(t)/|t| from 0.001 to 10"},
      {{chain_file.path, "--model", "transient", "--disorder-ratio", "-0.5"}, 2, "--disorder-ratio -0.5: expected"},
      {{chain_file.path, "--model", "transient", "--disorder-ratio", "1e308"}, 2, "--disorder-ratio 1e+308: expected"},
      {{chain_file.path, "--model", "transient", "--omega", "0"}, 2, "--omega 0: expected an energy hbar/tau_in from 0.01 to 1000 meV"},
      {{chain_file.path, "--model", "transient", "--omega", "1e-320"}, 2, "--omega 9.99989e-321: expected an energy hbar/tau_in"},
      {{chain_file.path, "--model", "transient", "--temperature", "0"}, 2, "--temperature 0: expected a temperature"},
      {{chain_file.path, "--model", "band", "--tau", "1e-320"}, 2, "--tau 9.99989e-321: expected a relaxation time from 0.001 to 1e+06 fs"},
      {{chain_file.path, "--model", "band", "--tau", "0"}, 2, "--tau 0: expected a relaxation time"},
      {{chain_file.path, "--model", "transient", "--supercell", "4,4"}, 2, "three cell counts"},
      {{chain_file.path, "--model", "transient", "--supercell", "4000,2,1"}, 1, "at most 4096"},
      {{chain_file.path, "--model", "transient", "--tau", "5"}, 2, "--tau"},
      {{chain_file.path, "--lambda", "0.1", "--disorder-ratio", "0.3"}, 2, "--model transient"},
      {{uncoupled_file.path, "--model", "transient"}, 1, "non-zero coupling"},
      {{chain_file.path, "--lambda", "0.1", "--plot", "/nonexistent/folder/mu"}, 1, "does not exist"},
      {{chain_file.path, "--model", "band"}, 2, "--tau"},
      {{chain_file.path, "--orbital", "HOMO-1", "--lambda", "0.1"}, 2, "HOMO"},
      {{chain_file.path, "--lambda", "0.1", "--seed", "4"}, 2, "--kmc"},
      {{"/nonexistent/table.json", "--lambda", "0.1"}, 1, "/nonexistent/table.json"},
      // Values shown escaped and cut, the diagnostic one line whatever they hold.
      {{chain_file.path, "--orbital", "HO\nMO", "--lambda", "0.1"}, 2, "--orbital: expected HOMO (holes) or LUMO (electrons), found \"HO\\x0aMO\""},
      {{chain_file.path, "--model", std::string(1000, 'x')}, 2, "--model: expected hopping, band or transient, found \"" + std::string(40, 'x') + "...\""},
      {{chain_file.path, "--coupling", "t\n"}, 2, "--coupling: expected t_eff or t, found \"t\\x0a\""},
      {{chain_file.path, "--model", "transient", "--supercell", "4,4\n"}, 2, "--supercell: expected three cell counts N1,N2,N3 such as 8,10,5, found \"4,4\\x0a\""},
      {{chain_file.path, "--lambda", "-1\t"}, 2, "--lambda: expected a real number, found \"-1\\t\""},
      {{chain_file.path, "--lambda", "-1"}, 2, "--lambda -1: expected a reorganisation energy from 0.001 to 10 eV"},
      {{chain_file.path, "second\n.json", "--lambda", "0.1"}, 2, "a second input file \"second\\x0a.json\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--json", output.path});
    const Outcome outcome = run(arguments);
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    EXPECT_EQ(outcome.status, c.status) << shown << outcome.err;
    EXPECT_NE(outcome.err.find(c.diagnostic), std::string::npos) << shown << "\n" << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << shown << "\n" << outcome.err;
    EXPECT_EQ(outcome.out, "") << shown;
    EXPECT_FALSE(std::filesystem::exists(output.path)) << shown;
  }
}

TEST(MobilityCommand, HelpNamesEveryOption) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--orbital", "--coupling", "--temperature", "--model", "--lambda", "--kmc", "--seed",
                             "--tau", "--disorder-ratio", "--omega", "--realisations", "--supercell", "--json", "--plot"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace qorn::testing
