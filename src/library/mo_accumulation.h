// The MO overlap matrix summed from the rows of basis-pair overlaps:
//   S(IA, IB) = sum over a, b of (C_B(b, IB) * C_A(a, IA)) * s(a, b) + ...
// with the additions to each element in the order the rows arrive (a
// ascending, b ascending within a row), the order of the direct evaluation,
// while the MOs IA of a column go side by side through the vector unit in
// blocks of kLanes.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "library/shell_pair_engine.h"

namespace qorn {

class MoAccumulation {
 public:
  // coef_a(k, i): the weight of function k of side A in MO i, for
  // k < functions_a and i < na; coef_b(k, j) likewise for side B.  The sums
  // start at +0.
  template <class CoefA, class CoefB>
  MoAccumulation(int functions_a, int na, CoefA&& coef_a, int functions_b, int nb, CoefB&& coef_b)
      : nb_(nb), blocks_((na + kLanes - 1) / kLanes), functions_b_(functions_b) {
    // Function k's lanes follow each other block by block: MO i at
    // (k * blocks_) * kLanes + i.
    coef_a_.assign(static_cast<std::size_t>(functions_a * blocks_ * kLanes), 0.0f);
    for (int k = 0; k < functions_a; ++k)
      for (int i = 0; i < na; ++i)
        coef_a_[static_cast<std::size_t>(k * blocks_ * kLanes + i)] = coef_a(k, i);
    coef_b_.resize(static_cast<std::size_t>(functions_b * nb));
    for (int k = 0; k < functions_b; ++k)
      for (int j = 0; j < nb; ++j) coef_b_[static_cast<std::size_t>(j * functions_b + k)] = coef_b(k, j);
    sum_.assign(static_cast<std::size_t>(blocks_ * nb_ * kLanes), 0.0f);
    zeros_add_nothing_ = all_products_finite();
  }

  // Adding (c * c') * 0 changes no sum (which starts at +0 and so never
  // becomes -0) unless some product of two coefficients is not finite:
  // then every s(a, b), zeros included, must be added.
  bool zeros_add_nothing() const { return zeros_add_nothing_; }

  void add_row(int a, std::span<const RowEntry> row);

  float operator()(int IA, int IB) const;  // 0-based

  static constexpr int kLanes = 16;  // MO slots of A per block, padded for the vector unit

 private:
  bool all_products_finite() const;

  int nb_ = 0, blocks_ = 0, functions_b_ = 0;
  std::vector<float> coef_a_;  // per function, blocks_ * kLanes lanes
  std::vector<float> coef_b_;  // per MO IB, the weights of every function of B
  std::vector<float> sum_;     // S(IA, IB) at ((IA / kLanes) * nb_ + IB) * kLanes + IA % kLanes
  bool zeros_add_nothing_ = true;
};

}  // namespace qorn
