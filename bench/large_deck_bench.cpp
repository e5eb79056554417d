// The large deck (tests/classic_support/large_deck.h: six MO sets of 136 basis
// functions, 30 requests) evaluated both ways side by side:
//  - BM_LargeDeck: the whole run in memory, deck and MO files parsed, basis
//    set up, echo, interaction pass and report written;
//  - BM_InteractionPass: the interaction pass alone on a job read once,
//    with basis-function pairs per second (all pairs of the requests, and
//    those within the 10 bohr cut-off, which need an overlap).
//
//   large_deck_bench --write-deck DIR
// writes qorn.dat and the MO files to DIR instead, to run the program on
// them (for instance under /usr/bin/time -v for its peak memory).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "geometry/cell.h"
#include "interaction/calcsh.h"
#include "interaction/mo_overlap.h"
#include "classic_support/job_in_memory.h"
#include "classic_support/large_deck.h"

namespace {

using qorn::PairEvaluation;

const std::map<std::string, std::string>& files() {
  static const std::map<std::string, std::string> kFiles = [] {
    const qorn::testing::LargeDeck deck = qorn::testing::large_deck();
    return qorn::testing::deck_files(deck.deck, deck.mo_files);
  }();
  return kFiles;
}

// Output that goes nowhere, so that repeated passes do not pile up a report.
class Discard : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_LargeDeck(benchmark::State& state, PairEvaluation evaluation) {
  Discard discard;
  std::ostream nowhere(&discard);
  for (auto _ : state) qorn::testing::run_deck_in_memory(files(), evaluation, nowhere);
}
BENCHMARK_CAPTURE(BM_LargeDeck, direct, PairEvaluation::kDirect)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeDeck, shell_pairs, PairEvaluation::kShellPairs)
    ->Unit(benchmark::kMillisecond);

// Basis pairs of all requests, and those the cut-off leaves to evaluate.
struct PairCounts {
  double all = 0, in_range = 0;
};

PairCounts count_pairs(const qorn::JobState& js, fio::UnitTable& units) {
  PairCounts counts;
  qorn::Coordinates XR, YR, ZR, XC, YC, ZC;
  qorn::rectan(js, units, 1, XR, YR, ZR);
  const qorn::AtomPositions at{XR, YR, ZR, XC, YC, ZC};
  for (int i = 1; i <= js.lu.NSMAT; ++i) {
    qorn::rectan(js, units, js.lu.ICELL(i), XC, YC, ZC);
    for (int a = js.lu.LLA(i); a <= js.lu.LAEND(i); ++a) {
      for (int b = js.lu.LLB(i); b <= js.lu.LBEND(i); ++b) {
        counts.all += 1;
        const qorn::PairGeometry line =
            qorn::pair_geometry(at, js.symorb.IATBF(a), js.symorb.IATBF(b));
        if (line.in_range(qorn::kOverlapCutoff)) counts.in_range += 1;
      }
    }
  }
  return counts;
}

void BM_InteractionPass(benchmark::State& state, PairEvaluation evaluation) {
  Discard discard;
  std::ostream nowhere(&discard);
  fio::UnitTable units;
  qorn::testing::attach_in_memory(units, files(), nowhere);
  const std::unique_ptr<qorn::JobState> js = qorn::testing::fresh_job_state();
  qorn::read_unit_line(js->inout, units);
  qorn::aread(*js, units);
  qorn::begin(*js, units);
  const PairCounts pairs = count_pairs(*js, units);
  for (auto _ : state) qorn::calcsh(*js, units, evaluation);
  const auto passes = static_cast<double>(state.iterations());
  state.counters["pairs"] = benchmark::Counter(passes * pairs.all, benchmark::Counter::kIsRate);
  state.counters["pairs_in_range"] =
      benchmark::Counter(passes * pairs.in_range, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_InteractionPass, direct, PairEvaluation::kDirect)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InteractionPass, shell_pairs, PairEvaluation::kShellPairs)
    ->Unit(benchmark::kMillisecond);

int write_deck(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (const auto& [name, contents] : files()) {
    std::ofstream out(dir / name, std::ios::binary);
    out << contents;
    if (!out) {
      std::cerr << "cannot write " << (dir / name).string() << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-deck") == 0) return write_deck(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
