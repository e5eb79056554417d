// Progress of long work as lines on a stream: quiet for short work, at most
// one line a second for long work, and a last line at the end.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace qorn::support {

// Work shorter than this (s) shows no progress, and longer work a line at
// most this often.
inline constexpr double kQuietSeconds = 1.0;

// "1.25 s"
std::string seconds_text(double seconds);

// "PREFIX: WHAT 40/120 (1.02 s)" on `out` once the work has taken
// kQuietSeconds, then at most once in that time, and at the end: a
// callback taking (done, all).  `out` must outlive it.
std::function<void(std::size_t, std::size_t)> progress_lines(std::ostream& out, const std::string& prefix,
                                                            const std::string& what);

}  // namespace qorn::support
