// Work spread over threads.
#pragma once

#include <cstddef>
#include <functional>

namespace qorn::support {

// `asked` when above 0, else the processors of the machine (1 when the
// system does not say).
int thread_count(int asked);

// Calls work(i) once for every i in [0, count), on up to `threads` threads
// (the caller's among them), indices handed out in increasing order.  When
// a call throws, no further index is started, the threads are joined and
// the first exception is thrown here.
void parallel_for(std::size_t count, int threads, const std::function<void(std::size_t)>& work);

}  // namespace qorn::support
