// qorn-eht step by step on linear acenes: pentacene C22H14 (102 basis
// functions) and hexadecacene C66H36 (300), and the whole command as a
// process, start included.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "molecules.h"
#include "qorn/eht.hpp"

// Times the stages of an extended Hückel calculation one at a time, then the whole calculation in
// process, then the command as a child process. Each stage benchmark builds its inputs before the
// timed loop, so only the last step of the chain molecule, basis, overlap, Hamiltonian,
// eigenproblem is measured. The process benchmarks start the binary with posix_spawn, hand it this
// process's environment through environ, and wait for it inside the loop.
extern char** environ;

namespace {

using qorn::testing::acene;

// Rings of the acenes: 5 (pentacene, 102 functions), 16 (300 functions).
void acene_sizes(benchmark::internal::Benchmark* b) { b->Arg(5)->Arg(16); }

// The size comes from the basis itself: with four functions per carbon and one per hydrogen,
// pentacene gives 22 * 4 + 14 = 102.
void label(benchmark::State& state, const qorn::Basis& basis) {
  state.SetLabel(std::to_string(basis.size()) + " functions");
}

void BM_Overlap(benchmark::State& state) {
  const qorn::Molecule m = acene(static_cast<int>(state.range(0)));
  const qorn::Basis basis = qorn::eht_basis(m, qorn::default_eht_parameters());
  for (auto _ : state) benchmark::DoNotOptimize(qorn::eht_overlap(m, basis));
  label(state, basis);
}
BENCHMARK(BM_Overlap)->Apply(acene_sizes)->Unit(benchmark::kMillisecond);

void BM_Hamiltonian(benchmark::State& state) {
  const qorn::Molecule m = acene(static_cast<int>(state.range(0)));
  const qorn::EhtParameters& table = qorn::default_eht_parameters();
  const qorn::Basis basis = qorn::eht_basis(m, table);
  const std::vector<double> hii = qorn::eht_diagonal(m, basis, table);
  const qorn::Matrix<double> s = qorn::eht_overlap(m, basis);
  // The diagonal and the overlap are computed once above, so their cost stays out of this figure.
  for (auto _ : state) benchmark::DoNotOptimize(qorn::eht_hamiltonian(hii, s, {}));
  label(state, basis);
}
BENCHMARK(BM_Hamiltonian)->Apply(acene_sizes)->Unit(benchmark::kMillisecond);

void BM_Eigenproblem(benchmark::State& state) {
  const qorn::Molecule m = acene(static_cast<int>(state.range(0)));
  const qorn::EhtParameters& table = qorn::default_eht_parameters();
  const qorn::Basis basis = qorn::eht_basis(m, table);
  const qorn::Matrix<double> s = qorn::eht_overlap(m, basis);
  const qorn::Matrix<double> h = qorn::eht_hamiltonian(qorn::eht_diagonal(m, basis, table), s, {});
  // h and s are const, so every iteration solves the same problem.
  for (auto _ : state) benchmark::DoNotOptimize(qorn::solve_eht(h, s));
  label(state, basis);
}
BENCHMARK(BM_Eigenproblem)->Apply(acene_sizes)->Unit(benchmark::kMillisecond);

void BM_RunEht(benchmark::State& state) {
  const qorn::Molecule m = acene(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qorn::run_eht(m, qorn::default_eht_parameters()));
  // The basis is built again after the loop only to get its size for the label, outside the
  // timing.
  state.SetLabel(std::to_string(qorn::eht_basis(m, qorn::default_eht_parameters()).size()) + " functions");
}
BENCHMARK(BM_RunEht)->Apply(acene_sizes)->Unit(benchmark::kMillisecond);

// The command as a user runs it: a new process reading the XYZ file and
// writing its report (to /dev/null), and with --deck its deck and MO file.
void BM_Command(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qorn-eht-bench";
  std::filesystem::create_directories(dir);
  const std::string xyz = (dir / "acene.xyz").string();
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // child reads it.
  std::ofstream(xyz) << qorn::testing::xyz_text(acene(static_cast<int>(state.range(0))), "acene");
  const std::string deck = (dir / "deck").string();
  std::vector<std::string> words = {QORN_EHT_BINARY, xyz};
  if (state.range(1) != 0) words.insert(words.end(), {"--classic-cutoff", "--deck", deck});
  std::vector<char*> argv;
  // argv points into the strings of words, so words must be complete before this loop and outlive
  // the spawns; a later insertion could move the strings.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    // posix_spawn returns an error number, not -1, and takes argv[0] as a path without searching
    // PATH.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start qorn-eht");
      break;
    }
    int status = 0;
    // Waiting inside the loop makes the time cover the child's whole run and reaps it before the
    // next start.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("qorn-eht failed");
      // SkipWithError does not leave the loop by itself; break does, and the cleanup below still
      // runs.
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  std::filesystem::remove_all(dir);
  state.SetLabel(state.range(1) != 0 ? "report and deck" : "report");
}
// Four runs: 5 and 16 rings, each without and with the deck. Real time is used because the work
// happens in the child, outside this process's CPU time.
BENCHMARK(BM_Command)->ArgsProduct({{5, 16}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of BM_Command: starting the process and printing its help.
void BM_ProcessStart(benchmark::State& state) {
  std::vector<std::string> words = {QORN_EHT_BINARY, "--help"};
  std::vector<char*> argv = {words[0].data(), words[1].data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start qorn-eht");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_ProcessStart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
