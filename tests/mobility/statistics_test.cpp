// The mean and standard error of samples against closed forms: the whole
// numbers 1..N, whose sample variance is N(N+1)/12, and equal samples.
#include <cmath>

#include <gtest/gtest.h>

#include "mobility/statistics.h"

namespace qorn::mobility {
namespace {

TEST(SampleStatistics, WholeNumbersGiveTheirMeanAndStandardError) {
  for (const int n : {2, 3, 10, 1001}) {
    SampleStatistics<Eigen::Vector3d> stats;
    for (int i = 1; i <= n; ++i) stats.add(Eigen::Vector3d(i, -2.0 * i, 1e-3 * i));
    const double mean = (n + 1) / 2.0;
    // s² = N(N+1)/12 for 1..N, and the standard error is s/√N.
    const double error = std::sqrt((n + 1) / 12.0);
    const Eigen::Vector3d scale(1, -2, 1e-3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(stats.mean()(k), scale(k) * mean, 1e-14 * std::abs(scale(k)) * mean) << n;
      EXPECT_NEAR(stats.standard_error()(k), std::abs(scale(k)) * error, 1e-9 * std::abs(scale(k)) * error) << n;
    }
  }
}

TEST(SampleStatistics, EqualSamplesHaveNoErrorElementByElement) {
  SampleStatistics<Eigen::Matrix3d> stats;
  Eigen::Matrix3d sample;
  sample << 0.1, 0.2, 0.3, 0.2, 1e7, -5, 0.3, -5, 0;
  for (int i = 0; i < 7; ++i) stats.add(sample);
  EXPECT_TRUE(stats.mean().isApprox(sample, 1e-15));
  // Rounding may leave a variance a little below zero: it counts as none.
  EXPECT_EQ(stats.standard_error(), Eigen::Matrix3d::Zero());
}

}  // namespace
}  // namespace qorn::mobility
