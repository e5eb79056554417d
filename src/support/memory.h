// How the process's allocator gives freed memory back to the system.
#pragma once

#include <cstddef>

namespace qorn::support {

// Blocks up to this size come from the allocator's heap, not a mapping of
// their own (bytes; glibc's default starts at 128 KiB).
inline constexpr std::size_t kLargestHeapBlockBytes = std::size_t(32) << 20;

// Free memory at the top of a heap up to this size stays in the process
// (bytes; glibc's default is 128 KiB, twice the mapping threshold once that
// has moved).
inline constexpr std::size_t kKeptFreeBytes = std::size_t(128) << 20;

// Keeps the memory a computation frees for the next one instead of handing
// it back to the system at once.  A command that runs structure after
// structure (qorn-crystal --out) otherwise gets every matrix of every
// molecule as fresh pages, which the kernel maps and zero-fills on first
// touch: a tenth of the run in page faults on a folder of crystals.  The
// cost is up to kKeptFreeBytes of freed memory per heap still counted as
// the process's.  Returns false when the allocator refuses a setting.  Call
// at the start of a program, before any thread starts.
bool keep_freed_memory();

}  // namespace qorn::support
