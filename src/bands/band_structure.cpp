#include "qorn/band_structure.hpp"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

#include "qorn/errors.hpp"
#include "qorn/input_ranges.hpp"
#include "support/text.h"

namespace qorn {

Eigen::Vector3d MeshBands::k(int point) const {
  const int n2 = divisions[2];
  const int n1 = divisions[1];
  const int i2 = point % n2;
  const int i1 = (point / n2) % n1;
  const int i0 = point / (n2 * n1);
  return {static_cast<double>(i0) / divisions[0], static_cast<double>(i1) / n1, static_cast<double>(i2) / n2};
}

std::array<int, 3> mesh_divisions(const TightBindingModel& model, int per_axis) {
  const Eigen::Vector3d weights = axis_dispersion_weights(model);
  std::array<int, 3> n{};
  for (int i = 0; i < 3; ++i) n[static_cast<size_t>(i)] = weights[i] > 0 ? per_axis : 1;
  return n;
}

int default_mesh_divisions(const TightBindingModel& model) {
  const Eigen::Vector3d weights = axis_dispersion_weights(model);
  const int axes = static_cast<int>((weights.array() > 0).count());
  static constexpr int kPerAxis[4] = {1, 20000, 400, 60};
  return kPerAxis[axes];
}

void check_energies_held(const std::string& option, const std::string& grid, std::int64_t points, int bands) {
  // In double: points times bands may pass even 64 bits.
  const double energies = static_cast<double>(points) * bands;
  if (energies <= kMaxBandEnergiesHeld) return;
  const double gigabytes = energies * static_cast<double>(sizeof(double)) / 1e9;
  throw InputError(support::format("%s: %s of %lld k points would hold %.3g band energies (%.3g GB), more than "
                                   "%.3g (%.3g GB); expected fewer divisions",
                                   option.c_str(), grid.c_str(), static_cast<long long>(points), energies,
                                   gigabytes, kMaxBandEnergiesHeld,
                                   kMaxBandEnergiesHeld * static_cast<double>(sizeof(double)) / 1e9));
}

void check_mesh_size(const std::array<int, 3>& divisions, int bands) {
  check_energies_held("--mesh " + std::to_string(*std::max_element(divisions.begin(), divisions.end())),
                      support::format("a k mesh %d x %d x %d", divisions[0], divisions[1], divisions[2]),
                      std::int64_t{divisions[0]} * divisions[1] * divisions[2], bands);
}

MeshBands mesh_bands(const TightBindingModel& model, const std::array<int, 3>& divisions) {
  MeshBands mesh;
  mesh.divisions = divisions;
  check_mesh_size(divisions, model.size());
  // Within kMaxBandEnergiesHeld, so within an int.
  const int count = static_cast<int>(std::int64_t{divisions[0]} * divisions[1] * divisions[2]);
  mesh.energies.resize(model.size(), count);
  for (int p = 0; p < count; ++p) mesh.energies.col(p) = band_energies(model, mesh.k(p));
  return mesh;
}

std::vector<BandRange> band_ranges(const MeshBands& mesh, const BandPath& path) {
  const int bands = static_cast<int>(mesh.energies.rows());
  std::vector<BandRange> ranges(static_cast<size_t>(bands));
  for (int n = 0; n < bands; ++n) {
    BandRange& r = ranges[static_cast<size_t>(n)];
    r.min = std::numeric_limits<double>::infinity();
    r.max = -std::numeric_limits<double>::infinity();
    auto consider = [&](double e, const Eigen::Vector3d& k) {
      if (e < r.min) {
        r.min = e;
        r.k_min = k;
      }
      if (e > r.max) {
        r.max = e;
        r.k_max = k;
      }
    };
    for (int p = 0; p < mesh.energies.cols(); ++p) consider(mesh.energies(n, p), mesh.k(p));
    for (const PathSample& s : path.samples) consider(s.energies[n], s.k);
  }
  return ranges;
}

double default_dos_width(const MeshBands& mesh) {
  const double span = mesh.energies.maxCoeff() - mesh.energies.minCoeff();
  return std::max(1e-3, 0.02 * span);
}

DensityOfStates density_of_states(const MeshBands& mesh, double width) {
  DensityOfStates dos;
  dos.width = width;
  if (!(width > 0)) throw InputError("DOS width " + std::to_string(width) + " eV, expected a positive width");
  // Energies are first shared between the two nearest grid points (weights
  // linear in the distance, which keeps the count and the mean energy of
  // every state), then the grid is convolved with the Gaussian; the grid
  // step of width/4 leaves the sampling error far below the broadening.
  const double step = width / 4;
  const int reach = 20;  // kernel half-width in steps: 5 widths
  const double low = mesh.energies.minCoeff() - reach * step;
  const double high = mesh.energies.maxCoeff() + reach * step;
  // Counted in double before the conversion: a width far below the span
  // would ask for more points than an int (or the memory) holds.
  constexpr double kMaxDosSamples = 1e7;
  const double grid_points = std::ceil((high - low) / step) + 1;
  if (!(grid_points <= kMaxDosSamples)) {
    std::ostringstream what;
    what << "DOS width " << width << " eV over bands spanning " << high - low << " eV needs " << grid_points
         << " grid points, more than " << kMaxDosSamples << "; expected a wider width";
    throw InputError(what.str());
  }
  const int samples = static_cast<int>(grid_points);
  std::vector<double> binned(static_cast<size_t>(samples), 0.0);
  const double molecules = static_cast<double>(mesh.energies.rows());
  const double weight = 2.0 / (static_cast<double>(mesh.energies.cols()) * molecules);  // both spins, per molecule
  for (int p = 0; p < mesh.energies.cols(); ++p)
    for (int n = 0; n < mesh.energies.rows(); ++n) {
      const double x = (mesh.energies(n, p) - low) / step;
      const int i = std::clamp(static_cast<int>(x), 0, samples - 2);
      const double f = x - i;
      binned[static_cast<size_t>(i)] += weight * (1 - f);
      binned[static_cast<size_t>(i + 1)] += weight * f;
    }
  std::vector<double> kernel(2 * reach + 1);
  double kernel_sum = 0;
  for (int j = -reach; j <= reach; ++j) {
    const double z = j * step / width;
    kernel[static_cast<size_t>(j + reach)] = std::exp(-0.5 * z * z);
    kernel_sum += kernel[static_cast<size_t>(j + reach)];
  }
  for (double& k : kernel) k /= kernel_sum * step;  // Σ kernel · step = 1
  dos.energies.resize(static_cast<size_t>(samples));
  dos.states.assign(static_cast<size_t>(samples), 0.0);
  for (int i = 0; i < samples; ++i) {
    dos.energies[static_cast<size_t>(i)] = low + i * step;
    double sum = 0;
    for (int j = -reach; j <= reach; ++j) {
      const int source = i - j;
      if (source >= 0 && source < samples)
        sum += kernel[static_cast<size_t>(j + reach)] * binned[static_cast<size_t>(source)];
    }
    dos.states[static_cast<size_t>(i)] = sum;
  }
  return dos;
}

double fermi_energy(const MeshBands& mesh, double electrons_per_molecule) {
  const double x = electrons_per_molecule;
  if (!(x > 0 && x <= 2)) {
    std::ostringstream found;
    found << x;
    throw InputError("--electrons-per-molecule " + found.str() +
                     ": expected 0 < x ≤ 2 electrons per molecule in a band set of one orbital per molecule");
  }
  std::vector<double> e(mesh.energies.data(), mesh.energies.data() + mesh.energies.size());
  std::sort(e.begin(), e.end());
  // Each state counts half below and half above its own energy, so the
  // count rises linearly between neighbouring energies: state j sits at
  // count j + ½.
  const double occupied = x / 2 * static_cast<double>(e.size());
  const double j = std::clamp(occupied - 0.5, 0.0, static_cast<double>(e.size() - 1));
  const size_t below = static_cast<size_t>(j);
  if (below + 1 >= e.size()) return e.back();
  return e[below] + (j - static_cast<double>(below)) * (e[below + 1] - e[below]);
}

}  // namespace qorn
