// Band energies on a uniform k mesh and what follows from them: band edges
// and widths, the density of states and the Fermi energy of a filling.
//
// Electron counts are per molecule, both spins: a band set of one orbital
// per molecule holds 0 to 2 electrons per molecule.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "qorn/k_path.hpp"
#include "qorn/tight_binding.hpp"

namespace qorn {

// Energies on the mesh k_i = m_i / n_i (m_i = 0 … n_i − 1), which contains Γ.
struct MeshBands {
  std::array<int, 3> divisions{1, 1, 1};
  Eigen::MatrixXd energies;  // band × k point, eV, each column ascending
  Eigen::Vector3d k(int point) const;  // fractional k of a column
};

// Per axis: `per_axis` divisions along an axis some pair couples along, 1
// along the others.
std::array<int, 3> mesh_divisions(const TightBindingModel& model, int per_axis);

// The default number of divisions per coupled axis for 1, 2 or 3 coupled
// axes (about 10^5 to 10^6 k points in all).
int default_mesh_divisions(const TightBindingModel& model);

// Throws qorn::InputError, naming the option and the memory asked for, when
// the mesh would hold more than kMaxBandEnergiesHeld energies
// (qorn/input_ranges.hpp).
MeshBands mesh_bands(const TightBindingModel& model, const std::array<int, 3>& divisions);

// Refuses `points` k points of `bands` bands past kMaxBandEnergiesHeld:
// InputError "OPTION: GRID of N k points would hold E band energies
// (X GB), more than ...".  The mesh and the Fermi-section grid share it.
void check_energies_held(const std::string& option, const std::string& grid, std::int64_t points, int bands);
// The check of mesh_bands, for a caller that wants it before announcing
// the work.
void check_mesh_size(const std::array<int, 3>& divisions, int bands);

struct BandRange {
  double min = 0;  // eV
  double max = 0;
  Eigen::Vector3d k_min = Eigen::Vector3d::Zero();  // fractional
  Eigen::Vector3d k_max = Eigen::Vector3d::Zero();
  double width() const { return max - min; }
};

// Lowest and highest energy of each band over the mesh and the path samples
// (the path goes through the corners where extrema usually lie).
std::vector<BandRange> band_ranges(const MeshBands& mesh, const BandPath& path);

// Gaussian-broadened density of states, states per eV per molecule (both
// spins, so it integrates to 2): every mesh energy spread by a Gaussian of
// standard deviation `width` (eV), sampled every width/4 from 5 widths below
// the lowest to 5 widths above the highest band energy.
struct DensityOfStates {
  double width = 0;               // eV
  std::vector<double> energies;   // eV
  std::vector<double> states;     // 1/(eV molecule)
};

DensityOfStates density_of_states(const MeshBands& mesh, double width);

// The default Gaussian width: 2 % of the span of the bands, at least 1 meV.
double default_dos_width(const MeshBands& mesh);

// The Fermi energy for `electrons_per_molecule` (0 < x ≤ 2) in the band
// set: the energy below which x/2 of the mesh states lie, interpolated
// linearly between neighbouring mesh energies.  x = 2 gives the top of the
// band set.  Throws qorn::InputError for x outside (0, 2].
double fermi_energy(const MeshBands& mesh, double electrons_per_molecule);

}  // namespace qorn
