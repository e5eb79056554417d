// From a CIF to the tight-binding bands of its HOMO and LUMO through the
// toolkit's stage calls, one value per stage:
//   read_cif -> build_molecules -> find_pairs -> crystal_orbitals
//   -> pair_coupling (per pair) -> coupling_table -> tight_binding_model
//   -> mesh_bands -> band_ranges
// Prints each stage's size and the band edges and widths (eV, meV).
#include <cstdio>
#include <exception>
#include <vector>

#include <qorn/band_structure.hpp>
#include <qorn/coupling_table.hpp>
#include <qorn/crystal.hpp>
#include <qorn/eht.hpp>
#include <qorn/errors.hpp>
#include <qorn/k_path.hpp>
#include <qorn/pair_couplings.hpp>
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
    const qorn::CouplingOptions options;  // HOMO and LUMO, standard EHT
    const qorn::CrystalOrbitals orbitals =
        qorn::crystal_orbitals(molecules, qorn::default_eht_parameters(), options);
    std::vector<std::vector<qorn::OrbitalCoupling>> couplings;
    for (const qorn::MoleculePair& pair : pairs.pairs)
      couplings.push_back(qorn::pair_coupling(molecules, orbitals, pair, options));
    const qorn::CouplingTable table =
        qorn::coupling_table(crystal, molecules, pairs, orbitals, couplings, options);
    std::printf("%s: Z = %zu, %zu pairs in %zu classes\n", crystal.source.c_str(), molecules.molecules.size(),
                pairs.pairs.size(), pairs.classes.size());

    for (const char* orbital : {"HOMO", "LUMO"}) {
      qorn::TightBindingOptions tb;
      tb.orbital = orbital;
      const qorn::TightBindingModel model = qorn::tight_binding_model(table, tb);
      const qorn::MeshBands mesh =
          qorn::mesh_bands(model, qorn::mesh_divisions(model, 24));
      const std::vector<qorn::BandRange> ranges = qorn::band_ranges(mesh, qorn::BandPath{});
      for (std::size_t b = 0; b < ranges.size(); ++b)
        std::printf("%s band %zu: %.4f to %.4f eV, width %.1f meV\n", orbital, b + 1, ranges[b].min,
                    ranges[b].max, 1000 * ranges[b].width());
    }
  } catch (const qorn::InputError& e) {
    std::fprintf(stderr, "crystal_to_bands: %s\n", e.what());
    return 1;
  }
  return 0;
}
