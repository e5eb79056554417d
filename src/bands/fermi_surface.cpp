#include "qorn/fermi_surface.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "qorn/band_structure.hpp"
#include "qorn/errors.hpp"
#include "support/text.h"

namespace qorn {

namespace {

int third_axis(const KPlane& plane) { return 3 - plane.u - plane.v; }

// The part of a convex polygon where n·p ≤ c (Sutherland–Hodgman, one edge).
std::vector<Eigen::Vector2d> clipped(const std::vector<Eigen::Vector2d>& polygon, const Eigen::Vector2d& n, double c) {
  std::vector<Eigen::Vector2d> out;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Eigen::Vector2d& p = polygon[i];
    const Eigen::Vector2d& q = polygon[(i + 1) % polygon.size()];
    const double fp = n.dot(p) - c;
    const double fq = n.dot(q) - c;
    if (fp <= 0) out.push_back(p);
    if ((fp < 0 && fq > 0) || (fp > 0 && fq < 0)) out.push_back(p + fp / (fp - fq) * (q - p));
  }
  // A plane through a corner leaves that corner twice.
  std::vector<Eigen::Vector2d> distinct;
  for (const Eigen::Vector2d& p : out) {
    const double scale = 1e-12 * (1 + p.norm());
    if (distinct.empty() || (p - distinct.back()).norm() > scale) distinct.push_back(p);
  }
  while (distinct.size() > 1 && (distinct.front() - distinct.back()).norm() <= 1e-12 * (1 + distinct.front().norm()))
    distinct.pop_back();
  return distinct;
}

bool inside(const std::vector<Eigen::Vector2d>& polygon, const Eigen::Vector2d& p, double tolerance) {
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Eigen::Vector2d edge = polygon[(i + 1) % polygon.size()] - polygon[i];
    const Eigen::Vector2d to_p = p - polygon[i];
    if (edge.x() * to_p.y() - edge.y() * to_p.x() < -tolerance * edge.norm()) return false;
  }
  return true;
}

}  // namespace

KPlane default_k_plane(const TightBindingModel& model) {
  const Eigen::Vector3d weights = axis_dispersion_weights(model);
  std::array<int, 3> order{0, 1, 2};
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return weights[x] > weights[y]; });
  return {std::min(order[0], order[1]), std::max(order[0], order[1]), 0};
}

KPlane parse_k_plane(const std::string& text) {
  auto axis = [](char c) { return c == 'a' ? 0 : c == 'b' ? 1 : c == 'c' ? 2 : -1; };
  if (text.size() == 2) {
    const int x = axis(text[0]);
    const int y = axis(text[1]);
    if (x >= 0 && y >= 0 && x != y) return {std::min(x, y), std::max(x, y), 0};
  }
  throw InputError("--fermi-plane " + support::shown(text) + ": expected two of a, b, c naming the reciprocal axes a*, b*, c* (ab, bc or ac)");
}

KPlaneFrame k_plane_frame(const TightBindingModel& model, const KPlane& plane) {
  KPlaneFrame frame;
  const Eigen::Vector3d bu = model.reciprocal.row(plane.u).transpose();
  const Eigen::Vector3d bv = model.reciprocal.row(plane.v).transpose();
  frame.origin = plane.offset * model.reciprocal.row(third_axis(plane)).transpose();
  frame.e1 = bu.normalized();
  frame.e2 = (bv - bv.dot(frame.e1) * frame.e1).normalized();
  return frame;
}

std::vector<Eigen::Vector2d> zone_section(const TightBindingModel& model, const KPlane& plane) {
  const KPlaneFrame frame = k_plane_frame(model, plane);
  const double size = 10 * model.reciprocal.rowwise().norm().maxCoeff();
  std::vector<Eigen::Vector2d> polygon{{-size, -size}, {size, -size}, {size, size}, {-size, size}};
  // The zone is where k is closer to Γ than to any other reciprocal lattice
  // point G: k·G ≤ |G|²/2.  Points up to three cells away suffice for the
  // reduced cells of molecular crystals.
  const int reach = 3;
  for (int i = -reach; i <= reach; ++i)
    for (int j = -reach; j <= reach; ++j)
      for (int l = -reach; l <= reach; ++l) {
        if (i == 0 && j == 0 && l == 0) continue;
        const Eigen::Vector3d g = model.reciprocal.transpose() * Eigen::Vector3d(i, j, l);
        const Eigen::Vector2d n(frame.e1.dot(g), frame.e2.dot(g));
        const double c = g.squaredNorm() / 2 - frame.origin.dot(g);
        if (n.norm() < 1e-12 * g.norm()) {
          if (c < 0) return {};  // the plane misses the zone
          continue;
        }
        polygon = clipped(polygon, n, c);
        if (polygon.empty()) return {};
      }
  return polygon;
}

void check_fermi_grid_size(int grid, int bands) {
  const int side = grid + 1;
  check_energies_held("--fermi-grid " + std::to_string(grid), support::format("a grid of %d x %d nodes", side, side),
                      std::int64_t{side} * side, bands);
}

FermiSection fermi_section(const TightBindingModel& model, const KPlane& plane, double energy, int grid) {
  FermiSection section;
  section.plane = plane;
  section.energy = energy;
  section.zone = zone_section(model, plane);
  if (section.zone.empty() || grid < 2) return section;
  const KPlaneFrame frame = k_plane_frame(model, plane);
  Eigen::Vector2d low = section.zone.front();
  Eigen::Vector2d high = low;
  for (const Eigen::Vector2d& p : section.zone) {
    low = low.cwiseMin(p);
    high = high.cwiseMax(p);
  }
  const Eigen::Vector2d step = (high - low) / grid;
  auto at = [&](int i, int j) { return Eigen::Vector2d(low.x() + i * step.x(), low.y() + j * step.y()); };

  const int bands = model.size();
  const int side = grid + 1;
  check_fermi_grid_size(grid, bands);
  // Energies minus E_F at the grid nodes, band-major.
  std::vector<Eigen::MatrixXd> f(static_cast<size_t>(bands), Eigen::MatrixXd(side, side));
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      const Eigen::Vector2d p = at(i, j);
      const Eigen::Vector3d k = frame.origin + p.x() * frame.e1 + p.y() * frame.e2;
      const Eigen::VectorXd e = band_energies(model, fractional_k(model, k));
      for (int n = 0; n < bands; ++n) f[static_cast<size_t>(n)](i, j) = e[n] - energy;
    }

  const double tolerance = 1e-9 * (high - low).norm();
  for (int n = 0; n < bands; ++n) {
    const Eigen::MatrixXd& v = f[static_cast<size_t>(n)];
    auto level = [&](const Eigen::Vector2d& p) {
      return band_energies(model, fractional_k(model, frame.origin + p.x() * frame.e1 + p.y() * frame.e2))[n] - energy;
    };
    // The crossing between p (level fp) and q (fq) of opposite signs:
    // linear interpolation alone is off by the curvature of E(k) over a
    // grid cell; a few steps of regula falsi (Illinois variant) put it on
    // the contour.
    auto crossing_between = [&](const Eigen::Vector2d& p, const Eigen::Vector2d& q, double fp, double fq) {
      double s0 = 0, s1 = 1, f0 = fp, f1 = fq;
      double s = 0;
      int last_side = 0;
      for (int iteration = 0; iteration < 40; ++iteration) {
        s = s0 + f0 / (f0 - f1) * (s1 - s0);
        const double fs = level(p + s * (q - p));
        if (std::abs(fs) < 1e-14 || s1 - s0 < 1e-15) break;
        if ((fs < 0) == (f0 < 0)) {
          s0 = s;
          f0 = fs;
          if (last_side == -1) f1 /= 2;  // the same end moved twice: weigh the other less
          last_side = -1;
        } else {
          s1 = s;
          f1 = fs;
          if (last_side == 1) f0 /= 2;
          last_side = 1;
        }
      }
      return Eigen::Vector2d(p + s * (q - p));
    };
    FermiSheet sheet;
    sheet.band = n;
    for (int i = 0; i < grid; ++i)
      for (int j = 0; j < grid; ++j) {
        // Corners counter-clockwise; the crossing on each edge whose ends
        // lie on opposite sides of E_F (a corner exactly at E_F counts as
        // above).
        const std::array<Eigen::Vector2d, 4> corner{at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
        const std::array<double, 4> value{v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)};
        std::array<Eigen::Vector2d, 4> crossing;
        std::array<bool, 4> crosses{};
        int count = 0;
        for (int e = 0; e < 4; ++e) {
          const double a = value[static_cast<size_t>(e)];
          const double b = value[static_cast<size_t>((e + 1) % 4)];
          if ((a < 0) != (b < 0)) {
            crosses[static_cast<size_t>(e)] = true;
            crossing[static_cast<size_t>(e)] =
                crossing_between(corner[static_cast<size_t>(e)], corner[static_cast<size_t>((e + 1) % 4)], a, b);
            ++count;
          }
        }
        std::vector<std::array<Eigen::Vector2d, 2>> found;
        if (count == 2) {
          std::vector<Eigen::Vector2d> ends;
          for (int e = 0; e < 4; ++e)
            if (crosses[static_cast<size_t>(e)]) ends.push_back(crossing[static_cast<size_t>(e)]);
          found.push_back({ends[0], ends[1]});
        } else if (count == 4) {
          // A saddle cell: the mean of the corners says which opposite
          // corners the level separates.
          const double centre = (value[0] + value[1] + value[2] + value[3]) / 4;
          if ((centre < 0) == (value[0] < 0)) {
            found.push_back({crossing[0], crossing[1]});
            found.push_back({crossing[2], crossing[3]});
          } else {
            found.push_back({crossing[3], crossing[0]});
            found.push_back({crossing[1], crossing[2]});
          }
        }
        for (const auto& segment : found)
          if (inside(section.zone, (segment[0] + segment[1]) / 2, tolerance)) sheet.segments.push_back(segment);
      }
    if (!sheet.segments.empty()) section.sheets.push_back(std::move(sheet));
  }
  return section;
}

}  // namespace qorn
