// The allocator's handling of freed memory (support::keep_freed_memory):
// a block of a few MiB comes from the heap and stays in the process when
// freed, where glibc's defaults map it on its own and unmap it on free.
// Each case runs in a fresh process (a death test re-executing the
// program), since the setting holds for the whole process.  Under
// AddressSanitizer, whose allocator replaces glibc's, they are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "support/memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define QORN_TEST_OTHER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QORN_TEST_OTHER_ALLOCATOR 1
#endif
#endif

namespace qorn::support {
namespace {

#ifdef QORN_TEST_OTHER_ALLOCATOR
constexpr bool kGlibcAllocator = false;
#else
constexpr bool kGlibcAllocator = true;
#endif

constexpr std::size_t kBlockBytes = std::size_t(8) << 20;  // a large matrix's worth

// Exit status of a process that allocates, fills and frees one block:
// +1 when the block had a mapping of its own, +2 when its memory was still
// the process's after the free.
int allocate_and_free_a_block() {
  const struct mallinfo2 before = mallinfo2();
  char* block = static_cast<char*>(std::malloc(kBlockBytes));
  if (block == nullptr) return 100;
  std::memset(block, 1, kBlockBytes);
  asm volatile("" : : "r"(block) : "memory");  // the block is used: no elision of malloc and free
  const struct mallinfo2 held = mallinfo2();
  std::free(block);
  const struct mallinfo2 after = mallinfo2();
  const bool own_mapping = held.hblkhd >= before.hblkhd + kBlockBytes;
  const bool kept = after.arena >= before.arena + kBlockBytes && after.fordblks >= kBlockBytes;
  return (own_mapping ? 1 : 0) + (kept ? 2 : 0);
}

class KeepFreedMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kGlibcAllocator) GTEST_SKIP() << "AddressSanitizer's allocator, not glibc's, serves malloc here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(KeepFreedMemory, WithoutItALargeBlockIsMappedOnItsOwnAndReturnedOnFree) {
  EXPECT_EXIT(std::exit(allocate_and_free_a_block()), ::testing::ExitedWithCode(1), "");
}

TEST_F(KeepFreedMemory, WithItALargeBlockComesFromTheHeapAndStaysWhenFreed) {
  EXPECT_EXIT(
      {
        if (!keep_freed_memory()) std::exit(101);
        std::exit(allocate_and_free_a_block());
      },
      ::testing::ExitedWithCode(2), "");
}

TEST_F(KeepFreedMemory, BlocksAboveTheLargestHeapBlockStillHaveTheirOwnMapping) {
  EXPECT_EXIT(
      {
        keep_freed_memory();
        const struct mallinfo2 before = mallinfo2();
        void* block = std::malloc(kLargestHeapBlockBytes + kBlockBytes);
        asm volatile("" : : "r"(block) : "memory");
        const bool own_mapping = mallinfo2().hblkhd > before.hblkhd;
        std::free(block);
        std::exit(own_mapping ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qorn::support
