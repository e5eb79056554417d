// Points of a periodic cell sorted into bins, for finding the points near
// a point without looking at all of them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "qorn/lattice.hpp"
#include "qorn/molecule.hpp"

namespace qorn::crystal {

// Bins of the cell at least `reach` wide, so that the points within reach
// of a point are found among the neighbouring bins: the work grows with the
// number of points, not its square.
class PeriodicBins {
 public:
  // The counts are formed in double and converted once in range: with the
  // cell checked (faces at least kMinCellWidth_A apart) and the reach a few
  // Å, the search spans at most ceil(reach / kMinCellWidth_A) bins each way.
  // No more bins than `points` (the points to be inserted) overall: finer
  // bins than points only cost empty bins to visit.
  PeriodicBins(const Lattice& lattice, double reach, std::size_t points) {
    double width[3]{};  // Å
    for (int i = 0; i < 3; ++i) {
      width[i] = face_distance(lattice, i);
      bins_[i] = int(std::clamp(std::floor(width[i] / reach), 1.0, double(kMaxBins)));
    }
    while (std::size_t(bins_[0]) * std::size_t(bins_[1]) * std::size_t(bins_[2]) > std::max<std::size_t>(points, 1)) {
      int* widest = std::max_element(bins_, bins_ + 3);
      *widest = (*widest + 1) / 2;
    }
    for (int i = 0; i < 3; ++i) span_[i] = int(std::ceil(reach / (width[i] / bins_[i])));
    members_.resize(std::size_t(bins_[0] * bins_[1] * bins_[2]));
  }

  void insert(int index, const Vec3& wrapped_fractional) {
    members_[slot(bin_of(wrapped_fractional))].push_back(index);
  }

  // Calls visit(index, cell) for every point whose image in `cell` may lie
  // within reach of the point at wrapped_fractional.
  template <class Visit>
  void visit_near(const Vec3& wrapped_fractional, Visit&& visit) const {
    std::array<int, 3> b = bin_of(wrapped_fractional);
    for (int di = -span_[0]; di <= span_[0]; ++di)
      for (int dj = -span_[1]; dj <= span_[1]; ++dj)
        for (int dk = -span_[2]; dk <= span_[2]; ++dk) {
          std::array<int, 3> raw{b[0] + di, b[1] + dj, b[2] + dk}, index{};
          LatticeTranslation cell{};
          for (int k = 0; k < 3; ++k) {
            cell[std::size_t(k)] = int(std::floor(double(raw[std::size_t(k)]) / bins_[k]));
            index[std::size_t(k)] = raw[std::size_t(k)] - cell[std::size_t(k)] * bins_[k];
          }
          for (int j : members_[slot(index)]) visit(j, cell);
        }
  }

 private:
  static constexpr int kMaxBins = 64;
  std::array<int, 3> bin_of(const Vec3& f) const {
    std::array<int, 3> b{};
    for (int i = 0; i < 3; ++i) b[std::size_t(i)] = std::min(bins_[i] - 1, int(f[std::size_t(i)] * bins_[i]));
    return b;
  }
  std::size_t slot(const std::array<int, 3>& b) const {
    return std::size_t((b[0] * bins_[1] + b[1]) * bins_[2] + b[2]);
  }
  int bins_[3]{};
  int span_[3]{};
  std::vector<std::vector<int>> members_;
};

}  // namespace qorn::crystal
