// The MO overlap matrix summed from the rows of basis-pair overlaps:
//   S(IA, IB) = sum over a, b of (C_B(b, IB) * C_A(a, IA)) * s(a, b) + ...
// with the additions to each element in the order the rows arrive (a
// ascending, b ascending within a row), the order of the direct evaluation,
// while the MOs IA of a column go side by side through the vector unit in
// blocks of kLanes.
#pragma once

#include <span>
#include <vector>

#include "library/shell_pair_engine.h"

namespace qorn {

class MoAccumulation {
 public:
  // Coefficients function by function: coef_a[k * na + i] is the weight of
  // function k of side A in MO i.  The sums start at +0.
  MoAccumulation(std::span<const float> coef_a, int na, std::span<const float> coef_b, int nb);

  // Adding (c * c') * 0 changes no sum (which starts at +0 and so never
  // becomes -0) unless some product of two coefficients is not finite:
  // then every s(a, b), zeros included, must be added.
  bool zeros_add_nothing() const { return zeros_add_nothing_; }

  void add_row(int a, std::span<const RowEntry> row);

  float operator()(int IA, int IB) const;  // 0-based

  static constexpr int kLanes = 16;  // MO slots of A per block, padded for the vector unit

 private:
  int nb_ = 0, blocks_ = 0, functions_b_ = 0;
  std::vector<float> coef_a_;  // per function, blocks_ * kLanes lanes
  std::vector<float> coef_b_;  // per MO IB, the weights of every function of B
  std::vector<float> sum_;     // S(IA, IB) at ((IA / kLanes) * nb_ + IB) * kLanes + IA % kLanes
  bool zeros_add_nothing_ = true;
};

}  // namespace qorn
