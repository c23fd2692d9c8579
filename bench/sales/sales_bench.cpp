// Posting sales invoices, in-process, on the engine named by
// BALEMO_TEST_BACKEND (sqlite, the default, or postgresql with
// BALEMO_TEST_PG_HOST/PORT).
// BM_PostInvoice200: one credit invoice of 200 lines (a tenth of them kits of
// 3 components) with 24 instalments and 2 advances: claim, stock exit and its
// inventory document, receivables, audit row and commit. Targets: under
// 40 ms on SQLite, under 300 ms on PostgreSQL.
// BM_EightSessions: 8 sessions each posting its own 20-line invoices over the
// same 40 articles; reports invoices per second. It runs on SQLite and, when
// BALEMO_TEST_PG_HOST names a server, on PostgreSQL too, and then prints the
// ratio of the two rates measured in the same run. Target: PostgreSQL at
// least SQLite's rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/uunimainmodule.h"
#include "platform/util/memory.h"
#include "sales/invoiceposting.h"
#include "testkit/dbkit.h"
#include "testkit/saleskit.h"
#include "testkit/signedin.h"

using balemo::core::TUniMainModule;
namespace kit = balemo::testkit::sales;

namespace {

constexpr int kArticles = 200;

struct Fixture {
  balemo::testkit::TestDatabase db;
  long long next = 0;

  Fixture() {
    auto& c = db.conn();
    kit::WriteSalesSetup(c);
    c.StartTransaction();
    for (int i = 0; i < kArticles; ++i) {
      const std::string art = "A" + std::to_string(i);
      kit::WriteArticle(c, {.art = art});
      kit::WriteStock(c, "01", "01", art, 1e9, 10);
    }
    for (int i = 0; i < kArticles / 10; ++i)
      kit::WriteArticle(c, {.art = "K" + std::to_string(i),
                            .controla = "N",
                            .components = {{"A" + std::to_string(i), 1},
                                           {"A" + std::to_string(i + 1), 2},
                                           {"A" + std::to_string(i + 2), 1}}});
    c.Commit();
    c.ExecScript("analyze");
  }

  // A pending invoice of `lines` lines over articles from `first` on; with
  // kits, every tenth line is one. Credit invoices get their breakdown.
  kit::InvoiceKey Pending(int lines, int first, bool kits, bool credit) {
    auto& c = db.conn();
    kit::Invoice f{.key = {.tdo = credit ? "FT" : "FS", .fac = ++next}};
    for (int i = 0; i < lines; ++i) {
      const int a = (first + i) % kArticles;
      f.lines.push_back(
          {.art = kits && i % 10 == 9 ? "K" + std::to_string(a % (kArticles / 10)) : "A" + std::to_string(a),
           .cantidad = 1,
           .precio = 100,
           .costoUnitario = 10});
    }
    c.StartTransaction();
    kit::WriteInvoice(c, f);
    if (credit) {
      kit::WriteBreakdown(c, f.key,
                          {.cxcCodigo = f.key.fac,
                           .anticipo = 500,
                           .inicial = 1500,
                           .restante = 18000,
                           .cuotas = 24,
                           .montoCuotas = 750,
                           .vencePrimeraCuota = "2026-04-02",
                           .diaPago = 2});
      kit::WriteAdvance(c, f.key, {.cxc = f.key.fac * 2, .saldo = 1000, .monto = 300});
      kit::WriteAdvance(c, f.key, {.cxc = f.key.fac * 2 + 1, .saldo = 1000, .monto = 200});
    }
    c.Commit();
    return f.key;
  }
};

void BM_PostInvoice200(benchmark::State& state) {
  Fixture f;
  auto m = balemo::testkit::SignedInModule(f.db);
  balemo::core::MainModuleScope scope(*m);
  for (auto _ : state) {
    state.PauseTiming();
    const auto k = f.Pending(200, 0, true, true);
    state.ResumeTiming();
    const auto out = balemo::sales::PostInvoice(*m, {k.cia, k.loc, k.tdo, k.fac});
    if (!out.done) state.SkipWithError(out.messages.back().c_str());
  }
}

// The best rate of each engine's run of BM_EightSessions.
std::map<std::string, double> gRates;

void BM_EightSessions(benchmark::State& state, const char* engine) {
  constexpr int kSessions = 8, kPerSession = 5;
  setenv("BALEMO_TEST_BACKEND", engine, 1);
  Fixture f;
  std::vector<std::unique_ptr<TUniMainModule>> sessions;
  for (int i = 0; i < kSessions; ++i) sessions.push_back(balemo::testkit::SignedInModule(f.db));
  long long posted = 0;
  double seconds = 0, best = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::vector<kit::InvoiceKey>> keys(kSessions);
    for (int s = 0; s < kSessions; ++s)
      for (int j = 0; j < kPerSession; ++j)
        keys[s].push_back(f.Pending(20, (s * 7 + j * 3) % 40, false, false));
    std::latch start(kSessions + 1);
    std::vector<std::thread> threads;
    std::atomic<int> failed{0};
    for (int s = 0; s < kSessions; ++s)
      threads.emplace_back([&, s] {
        balemo::core::MainModuleScope scope(*sessions[s]);
        start.arrive_and_wait();
        for (const auto& k : keys[s])
          if (!balemo::sales::PostInvoice(*sessions[s], {k.cia, k.loc, k.tdo, k.fac}).done) ++failed;
      });
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    start.arrive_and_wait();
    for (auto& t : threads) t.join();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (failed) state.SkipWithError("an invoice was refused");
    posted += kSessions * kPerSession;
    seconds += s;
    best = std::max(best, kSessions * kPerSession / s);
  }
  state.counters["invoices_per_s"] = posted / seconds;
  state.counters["best_invoices_per_s"] = best;
  gRates[engine] = best;
}

}  // namespace

BENCHMARK(BM_PostInvoice200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The heap kept as the server keeps it, as every benchmark does.
  balemo::TuneAllocator();
  benchmark::Initialize(&argc, argv);
  // BM_PostInvoice200, registered first, runs on the engine the environment names.
  std::vector<const char*> engines{"sqlite"};
  if (std::getenv("BALEMO_TEST_PG_HOST")) engines.push_back("postgresql");
  for (const char* e : engines)
    benchmark::RegisterBenchmark((std::string("BM_EightSessions/") + e).c_str(), BM_EightSessions, e)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gRates.count("sqlite") && gRates.count("postgresql"))
    std::printf("eight sessions, PostgreSQL / SQLite invoices per second: %.0f / %.0f = %.2f (target >= 1)\n",
                gRates["postgresql"], gRates["sqlite"], gRates["postgresql"] / gRates["sqlite"]);
  return 0;
}
