// Throughput of the overlap engine:
//  - BM_Dover: the crystal-frame overlap, a realistic mix of s, p and d
//    Slater orbitals (n 1..4, exponents 1..2.5 per bohr) at 1 to 10 bohr in
//    random directions, as the interaction pass meets them;
//  - BM_LocalPP/overs and BM_LocalPP/shared: the local-frame kernel on p-p
//    shell pairs (n 2..4), sigma and pi together, both exponents and the
//    distance new each time: by two calls of overs (each building its
//    product table and its auxiliary integrals) and by local_overlaps (one
//    set of auxiliary integrals, tables built once).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "integrals/combinatorics.h"
#include "integrals/local_overlap.h"
#include "integrals/local_overlap_tables.h"
#include "integrals/orientation.h"

namespace {

struct Pair {
  qorn::SlaterOrbital a, b;
  float L, M, N, R;
};

std::vector<Pair> make_pairs(int count) {
  std::mt19937 rng(12345u);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  auto orbital = [&] {
    const int l = static_cast<int>(rng() % 3u);
    const int n = l + 1 + static_cast<int>(rng() % static_cast<unsigned>(4 - l));
    const int m = static_cast<int>(rng() % static_cast<unsigned>(2 * l + 1)) - l;
    return qorn::SlaterOrbital{n, l, m, 1.0f + 1.5f * unit(rng)};
  };
  std::vector<Pair> pairs;
  pairs.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float x = normal(rng), y = normal(rng), z = normal(rng);
    const float r = std::sqrt(x * x + y * y + z * z);
    pairs.push_back({orbital(), orbital(), x / r, y / r, z / r, 1.0f + 9.0f * unit(rng)});
  }
  return pairs;
}

void BM_Dover(benchmark::State& state) {
  const qorn::ExpansionRuns& runs = qorn::expansion_runs();
  const std::vector<Pair> pairs = make_pairs(4096);
  size_t next = 0;
  for (auto _ : state) {
    const Pair& p = pairs[next];
    next = (next + 1) % pairs.size();
    qorn::OrbitalOverlap s = qorn::dover(runs, p.a, p.b, p.L, p.M, p.N, p.R);
    benchmark::DoNotOptimize(s);
  }
  state.counters["overlaps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Dover);

struct PShellPair {
  int nA, nB;
  float zetaA, zetaB, R;
};

std::vector<PShellPair> make_p_shell_pairs(int count) {
  std::mt19937 rng(4711u);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<PShellPair> pairs;
  pairs.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int nA = 2 + static_cast<int>(rng() % 3u);
    const int nB = 2 + static_cast<int>(rng() % 3u);
    const float zetaA = 1.0f + 1.5f * unit(rng);
    const float zetaB = 1.0f + 1.5f * unit(rng);
    pairs.push_back({nA, nB, zetaA, zetaB, 1.0f + 9.0f * unit(rng)});
  }
  return pairs;
}

enum class Kernel { kOvers, kShared };

void BM_LocalPP(benchmark::State& state, Kernel kernel) {
  const qorn::ExpansionRuns& runs = qorn::expansion_runs();
  const qorn::LocalOverlapTables shared(runs);
  const std::vector<PShellPair> pairs = make_p_shell_pairs(4096);
  size_t next = 0;
  for (auto _ : state) {
    const PShellPair& p = pairs[next];
    next = (next + 1) % pairs.size();
    float w[3];
    if (kernel == Kernel::kOvers) {
      w[0] = qorn::overs(runs, p.nA, 1, 0, p.zetaA, p.nB, 1, 0, p.zetaB, p.R);
      w[1] = qorn::overs(runs, p.nA, 1, 1, p.zetaA, p.nB, 1, 1, p.zetaB, p.R);
    } else {
      qorn::local_overlaps(shared, p.nA, 1, p.zetaA, p.nB, 1, p.zetaB, p.R, 1, w);
    }
    benchmark::DoNotOptimize(w);
  }
  state.counters["shell_pairs"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_LocalPP, overs, Kernel::kOvers);
BENCHMARK_CAPTURE(BM_LocalPP, shared, Kernel::kShared);

}  // namespace

BENCHMARK_MAIN();
