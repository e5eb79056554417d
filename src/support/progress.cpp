#include "support/progress.h"

#include <chrono>
#include <cstdio>

namespace qorn::support {

std::string seconds_text(double seconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f s", seconds);
  return buffer;
}

std::function<void(std::size_t, std::size_t)> progress_lines(std::ostream& out, const std::string& prefix,
                                                            const std::string& what) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  return [&out, prefix, what, start, shown = 0.0](std::size_t done, std::size_t all) mutable {
    const double now = std::chrono::duration<double>(Clock::now() - start).count();
    if (now < kQuietSeconds || (now - shown < kQuietSeconds && done < all)) return;
    shown = now;
    out << prefix << ": " << what << " " << done << "/" << all << " (" << seconds_text(now) << ")\n";
  };
}

}  // namespace qorn::support
