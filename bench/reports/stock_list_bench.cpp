// The printed stock and price list of 50,000 stock rows (5,000 articles in
// 10 warehouses, about 1,000 pages with the line bands), on the engine named
// by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql with
// BALEMO_TEST_PG_HOST/PORT): "Imprimir" from the query to the PDF and its
// audit row, as pages per second (target: 300 or more).
#include <benchmark/benchmark.h>

#include "reports/stock/ureporteexistenciayprecio.h"
#include "stock_bench_fixture.h"
#include "testkit/benchmain.h"
#include "testkit/uidriver.h"

namespace reports = balemo::reports;

namespace {

using balemo::benchstock::Fixture;
using balemo::benchstock::kArticles;
using balemo::benchstock::kWarehouses;
using balemo::benchstock::Pages;

// "Imprimir" with every warehouse of the user and the line bands.
void BM_StockPriceListPdf(benchmark::State& state) {
  static Fixture f;
  balemo::testkit::UiDriver d;
  auto& form = d.Open<reports::Tfreporteexistenciayprecio>();
  int pages = 0;
  for (auto _ : state) {
    d.Click(form.UniButton1);
    state.PauseTiming();
    const std::string url = f.m->gsReportname;
    pages = Pages(d.CachePath() + url.substr(url.find_last_of('/') + 1));
    state.ResumeTiming();
  }
  if (form.qryinventario.RecordCount() != kArticles * kWarehouses)
    state.SkipWithError(("printed " + std::to_string(form.qryinventario.RecordCount()) + " rows").c_str());
  state.counters["rows"] = form.qryinventario.RecordCount();
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] =
      benchmark::Counter(pages * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_StockPriceListPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BALEMO_BENCHMARK_MAIN();
