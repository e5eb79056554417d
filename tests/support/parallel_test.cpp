// The thread pool: every index once, and a failure carried to the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/parallel.h"

namespace qorn::support {
namespace {

TEST(ParallelFor, CallsEveryIndexOnceOnAnyNumberOfThreads) {
  for (const int threads : {1, 2, 7}) {
    for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(1000)}) {
      std::vector<std::atomic<int>> calls(count);
      parallel_for(count, threads, [&](std::size_t i) { ++calls[i]; });
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(calls[i], 1) << i << " of " << count << ", " << threads;
    }
  }
}

TEST(ParallelFor, UsesTheThreadsItIsGiven) {
  std::mutex lock;
  std::set<std::thread::id> seen;
  std::atomic<int> waiting{0};
  // Each of the first two calls waits until the other has begun: they can
  // only both finish on two threads.
  parallel_for(2, 2, [&](std::size_t) {
    {
      std::lock_guard<std::mutex> hold(lock);
      seen.insert(std::this_thread::get_id());
    }
    ++waiting;
    while (waiting < 2) std::this_thread::yield();
  });
  EXPECT_EQ(seen.size(), 2u);
}

// Items after the failing one wait for its throw and then take a while, so
// that the work still left when the failure is recorded is most of it,
// however the threads are scheduled.
TEST(ParallelFor, CarriesTheFailureToTheCallerAndStopsHandingOutWork) {
  std::atomic<std::size_t> started{0};
  std::atomic<bool> thrown{false};
  constexpr std::size_t kCount = 100000;
  try {
    parallel_for(kCount, 4, [&](std::size_t i) {
      ++started;
      if (i == 10) {
        thrown = true;
        throw std::runtime_error("index 10 failed");
      }
      if (i > 10) {
        while (!thrown) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    });
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "index 10 failed");
  }
  EXPECT_LT(started.load(), kCount);
}

TEST(ThreadCount, TakesWhatIsAskedElseTheProcessors) {
  EXPECT_EQ(thread_count(3), 3);
  const unsigned processors = std::thread::hardware_concurrency();
  EXPECT_EQ(thread_count(0), processors == 0 ? 1 : int(processors));
  EXPECT_GE(thread_count(-1), 1);
}

}  // namespace
}  // namespace qorn::support
