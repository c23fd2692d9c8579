#pragma once

namespace balemo {

// Keeps freed memory of large result sets in glibc's heap for the next
// query instead of handing it back to the system and faulting it in again.
// Called once at process start by the benchmarks, which allocate through
// glibc; the server links tcmalloc, whose caches keep freed memory anyway.
void TuneAllocator();

}  // namespace balemo
