#pragma once
// A session's memory, as the list benchmarks weigh it: the heap in use (kB)
// without what SQLite caches of the database file, after freed blocks are
// handed back.
#include <malloc.h>
#include <sqlite3.h>

#include <cstddef>

namespace balemo::testkit {

inline double HeapKb() {
  malloc_trim(0);
  return static_cast<double>(mallinfo2().uordblks - static_cast<std::size_t>(sqlite3_memory_used())) / 1024.0;
}

}  // namespace balemo::testkit
