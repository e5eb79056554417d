// Writes the fuzzing seed corpus: the ethylene example, the fixture decks
// and MO files the tests build, and the kept regression inputs, each as one
// run input (tests/classic_support/run_input.h).
//
//   qorn_fuzz_seeds <source dir> <seed dir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "input/small_job.h"
#include "classic_support/deck_builder.h"
#include "classic_support/run_input.h"
#include "classic_support/run_qorn.h"

namespace {

namespace fs = std::filesystem;
using namespace qorn::testing;
using Files = std::map<std::string, std::string>;

void write_seed(const fs::path& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

// Decks that between them reach every record kind and option of a job:
// multiple zeta with a count that differs from its terms, d shells, two MO
// sets, two symmetry units, other units for the echo and the listing, and
// two jobs in one deck.
std::map<std::string, Files> fixture_runs() {
  std::map<std::string, Files> runs;
  const GroupSpec hydrogen{"H", {{1, 0, 1.3f, -13.6f}}};
  const GroupSpec carbon{"C", {{2, 0, 1.625f, -21.4f}, {2, 1, 0.0f, -11.4f, {{1.25f, 0.72f}, {2.75f, 0.35f}}, 3}}};
  const GroupSpec iron{"Fe", {{4, 0, 1.9f, -9.1f}, {3, 2, 0.0f, -12.6f, {{5.35f, 0.55f}, {1.8f, 0.62f}}}}};

  DeckSpec pair;
  pair.atoms = {{1, 0.0f, 0.0f, 0.0f}, {2, 0.1f, 0.0f, 0.0f}};
  pair.groups = {carbon, hydrogen};
  pair.requests = {{1, 1, 1, "SELF"}, {2, 1, 1, "NEXT"}};
  pair.cells = {{0, 0, 0}, {0.2f, 0, 0}};
  const MoFileSpec pair_mos{5, {{1, -14.0f, 0, {0.5f, 0.1f, 0.2f, 0.3f, 0.4f}},
                                {2, -11.0f, 1, {-0.5f, 0.1f, -0.2f, 0.3f, 0.6f}}}};
  runs["pair"] = {{"qorn.dat", deck_text(pair)}, {"fort.7", mo_file_text(pair_mos)}};

  DeckSpec two_sets = pair;
  two_sets.atoms = {{2, 0.0f, 0.0f, 0.0f}, {2, 0.08f, 0.0f, 0.0f}};
  two_sets.groups = {hydrogen, hydrogen};
  two_sets.mo_units = {7, 8};
  two_sets.requests = {{1, 1, 2, "AB"}, {2, 2, 1, "BA"}};
  two_sets.unit_line = "   5  95   9";
  const MoFileSpec one_mo{1, {{1, -13.6f, 1, {1.0f}}}, true};
  runs["two_sets"] = {{"qorn.dat", deck_text(two_sets)},
                      {"fort.7", mo_file_text(one_mo)},
                      {"fort.8", mo_file_text(one_mo)}};

  DeckSpec d_shell;
  d_shell.atoms = {{1, 0.0f, 0.0f, 0.0f}, {1, 0.25f, 0.0f, 0.1f}};
  d_shell.groups = {iron};
  d_shell.cell = {"8.0", "9.0", "", "", "100.0", ""};
  d_shell.units = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {-1, 0, 0, 0, 1, 0, 0, 0, -1, 0.5f, 0.5f, 0.5f}};
  d_shell.requests = {{1, 1, 1, "FE"}};
  d_shell.continuation = 1001;
  DeckSpec second = pair;
  second.natom = 50;
  std::vector<float> coef(12);
  for (size_t k = 0; k < coef.size(); ++k) coef[k] = 0.1f * static_cast<float>(k);
  runs["d_shell_two_jobs"] = {{"qorn.dat", deck_text(d_shell) + job_text(second)},
                              {"fort.7", mo_file_text({12, {{1, -9.0f, 0, coef}, {2, -8.0f, 0, coef}}, true}) +
                                             mo_file_text(pair_mos)}};

  DeckSpec records_elsewhere = pair;
  runs["job_records_on_unit_9"] = {{"qorn.dat", "   9\n   0\n"},
                                   {"fort.7", mo_file_text(pair_mos)},
                                   {"fort.8", ""},
                                   {"fort.9", job_text(records_elsewhere)}};

  runs["small_job"] = {{"qorn.dat", "\n" + SmallJob().text()}, {"fort.7", kSmallMoFile}};

  // Shells of every l the overlap engine evaluates, single and multiple
  // zeta, on atoms that coincide, lie close, and lie near the 10 bohr
  // limit; 23 basis functions per atom.
  const GroupSpec every_shell{
      "X", {{1, 0, 1.2f, -13.0f}, {2, 0, 1.6f, -20.0f}, {2, 1, 1.5f, -11.0f},
            {3, 1, 0.0f, -9.0f, {{1.1f, 0.6f}, {2.3f, 0.5f}, {0.9f, 0.2f}}},
            {3, 2, 2.1f, -12.0f}, {4, 2, 0.0f, -10.0f, {{4.0f, 0.7f}, {1.5f, 0.4f}}},
            {6, 2, 1.3f, -8.0f}}};
  DeckSpec shells;
  shells.atoms = {{1, 0.0f, 0.0f, 0.0f}, {1, 0.0f, 0.0f, 0.0f}, {1, 0.1f, 0.05f, 0.02f}, {1, 0.0f, 0.0f, 0.52f}};
  shells.groups = {every_shell};
  shells.cell = {"10.0", "", "", "70.0", "", "110.0"};
  shells.cells = {{0, 0, 0}, {0, 0, 0.1f}};
  shells.requests = {{1, 1, 1, "SELF"}, {2, 1, 1, "NEAR"}};
  std::vector<float> shell_coef(4 * 23);
  for (size_t k = 0; k < shell_coef.size(); ++k) shell_coef[k] = 0.01f * static_cast<float>(k % 17) - 0.08f;
  runs["every_shell"] = {{"qorn.dat", deck_text(shells)},
                         {"fort.7", mo_file_text({static_cast<int>(shell_coef.size()),
                                                  {{3, -12.0f, 0, shell_coef}, {4, -11.0f, 1, shell_coef}}})}};
  return runs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qorn_fuzz_seeds <source dir> <seed dir>\n");
    return 2;
  }
  const fs::path source = argv[1];
  const fs::path seeds = argv[2];
  fs::create_directories(seeds);

  const fs::path example = source / "examples" / "ethylene";
  Files ethylene;
  for (const char* name : {"qorn.dat", "fort.7", "fort.8"}) ethylene[name] = read_file(example / name);
  write_seed(seeds, "ethylene", join_run_input(ethylene));

  for (const auto& [name, files] : fixture_runs()) write_seed(seeds, name, join_run_input(files));

  const fs::path regressions = source / "tests" / "e2e" / "fuzz_regressions";
  if (fs::is_directory(regressions)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(regressions)) {
      if (entry.path().extension() == ".input")
        write_seed(seeds, "regression_" + entry.path().stem().string(), read_file(entry.path()));
    }
  }
  return 0;
}
