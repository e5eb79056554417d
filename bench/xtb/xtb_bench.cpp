// qorn_xtb: a GFN-xTB single point of anthracene and of a stacked
// anthracene dimer, the overlap and Fock matrices from the dimer's
// eigenpairs, one whole dimer coupling (monomer, dimer, projection) and
// the couplings of the anthracene crystal, for GFN1-xTB and GFN2-xTB.
#include <benchmark/benchmark.h>

#include <string>

#include "molecules.h"
#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"
#include "qorn/crystal_couplings.hpp"
#include "qorn/pair_table.hpp"
#include "qorn/xtb.hpp"
#include "qorn/xtb_couplings.hpp"

namespace {

using namespace qorn;

// Anthracene (regular hexagons, xy plane) and a copy stacked 3.6 Å above
// it, slipped 1.2 Å along the long axis: an overlapping pi stack.
const Molecule& anthracene() {
  static const Molecule m = testing::acene(3);
  return m;
}
const Molecule& stacked_copy() {
  static const Molecule m = translated(anthracene(), {1.2, 0, 3.6});
  return m;
}
Molecule dimer() {
  Molecule d = anthracene();
  d.atoms.insert(d.atoms.end(), stacked_copy().atoms.begin(), stacked_copy().atoms.end());
  return d;
}

XtbMethod method_of(const benchmark::State& state) { return state.range(0) == 1 ? XtbMethod::gfn1 : XtbMethod::gfn2; }

void BM_XtbMonomer(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(xtb_single_point(anthracene(), method_of(state)));
}
BENCHMARK(BM_XtbMonomer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_XtbDimer(benchmark::State& state) {
  const Molecule d = dimer();
  for (auto _ : state) benchmark::DoNotOptimize(xtb_single_point(d, method_of(state)));
}
BENCHMARK(BM_XtbDimer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_XtbMatrices(benchmark::State& state) {
  const XtbResult r = xtb_single_point(dimer(), method_of(state));
  state.counters["AOs"] = r.ao_count;
  for (auto _ : state) benchmark::DoNotOptimize(xtb_matrices(r));
}
BENCHMARK(BM_XtbMatrices)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_XtbDimerCoupling(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(xtb_dimer_coupling(anthracene(), stacked_copy(), method_of(state)));
}
BENCHMARK(BM_XtbDimerCoupling)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The xTB couplings of every pair of the anthracene crystal (the example
// CIF, 5 Å contacts: 14 pairs): one monomer, 14 dimers.
void BM_XtbAnthraceneCrystal(benchmark::State& state) {
  const MolecularCrystal crystal =
      build_molecules(read_structure(std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene_COD5000168.cif"));
  const PairTable table = find_pairs(crystal);
  state.counters["pairs"] = double(table.pairs.size());
  const CouplingModel model = coupling_model(state.range(0) == 1 ? "gfn1-xtb" : "gfn2-xtb");
  for (auto _ : state)
    benchmark::DoNotOptimize(pair_couplings(crystal, crystal_orbitals(crystal, model), table, model));
}
BENCHMARK(BM_XtbAnthraceneCrystal)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
