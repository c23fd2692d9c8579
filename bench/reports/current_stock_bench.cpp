// The current stock report over 50,000 stock rows (5,000 articles in 10
// warehouses) with its warehouse, line and sub-line groups, on the engine
// named by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql with
// BALEMO_TEST_PG_HOST/PORT): "Imprimir" (the read and its audit row) and
// "Ok" of the output box (the file and its audit row), as PDF in pages per
// second (target: 300 or more) and as XLSX (target: under 2 s).
#include <benchmark/benchmark.h>

#include "reports/stock/ureporteinventarioactual.h"
#include "stock_bench_fixture.h"
#include "testkit/benchmain.h"
#include "testkit/uidriver.h"

namespace reports = balemo::reports;

namespace {

using balemo::benchstock::Fixture;
using balemo::benchstock::kArticles;
using balemo::benchstock::kWarehouses;
using balemo::benchstock::Pages;

Fixture& Stock() {
  static Fixture f;
  f.m->gsFormatCosto = "#,0.00";
  f.m->gs_tipo_costo = "P";
  return f;
}

void Print(balemo::testkit::UiDriver& d, reports::Tfreporteinventarioactual& form, bool xlsx) {
  d.Click(form.btnimprimir);
  d.Click(xlsx ? form.framesendto.btnxls : form.framesendto.btnpdf);
  d.Click(form.framesendto.UniButton3);
}

void Check(benchmark::State& state, reports::Tfreporteinventarioactual& form) {
  if (form.qryinventario.RecordCount() != kArticles * kWarehouses)
    state.SkipWithError(("printed " + std::to_string(form.qryinventario.RecordCount()) + " rows").c_str());
  state.counters["rows"] = form.qryinventario.RecordCount();
}

void BM_CurrentStockPdf(benchmark::State& state) {
  Fixture& f = Stock();
  balemo::testkit::UiDriver d;
  auto& form = d.Open<reports::Tfreporteinventarioactual>();
  int pages = 0;
  for (auto _ : state) {
    Print(d, form, false);
    state.PauseTiming();
    const std::string url = f.m->gsReportname;
    pages = Pages(d.CachePath() + url.substr(url.find_last_of('/') + 1));
    state.ResumeTiming();
  }
  Check(state, form);
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] =
      benchmark::Counter(pages * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CurrentStockXlsx(benchmark::State& state) {
  Stock();
  balemo::testkit::UiDriver d;
  auto& form = d.Open<reports::Tfreporteinventarioactual>();
  for (auto _ : state) Print(d, form, true);
  Check(state, form);
}

}  // namespace

BENCHMARK(BM_CurrentStockPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurrentStockXlsx)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BALEMO_BENCHMARK_MAIN();
