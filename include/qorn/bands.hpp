// The bands of one orbital of a coupling table and everything that follows
// from them, in one value: the tight-binding model, the bands along a k
// path and on a k mesh, band edges, the density of states, the Fermi energy
// and Fermi surface of a filling, effective masses.  What qorn-bands
// reports and the Python package's qorn.bands returns.
//
// Conventions: those of tight_binding.hpp (k fractional, the gauge of the
// molecule centroids), band_structure.hpp (electrons per molecule, both
// spins) and effective_mass.hpp; energies in eV.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "qorn/band_structure.hpp"
#include "qorn/coupling_table.hpp"
#include "qorn/effective_mass.hpp"
#include "qorn/fermi_surface.hpp"
#include "qorn/k_path.hpp"
#include "qorn/tight_binding.hpp"

namespace qorn {

struct BandsOptions {
  TightBindingOptions model;
  std::optional<KPath> path;            // none: default_k_path
  int path_points = 300;                // k points along the whole path
  std::optional<int> mesh;              // divisions per coupled axis; none: default_mesh_divisions
  std::optional<double> dos_width_mev;  // meV; none: default_dos_width
  std::optional<double> electrons;      // per molecule, both spins; none: no Fermi energy
  std::optional<KPlane> fermi_plane;    // none: default_k_plane
  int fermi_grid = 400;                 // grid cells per side of the Fermi section
  std::vector<Carrier> masses;          // effective masses asked for
  friend bool operator==(const BandsOptions&, const BandsOptions&) = default;
};

struct BandsResult {
  std::string source;  // the table's
  int pairs = 0;       // listed pairs of the table
  TightBindingOptions options;
  TightBindingModel model;
  KPath path;
  bool default_path = true;  // `path` is default_k_path's
  BandPath along_path;
  MeshBands mesh;
  std::vector<BandRange> ranges;  // one per band, lowest first
  DensityOfStates dos;
  std::optional<double> electrons;  // per molecule, both spins
  std::optional<double> fermi;      // eV
  std::optional<FermiSection> fermi_section;  // with a partial filling
  std::vector<EffectiveMass> masses;          // in the order asked for
};

// Runs every step the options ask for.  A line of progress goes to
// `progress` before a k mesh or Fermi grid that takes more than a moment
// (beyond about a million eigenvalues).  Throws qorn::InputError for a
// table without the orbital, or a path check_k_path refuses.
BandsResult analyse_bands(const CouplingTable& table, const BandsOptions& options, std::ostream& progress);

// The numbers of the options checked, for the command line and the Python
// package alike.  `setting` names the value in the diagnostic as its caller
// took it ("--mesh \"0\"", "mesh 0"); each throws qorn::InputError
// "<setting>: expected ...".
int grid_count(const std::string& setting, double value, int least);  // k points, divisions, cells: least .. 1000000
double dos_width_mev(const std::string& setting, double mev);         // above 0
double electrons_per_molecule(const std::string& setting, double x);  // 0 < x ≤ 2

}  // namespace qorn
