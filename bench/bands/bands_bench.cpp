// qorn-bands: the cost of the Bloch eigenproblem and of the steps built on
// it, on the anthracene pair table of examples/anthracene (written by
// qorn-crystal) and on synthetic cells of more molecules.
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>

#include "qorn/band_structure.hpp"
#include "qorn/bands.hpp"
#include "qorn/effective_mass.hpp"
#include "qorn/fermi_surface.hpp"
#include "qorn/coupling_table.hpp"
#include "qorn/tight_binding.hpp"

namespace {

const std::string kAnthracene = std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene.json";

qorn::TightBindingModel anthracene() {
  return qorn::tight_binding_model(qorn::read_coupling_table(kAnthracene), qorn::TightBindingOptions{});
}

// Z molecules spread over a 10 × 7 × 12 Å cell, each coupled to the next
// molecule in the cell and to its own copies along a, b and c: about 4 Z
// pairs, as in a crystal of Z molecules per cell with a 5 Å cut-off.
qorn::TightBindingModel synthetic(int z) {
  qorn::TightBindingModel model;
  model.lattice = Eigen::Vector3d(10, 7, 12).asDiagonal();
  model.reciprocal = qorn::reciprocal_vectors(model.lattice);
  std::mt19937 generator(3);
  std::uniform_real_distribution<double> coupling(-0.05, 0.05);
  for (int a = 0; a < z; ++a) {
    model.onsite.push_back(-5.0);
    const Eigen::Vector3d position(static_cast<double>(a) / z, 0.5 * (a % 2), 0);
    for (int axis = 0; axis < 3; ++axis) {
      qorn::Hopping hop;
      hop.a = hop.b = a;
      hop.translation[axis] = 1;
      hop.displacement[axis] = 1;
      hop.t = coupling(generator);
      model.hoppings.push_back(hop);
    }
    if (z > 1) {
      qorn::Hopping hop;
      hop.a = a;
      hop.b = (a + 1) % z;
      const Eigen::Vector3d next(static_cast<double>(hop.b) / z, 0.5 * (hop.b % 2), 0);
      hop.translation = Eigen::Vector3i(a + 1 == z ? 1 : 0, 0, 0);
      hop.displacement = hop.translation.cast<double>() + next - position;
      hop.t = coupling(generator);
      model.hoppings.push_back(hop);
    }
  }
  return model;
}

void BM_BandEnergies(benchmark::State& state) {
  const qorn::TightBindingModel model = synthetic(static_cast<int>(state.range(0)));
  const Eigen::Vector3d k(0.13, 0.27, 0.31);
  for (auto _ : state) benchmark::DoNotOptimize(qorn::band_energies(model, k));
  state.counters["k_points"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BandEnergies)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16);

void BM_AnthraceneMesh(benchmark::State& state) {
  const qorn::TightBindingModel model = anthracene();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(qorn::mesh_bands(model, {n, n, n}));
  state.counters["k_points"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n * n * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnthraceneMesh)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_AnthraceneDos(benchmark::State& state) {
  const qorn::TightBindingModel model = anthracene();
  const qorn::MeshBands mesh = qorn::mesh_bands(model, {60, 60, 60});
  for (auto _ : state) benchmark::DoNotOptimize(qorn::density_of_states(mesh, qorn::default_dos_width(mesh)));
}
BENCHMARK(BM_AnthraceneDos)->Unit(benchmark::kMillisecond);

void BM_AnthraceneFermiSection(benchmark::State& state) {
  const qorn::TightBindingModel model = anthracene();
  const qorn::MeshBands mesh = qorn::mesh_bands(model, {30, 30, 30});
  const double fermi = qorn::fermi_energy(mesh, 1.5);
  const int grid = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(qorn::fermi_section(model, qorn::default_k_plane(model), fermi, grid));
}
BENCHMARK(BM_AnthraceneFermiSection)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_AnthraceneEffectiveMass(benchmark::State& state) {
  const qorn::TightBindingModel model = anthracene();
  const qorn::MeshBands mesh = qorn::mesh_bands(model, {30, 30, 30});
  for (auto _ : state) benchmark::DoNotOptimize(qorn::effective_mass(model, mesh, qorn::Carrier::kHoles));
}
BENCHMARK(BM_AnthraceneEffectiveMass)->Unit(benchmark::kMicrosecond);

// What `qorn-bands anthracene.json --electrons-per-molecule 1.5 --masses
// both` computes (default mesh 60³, path, DOS, Fermi section at 400², both
// masses), without writing.
void BM_AnthraceneWholeAnalysis(benchmark::State& state) {
  const qorn::CouplingTable table = qorn::read_coupling_table(kAnthracene);
  qorn::BandsOptions options;
  options.electrons = 1.5;
  options.masses = {qorn::Carrier::kHoles, qorn::Carrier::kElectrons};
  std::ostringstream progress;
  for (auto _ : state) benchmark::DoNotOptimize(qorn::analyse_bands(table, options, progress));
}
BENCHMARK(BM_AnthraceneWholeAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
