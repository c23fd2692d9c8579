#pragma once

namespace balemo {

// Keeps freed memory of large result sets in the heap for the next query
// instead of handing it back to the system and faulting it in again.
// Called once at process start.
void TuneAllocator();

}  // namespace balemo
