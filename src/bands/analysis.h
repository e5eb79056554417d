// Everything qorn-bands computes for one pair table, in one value.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bands/command_line.h"
#include "qorn/band_structure.hpp"
#include "qorn/effective_mass.hpp"
#include "qorn/fermi_surface.hpp"
#include "qorn/k_path.hpp"
#include "qorn/coupling_table.hpp"
#include "qorn/tight_binding.hpp"

namespace qorn::bands {

struct BandsResult {
  std::string source;
  int pairs = 0;
  TightBindingOptions options;
  TightBindingModel model;
  KPath path;
  bool default_path = true;
  BandPath along_path;
  MeshBands mesh;
  std::vector<BandRange> ranges;
  DensityOfStates dos;
  std::optional<double> electrons;  // per molecule
  std::optional<double> fermi;      // eV
  std::optional<FermiSection> fermi_section;
  std::vector<EffectiveMass> masses;
};

// Runs every step the options ask for; a line of progress goes to
// `progress` before a k mesh that takes more than a moment.
BandsResult analyse(const CouplingTable& table, const BandsOptions& options, std::ostream& progress);

}  // namespace qorn::bands
