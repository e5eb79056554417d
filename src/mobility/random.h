// Random numbers of the stochastic models, the same sequence on every
// platform (std::mt19937_64 is fully specified; the distributions of the
// standard library are not).
#pragma once

#include <cmath>
#include <numbers>
#include <random>

namespace qorn::mobility {

// A uniform number in (0, 1] from the top 53 bits of the generator, never
// 0 for the logarithm.
inline double uniform(std::mt19937_64& engine) { return (static_cast<double>(engine() >> 11) + 1) * 0x1.0p-53; }

// A standard normal number (Box–Muller, the cosine branch).
inline double standard_normal(std::mt19937_64& engine) {
  const double radius = std::sqrt(-2 * std::log(uniform(engine)));
  return radius * std::cos(2 * std::numbers::pi * uniform(engine));
}

}  // namespace qorn::mobility
