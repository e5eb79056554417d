// The mean of independent samples and its standard error, as the samples
// come (none is kept): the walks of kinetic Monte Carlo and the disorder
// realisations of transient localisation.
#pragma once

#include <cmath>

#include <Eigen/Dense>

namespace qorn::mobility {

// Element by element over a fixed-size Eigen matrix or vector.  The mean
// is the sum over N; the squared deviations are summed about the running
// mean (B. P. Welford, Technometrics 4, 419 (1962)), which keeps the
// digits that Σx² − N·mean² would cancel, and gives exactly zero for equal
// samples.
template <class Value>
class SampleStatistics {
 public:
  void add(const Value& sample) {
    ++count_;
    sum_ += sample;
    const Value deviation = sample - running_mean_;
    running_mean_ += deviation / static_cast<double>(count_);
    squared_deviations_ += deviation.cwiseProduct(sample - running_mean_);
  }

  Value mean() const { return sum_ / static_cast<double>(count_); }

  // The sample deviation over √N, from two samples on.
  Value standard_error() const {
    const double n = static_cast<double>(count_);
    return ((squared_deviations_ / (n - 1)).cwiseSqrt() / std::sqrt(n)).eval();
  }

 private:
  long long count_ = 0;
  Value sum_ = Value::Zero();
  Value running_mean_ = Value::Zero();
  Value squared_deviations_ = Value::Zero();
};

}  // namespace qorn::mobility
