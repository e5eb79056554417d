// The Fermi surface on a plane section of the Brillouin zone: the contours
// E_n(k) = E_F of every band n, and the zone boundary on the same plane.
//
// The plane holds the reciprocal axes b_u and b_v through the point
// `offset` b_w along the third axis.  Picture coordinates are Cartesian in
// the plane (1/Å): x along b_u, y perpendicular to it towards b_v.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "qorn/tight_binding.hpp"

namespace qorn {

struct KPlane {
  int u = 0;  // axes 0, 1, 2 for a*, b*, c*
  int v = 1;
  double offset = 0;  // fractional coordinate along the third axis
  friend bool operator==(const KPlane&, const KPlane&) = default;
};

// The plane of the two axes of largest dispersion (axis_dispersion_weights).
KPlane default_k_plane(const TightBindingModel& model);

// Parses "ab", "bc", "ac" (either order).  Throws qorn::InputError.
KPlane parse_k_plane(const std::string& text);

// The plane's Cartesian frame: origin offset·b_w, unit vectors e1 ∥ b_u and
// e2 ⊥ e1 in the plane, all in 1/Å.
struct KPlaneFrame {
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d e1 = Eigen::Vector3d::UnitX();
  Eigen::Vector3d e2 = Eigen::Vector3d::UnitY();
};

KPlaneFrame k_plane_frame(const TightBindingModel& model, const KPlane& plane);

// The section of the first Brillouin zone (Wigner–Seitz cell of the
// reciprocal lattice) by the plane: polygon corners in picture coordinates,
// counter-clockwise.
std::vector<Eigen::Vector2d> zone_section(const TightBindingModel& model, const KPlane& plane);

struct FermiSheet {
  int band = 0;
  std::vector<std::array<Eigen::Vector2d, 2>> segments;  // picture coordinates, 1/Å
};

struct FermiSection {
  KPlane plane;
  double energy = 0;  // eV
  std::vector<Eigen::Vector2d> zone;
  std::vector<FermiSheet> sheets;  // bands that cross the energy on the plane
};

// Contours by marching squares on a `grid` × `grid` mesh over the zone
// section's bounding box, each crossing of a cell edge solved on the edge
// (regula falsi), so contour points lie on E = E_F to ~1e-13 eV; only
// segments inside the zone are kept.  Throws qorn::InputError naming
// --fermi-grid when the grid's energies would pass kMaxBandEnergiesHeld
// (check_fermi_grid_size).
FermiSection fermi_section(const TightBindingModel& model, const KPlane& plane, double energy,
                           int grid);

// The check of fermi_section, for a caller that wants it before announcing
// the work: (grid + 1)^2 nodes of `bands` bands.
void check_fermi_grid_size(int grid, int bands);

}  // namespace qorn
