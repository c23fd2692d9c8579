// Loading the tax office's register of a million taxpayers (Latin-1, as
// published) into the register copy, the way "balemo load-taxpayers" does,
// on the engine named by BALEMO_TEST_BACKEND (sqlite, the default, or
// postgresql with BALEMO_TEST_PG_HOST/PORT).
// The target is 30 s for a million lines on either engine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/setup/taxpayers.h"
#include "platform/db/connection.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"

using namespace balemo;
namespace fs = std::filesystem;

namespace {

constexpr int kLines = 1000000;

// A file shaped like the published one: number, name, trade name and the
// columns the register does not keep, names with Latin-1 accents.
std::string RegisterFile() {
  const fs::path file = fs::temp_directory_path() / "balemo-bench-taxpayers.txt";
  if (fs::exists(file)) return file.string();
  const fs::path tmp = file.string() + ".building" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary);
    for (int i = 0; i < kLines; ++i) {
      const std::string number = std::to_string(i % 3 ? 100000000 + i : 10000000000LL + i);
      out << number << "|COMERCIAL PE\xD1"
          << "A Y ASOCIADOS N\xDAMERO " << i << ", S.R.L.|LA PE\xD1"
          << "A " << i << "|SERVICIOS DE COMERCIO AL POR MAYOR| | | | |15/03/2004|ACTIVO|NORMAL\r\n";
    }
  }
  fs::rename(tmp, file);
  return file.string();
}

void BM_LoadTaxpayers(benchmark::State& st) {
  const std::string file = RegisterFile();
  testkit::TestDatabase reg("dgii");
  int64_t rows = 0;
  for (auto _ : st) {
    std::ifstream in(file, std::ios::binary);
    rows = app::LoadTaxpayers(reg.conn(), in).taxpayers;
  }
  st.counters["rows"] = static_cast<double>(rows);
  st.counters["target_s"] = 30;
}

BENCHMARK(BM_LoadTaxpayers)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BALEMO_BENCHMARK_MAIN();
