#include "support/memory.h"

#include <malloc.h>

namespace qorn::support {

bool keep_freed_memory() {
  // Setting the mapping threshold also stops glibc from moving it (and the
  // trim threshold with it) as blocks are freed.
  const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlockBytes)) == 1;
  const bool trimmed = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeBytes)) == 1;
  return mapped && trimmed;
}

}  // namespace qorn::support
