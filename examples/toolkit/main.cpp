// From a CIF to the tight-binding bands of its HOMO and LUMO through the
// toolkit's stage calls, one value per stage:
//   read_cif -> build_molecules -> find_pairs -> crystal_orbitals
//   -> pair_coupling (per pair: the dimer kernel) -> coupling_table
//   -> tight_binding_model
//   -> bands_along_path and mesh_bands -> band_ranges
// with the defaults qorn-crystal and qorn-bands take (the default coupling
// model, the path and mesh), so that the band edges printed (eV) and widths
// (meV) are the commands'.
#include <cstdio>
#include <exception>
#include <vector>

#include <qorn/band_structure.hpp>
#include <qorn/coupling_model.hpp>
#include <qorn/coupling_table.hpp>
#include <qorn/crystal.hpp>
#include <qorn/structure.hpp>
#include <qorn/eht.hpp>
#include <qorn/errors.hpp>
#include <qorn/k_path.hpp>
#include <qorn/crystal_couplings.hpp>
#include <qorn/pair_table.hpp>
#include <qorn/tight_binding.hpp>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: crystal_to_bands STRUCTURE.cif\n");
    return 2;
  }
  try {
    const qorn::Crystal crystal = qorn::read_cif(argv[1]);
    const qorn::MolecularCrystal molecules = qorn::build_molecules(crystal);
    const qorn::PairTable pairs = qorn::find_pairs(molecules);
    // HOMO and LUMO under the model qorn-crystal uses unless told otherwise.
    const qorn::CouplingModel coupling = qorn::coupling_model(qorn::default_coupling_model());
    const qorn::CouplingOptions options;
    const qorn::CrystalOrbitals orbitals = qorn::crystal_orbitals(molecules, coupling, options);
    std::vector<std::vector<qorn::OrbitalCoupling>> couplings;
    for (const qorn::MoleculePair& pair : pairs.pairs)
      couplings.push_back(qorn::pair_coupling(molecules, orbitals, pair, coupling, options));
    const qorn::CouplingTable table =
        qorn::coupling_table(crystal, molecules, pairs, orbitals, couplings, coupling, options);
    std::printf("%s: Z = %zu, %zu pairs in %zu classes\n", crystal.source.c_str(), molecules.molecules.size(),
                pairs.pairs.size(), pairs.classes.size());

    for (const char* orbital : {"HOMO", "LUMO"}) {
      qorn::TightBindingOptions tb;
      tb.orbital = orbital;
      const qorn::TightBindingModel model = qorn::tight_binding_model(table, tb);
      const qorn::BandPath path = qorn::bands_along_path(model, qorn::default_k_path(model), 300);
      const qorn::MeshBands mesh =
          qorn::mesh_bands(model, qorn::mesh_divisions(model, qorn::default_mesh_divisions(model)));
      const std::vector<qorn::BandRange> ranges = qorn::band_ranges(mesh, path);
      for (std::size_t b = 0; b < ranges.size(); ++b)
        std::printf("%s band %zu: %.6f to %.6f eV, width %.1f meV\n", orbital, b + 1, ranges[b].min,
                    ranges[b].max, 1000 * ranges[b].width());
    }
  } catch (const qorn::InputError& e) {
    std::fprintf(stderr, "crystal_to_bands: %s\n", e.what());
    return 1;
  }
  return 0;
}
