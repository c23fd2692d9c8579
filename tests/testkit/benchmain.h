#pragma once
// The main() of a benchmark that runs what the server runs: freed memory is
// kept for reuse as the server's allocator keeps it (TuneAllocator), so a
// posting's freed rows stay for the next instead of going back to the
// system and faulting in again. Use in place of BENCHMARK_MAIN().
#include <benchmark/benchmark.h>

#include "platform/util/memory.h"

#define BALEMO_BENCHMARK_MAIN()                                         \
  int main(int argc, char** argv) {                                     \
    balemo::TuneAllocator();                                            \
    ::benchmark::Initialize(&argc, argv);                               \
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    ::benchmark::RunSpecifiedBenchmarks();                              \
    ::benchmark::Shutdown();                                            \
    return 0;                                                           \
  }                                                                     \
  int main(int, char**)
