// qorn-mobility: the hopping model (network, exact steady state, kinetic
// Monte Carlo), the band model and transient localisation on the
// anthracene pair table of examples/anthracene (written by qorn-crystal).
#include <benchmark/benchmark.h>

#include "qorn/coupling_table.hpp"
#include "qorn/mobility.hpp"

namespace {

const std::string kAnthracene = std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene.json";

qorn::MobilityOptions holes() {
  qorn::MobilityOptions options;
  options.lambda = 0.138;  // eV
  return options;
}

// Everything the default command computes after reading the file: the
// network of Marcus rates and the exact zero-field mobility.
void BM_AnthraceneHopping(benchmark::State& state) {
  const qorn::CouplingTable table = qorn::read_coupling_table(kAnthracene);
  for (auto _ : state) benchmark::DoNotOptimize(qorn::carrier_mobility(table, holes()));
}
BENCHMARK(BM_AnthraceneHopping)->Unit(benchmark::kMicrosecond);

// The same from the file, parsing included, as the command runs it.
void BM_AnthraceneHoppingFromFile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qorn::carrier_mobility(qorn::read_coupling_table(kAnthracene), holes()));
}
BENCHMARK(BM_AnthraceneHoppingFromFile)->Unit(benchmark::kMicrosecond);

// The kinetic Monte Carlo of the same network: walks × hops per walk.
void BM_AnthraceneKineticMonteCarlo(benchmark::State& state) {
  const qorn::HoppingNetwork network = qorn::hopping_network(qorn::read_coupling_table(kAnthracene), holes());
  const qorn::KineticMonteCarloOptions kmc{static_cast<int>(state.range(0)), 1000, 1};
  for (auto _ : state) benchmark::DoNotOptimize(qorn::kinetic_monte_carlo_mobility(network, kmc));
  state.counters["hops"] = benchmark::Counter(static_cast<double>(state.range(0)) * 1000.0 * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnthraceneKineticMonteCarlo)->Arg(2000)->Unit(benchmark::kMillisecond);

// The band model at 300 K with its mesh refined to convergence.
void BM_AnthraceneBand(benchmark::State& state) {
  const qorn::CouplingTable table = qorn::read_coupling_table(kAnthracene);
  qorn::MobilityOptions options;
  options.model = qorn::MobilityModel::kBand;
  options.tau_fs = 10;
  for (auto _ : state) benchmark::DoNotOptimize(qorn::carrier_mobility(table, options));
}
BENCHMARK(BM_AnthraceneBand)->Unit(benchmark::kMillisecond);

// Transient localisation with the defaults (s = 0.5, ħ/τ_in = 5 meV, the
// 6 × 8 × 5 supercell of 480 molecules) and the given number of disorder
// realisations, spread over the processors.
void BM_AnthraceneTransient(benchmark::State& state) {
  const qorn::CouplingTable table = qorn::read_coupling_table(kAnthracene);
  qorn::MobilityOptions options;
  options.model = qorn::MobilityModel::kTransient;
  options.transient = qorn::TransientOptions{};
  options.transient->realisations = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(qorn::carrier_mobility(table, options));
  state.counters["realisations"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnthraceneTransient)->Arg(50)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Two realisations (the fewest with an error) on supercells of growing size,
// n × (n + n/3) × (n − n/3) cells: 3 × 4 × 2, 6 × 8 × 4 and 8 × 10 × 6, that
// is 48, 384 and 960 molecules; the n³ of the dense eigenproblem and the
// current matrices.
void BM_AnthraceneTransientSupercell(benchmark::State& state) {
  const qorn::CouplingTable table = qorn::read_coupling_table(kAnthracene);
  qorn::MobilityOptions options;
  options.model = qorn::MobilityModel::kTransient;
  options.transient = qorn::TransientOptions{};
  options.transient->realisations = 2;
  const int n = static_cast<int>(state.range(0));
  options.transient->supercell = Eigen::Vector3i(n, n + n / 3, n - n / 3);
  for (auto _ : state) benchmark::DoNotOptimize(qorn::carrier_mobility(table, options));
  state.counters["molecules"] = 2.0 * n * (n + n / 3) * (n - n / 3);
}
BENCHMARK(BM_AnthraceneTransientSupercell)->Arg(3)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
