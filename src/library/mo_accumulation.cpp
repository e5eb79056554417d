#include "library/mo_accumulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace qorn {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

constexpr int kLanes = MoAccumulation::kLanes;
using Lanes = std::array<float, kLanes>;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QORN_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QORN_VECTOR_CLONES
#endif

// One column of S (a block of MOs IA of molecule A) after the addition of
// one basis pair: (C_B(b, IB) * C_A(a, IA)) * s + S(IA, IB).
template <std::size_t N>
std::array<float, N> with_contribution(std::array<float, N> column,
                                       const std::array<float, N>& coef_a, float coef_b, float s) {
  for (std::size_t IA = 0; IA < N; ++IA) column[IA] = (coef_b * coef_a[IA]) * s + column[IA];
  return column;
}

// The column stays in registers over the whole row.  On x86-64 a second
// version takes eight lanes at a time where the processor has them: the
// same float operations, so the same bits.  (A free function: clang gives
// a member function with clones no symbol that other files can call.)
QORN_VECTOR_CLONES void add_row_to_sums(const float* coef_a_row, const float* coef_b, int blocks,
                                        int nb, int functions_b, std::span<const RowEntry> row,
                                        float* sums) {
  for (int block = 0; block < blocks; ++block) {
    Lanes coef_a;
    std::copy_n(coef_a_row + block * kLanes, kLanes, coef_a.begin());
    for (int IB = 0; IB < nb; ++IB) {
      float* const column_sums = sums + (block * nb + IB) * kLanes;
      const float* const coef_b_column = coef_b + IB * functions_b;
      Lanes column;
      std::copy_n(column_sums, kLanes, column.begin());
      for (const RowEntry& t : row)
        column = with_contribution(column, coef_a, coef_b_column[t.b], t.s);
      std::copy_n(column.begin(), kLanes, column_sums);
    }
  }
}

}  // namespace

// Whether every product of a coefficient of A with one of B is finite (the
// padding lanes are zeros and change nothing).
bool MoAccumulation::all_products_finite() const {
  bool finite = true;
  float largest_a = 0.0f, largest_b = 0.0f;
  for (float c : coef_a_) {
    finite = finite && std::isfinite(c);
    largest_a = std::max(largest_a, std::fabs(c));
  }
  for (float c : coef_b_) {
    finite = finite && std::isfinite(c);
    largest_b = std::max(largest_b, std::fabs(c));
  }
  return finite && std::isfinite(largest_a * largest_b);
}

void MoAccumulation::add_row(int a, std::span<const RowEntry> row) {
  add_row_to_sums(coef_a_.data() + a * blocks_ * kLanes, coef_b_.data(), blocks_, nb_,
                  functions_b_, row, sum_.data());
}

float MoAccumulation::operator()(int IA, int IB) const {
  return sum_[at(((IA / kLanes) * nb_ + IB) * kLanes + IA % kLanes)];
}

}  // namespace qorn
