// qorn-crystal: the whole pipeline on the anthracene example and on a
// synthetic crystal of large molecules, and the pair stage against the
// size of the crystal and the number of pairs.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "couplings/report.h"
#include "qorn/crystal_couplings.hpp"
#include "acene.h"
#include "fixtures.h"
#include "qorn/coupling_model.hpp"
#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"
#include "qorn/pair_table.hpp"

namespace {

using namespace qorn;

const std::string kAnthracene = std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene_COD5000168.cif";

std::string temporary_file(const std::string& name, const std::string& text) {
  std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path) << text;
  return path;
}

std::string p1_cif(const CellParameters& cell, const std::vector<std::pair<std::string, Vec3>>& atoms) {
  std::ostringstream out;
  out.precision(10);
  out << "data_synthetic\n_cell_length_a " << cell.a << "\n_cell_length_b " << cell.b
      << "\n_cell_length_c " << cell.c << "\n_cell_angle_alpha " << cell.alpha
      << "\n_cell_angle_beta " << cell.beta << "\n_cell_angle_gamma " << cell.gamma
      << "\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n"
      << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
         "_atom_site_fract_y\n_atom_site_fract_z\n";
  int n = 0;
  for (const auto& [element, f] : atoms)
    out << element << ++n << ' ' << element << ' ' << f[0] << ' ' << f[1] << ' ' << f[2] << '\n';
  return out.str();
}

// Four undecacene molecules (C46H26, 210 EHT functions each) in a right-angled
// cell, herringbone-tilted by +-30 degrees about their long axes.
std::string large_molecule_cif() {
  CellParameters cell{16.0, 12.0, 36.0, 90, 90, 90};
  std::vector<std::pair<std::string, Vec3>> atoms;
  const double kTilt = 30.0 * 3.14159265358979 / 180;
  const Vec3 origins[4] = {{0.25, 0.25, 0.5}, {0.75, 0.25, 0.5}, {0.25, 0.75, 0.5}, {0.75, 0.75, 0.5}};
  for (int m = 0; m < 4; ++m) {
    double angle = (m == 0 || m == 3) ? kTilt : -kTilt;
    for (const auto& [element, r] : bench::acene(11)) {
      Vec3 turned{r[0] * std::cos(angle), r[0] * std::sin(angle), r[2]};
      Vec3 f{origins[m][0] + turned[0] / cell.a, origins[m][1] + turned[1] / cell.b,
             origins[m][2] + turned[2] / cell.c};
      atoms.push_back({element, f});
    }
  }
  return p1_cif(cell, atoms);
}

CrystalCouplingOptions options() { return {}; }

void BM_AnthraceneCifToTable(benchmark::State& state) {
  const CouplingModel model = coupling_model("eht");
  for (auto _ : state) {
    const CrystalCouplings r = crystal_couplings(kAnthracene, model, options());
    std::string table = couplings::format_report(r);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_AnthraceneCifToTable)->Unit(benchmark::kMillisecond);

// The same under each coupling model (0: eht, 1: calibrated): the models
// differ in parameters only, so the cost should too.
void BM_AnthraceneByModel(benchmark::State& state) {
  const CouplingModel model = coupling_model(coupling_model_names()[std::size_t(state.range(0))]);
  const CrystalCouplingOptions o = options();
  for (auto _ : state) {
    const CrystalCouplings r = crystal_couplings(kAnthracene, model, o);
    std::string table = couplings::format_report(r);
    benchmark::DoNotOptimize(table);
  }
  state.SetLabel(model.name);
}
BENCHMARK(BM_AnthraceneByModel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LargeMoleculesCifToTable(benchmark::State& state) {
  std::string path = temporary_file("qorn-crystal-bench-undecacene.cif", large_molecule_cif());
  const CouplingModel model = coupling_model("eht");
  std::size_t pairs = 0;
  for (auto _ : state) {
    const CrystalCouplings r = crystal_couplings(path, model, options());
    pairs = r.table.pairs.size();
    std::string table = couplings::format_report(r);
    benchmark::DoNotOptimize(table);
  }
  state.counters["pairs"] = double(pairs);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LargeMoleculesCifToTable)->Unit(benchmark::kMillisecond);

// The pair search alone on supercells of the anthracene crystal in P1
// (test::p1_supercell): the same pairs per molecule in a crystal 1, 8, 27
// and 250 times larger (2 to 500 molecules).  Time per pair should stay flat.
void BM_PairSearchSupercell(benchmark::State& state) {
  const Crystal crystal = read_cif(kAnthracene);
  const std::array<int, 3> n{int(state.range(0)), int(state.range(1)), int(state.range(2))};
  const MolecularCrystal m = build_molecules(test::p1_supercell(build_molecules(crystal), crystal.cell, n));
  std::size_t pairs = 0;
  for (auto _ : state) {
    PairTable t = find_pairs(m);
    pairs = t.pairs.size();
    benchmark::DoNotOptimize(t);
  }
  state.counters["molecules"] = double(m.molecules.size());
  state.counters["pairs"] = double(pairs);
  state.counters["pair_rate"] = benchmark::Counter(double(pairs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PairSearchSupercell)
    ->Args({1, 1, 1})
    ->Args({2, 2, 2})
    ->Args({3, 3, 3})
    ->Args({5, 5, 10})
    ->Unit(benchmark::kMillisecond);

// Couplings of the anthracene pairs for growing cut-offs: time per pair.
void BM_CouplingsByCutoff(benchmark::State& state) {
  CrystalCouplingOptions o = options();
  o.pairs.cutoff_angstrom = double(state.range(0));
  const CouplingModel model = coupling_model("eht");
  std::size_t pairs = 0;
  for (auto _ : state) {
    const CrystalCouplings r = crystal_couplings(kAnthracene, model, o);
    pairs = r.table.pairs.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["pairs"] = double(pairs);
  state.counters["pair_rate"] = benchmark::Counter(double(pairs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CouplingsByCutoff)->Arg(4)->Arg(5)->Arg(7)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
