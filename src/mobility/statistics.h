// The mean of independent samples and its standard error, from running
// sums (no sample is kept): the walks of kinetic Monte Carlo and the
// disorder realisations of transient localisation.
#pragma once

#include <Eigen/Dense>

namespace qorn::mobility {

// Element by element over a fixed-size Eigen matrix or vector.
template <class Value>
class SampleStatistics {
 public:
  void add(const Value& sample) {
    sum_ += sample;
    squares_ += sample.cwiseProduct(sample);
    ++count_;
  }

  Value mean() const { return sum_ / static_cast<double>(count_); }

  // The sample deviation over √N, from two samples on; a variance that
  // rounding leaves below zero counts as zero.
  Value standard_error() const {
    const double n = static_cast<double>(count_);
    const Value m = mean();
    return ((squares_ / n - m.cwiseProduct(m)) * (n / (n - 1)) / n).cwiseMax(0.0).cwiseSqrt().eval();
  }

 private:
  Value sum_ = Value::Zero();
  Value squares_ = Value::Zero();
  long long count_ = 0;
};

}  // namespace qorn::mobility
