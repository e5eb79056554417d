// Paths through the Brillouin zone for band-structure plots: corners with
// labels, k in fractional reciprocal coordinates (see tight_binding.hpp).
#pragma once

#include <string>
#include <vector>

#include <Eigen/Dense>

#include "qorn/tight_binding.hpp"

namespace qorn {

struct KPathPoint {
  std::string label;  // "G" is drawn as Γ
  Eigen::Vector3d k = Eigen::Vector3d::Zero();
  friend bool operator==(const KPathPoint&, const KPathPoint&) = default;
};

using KPath = std::vector<KPathPoint>;

// Parses "G 0 0 0, X 0.5 0 0, M 0.5 0.5 0": points separated by commas, each
// a label and three fractional coordinates.  Throws qorn::InputError for an
// empty path, a single point, points that all coincide, a point without a
// label or with other than three numbers.
KPath parse_k_path(const std::string& text);

// The same checks on a path given as points (not parsed from text), and a
// label and finite coordinates on every point; `name` names the path in
// the diagnostic ("--path").
void check_k_path(const KPath& path, const std::string& name);

// The path through Γ and the face and edge centres of the reciprocal cell:
// with u, v the two axes of largest dispersion (axis_dispersion_weights) and
// w the third, Γ–U–M–Γ–V–M′–Γ–W with U = ½ along u, M = (½, ½) and
// M′ = (−½, ½) in the (u, v) plane, W = ½ along w.  Labels X, Y, Z name
// the axes a*, b*, c*.
KPath default_k_path(const TightBindingModel& model);

struct PathSample {
  Eigen::Vector3d k = Eigen::Vector3d::Zero();  // fractional
  double distance = 0;                          // along the path, Cartesian, 1/Å
  Eigen::VectorXd energies;                     // ascending, eV
};

struct PathTick {
  std::string label;
  double distance = 0;  // 1/Å
};

struct BandPath {
  std::vector<PathSample> samples;
  std::vector<PathTick> ticks;  // one per corner
};

// The bands at about `points` k points along the path, spread over the
// segments in proportion to their Cartesian length (every corner sampled).
BandPath bands_along_path(const TightBindingModel& model, const KPath& path, int points);

}  // namespace qorn
