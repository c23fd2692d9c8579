/*
 * Sets two glibc malloc thresholds, which also stops glibc adjusting them.
 */
#include "platform/util/memory.h"

#include <malloc.h>

namespace balemo {

void TuneAllocator() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

}  // namespace balemo
