// A whole lattice-dynamics run of a crystal from its structure file: the
// molecules, the GFN-FF rigid-body relaxation at the default cutoff with
// the force constants at its end, the modes on a 4 x 4 x 4 mesh and every
// molecule's covariance at 295 K.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"
#include "qorn/gfnff.hpp"
#include "qorn/lattice_dynamics.hpp"

namespace {

void whole_run(benchmark::State& state, const std::string& path) {
  if (!std::filesystem::exists(path)) {
    state.SkipWithError(("not found: " + path).c_str());
    return;
  }
  const qorn::MolecularCrystal crystal = qorn::build_molecules(qorn::read_structure(path));
  for (auto _ : state) {
    const qorn::RigidRelaxation relaxed = qorn::gfnff_relax_rigid(crystal);
    const qorn::LatticeModes modes = qorn::lattice_modes(relaxed.lattice.constants, qorn::q_mesh(4, 4, 4));
    for (std::size_t i = 0; i < crystal.molecules.size(); ++i)
      benchmark::DoNotOptimize(qorn::molecule_covariance(modes, int(i), 295));
  }
}

}  // namespace

BENCHMARK_CAPTURE(whole_run, anthracene,
                  std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene_COD5000168.cif")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(whole_run, pentacene,
                  std::string(QORN_SOURCE_DIR) + "/../shared/crystals/pentacene_campbell_PENCEN_P1.cif")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(whole_run, rubrene, std::string(QORN_SOURCE_DIR) + "/../shared/crystals/rubrene_QQQCIG01_P1.cif")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_MAIN();
