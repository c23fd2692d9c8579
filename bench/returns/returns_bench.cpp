// Sales returns and invoice reversal, in-process, on the engine named by
// BALEMO_TEST_BACKEND (sqlite, the default, or postgresql with
// BALEMO_TEST_PG_HOST/PORT): posting a 200-line return against an invoice
// of 24 instalments (stock back, invoice lines, the credit from the last
// instalment, the return document, audit row, commit), and reversing a
// posted 200-line invoice with 24 instalments (claim, collection check,
// receivables undone, stock back, deletes, audit row, commit). Targets: under 40 ms on SQLite, 300 ms on
// PostgreSQL.
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "sales/invoicereversal.h"
#include "sales/returnposting.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/signedin.h"

using balemo::core::TUniMainModule;
namespace kit = balemo::testkit::sales;
namespace sales = balemo::sales;

namespace {

constexpr int kLines = 200;
constexpr int kInstalments = 24;

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  long long next = 0;

  Fixture() {
    kit::WriteSalesSetup(db.conn());
    kit::WriteReturnTypes(db.conn());
    db.conn().StartTransaction();
    for (int i = 0; i < kLines; ++i) {
      kit::WriteArticle(db.conn(), {.art = "A" + std::to_string(i)});
      kit::WriteStock(db.conn(), "01", "01", "A" + std::to_string(i), 1000000, 9);
    }
    db.conn().Commit();
    db.conn().ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }

  kit::Invoice Invoice(const std::string& estado) {
    kit::Invoice f;
    f.key.fac = ++next;
    f.estado = estado;
    for (int i = 0; i < kLines; ++i)
      f.lines.push_back({.art = "A" + std::to_string(i), .cantidad = 10, .precio = 100, .costoUnitario = 9});
    return f;
  }

  // A posted invoice as its posting leaves it: the stock exit recorded as an
  // inventory document of 200 lines, and 24 open instalments.
  long long PostedInvoice() {
    db.conn().StartTransaction();
    const auto f = Invoice("A");
    kit::WriteInvoice(db.conn(), f);
    const std::string key = "'01', '01', 'FT', " + std::to_string(f.key.fac);
    std::string sql =
        "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, "
        "alm_codigo, tri_estado) values (" +
        key + ", '2026-03-02', '01', 'A');";
    for (int i = 0; i < kLines; ++i)
      sql +=
          "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
          "alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_estado) values (" +
          key + ", " + std::to_string(i + 1) + ", '01', '01', 'A" + std::to_string(i) + "', 'UND', 10, 'A');";
    db.conn().ExecScript(sql);
    for (int i = 1; i <= kInstalments; ++i)
      kit::WriteInstalment(db.conn(), {.fac = f.key.fac, .item = i, .original = 1000, .balance = 1000});
    db.conn().Commit();
    return f.key.fac;
  }

  // A posted invoice with its 24 open instalments and a pending return of
  // one unit of each of its lines.
  long long PendingReturn() {
    db.conn().StartTransaction();
    const auto f = Invoice("A");
    kit::WriteInvoice(db.conn(), f);
    for (int i = 1; i <= kInstalments; ++i) {
      char pag[4];
      std::snprintf(pag, sizeof pag, "%02d", i);
      kit::WriteInstalment(db.conn(),
                           {.fac = f.key.fac, .item = i, .pag = pag, .original = 1000, .balance = 1000});
    }
    kit::SalesReturn r;
    r.key.dev = f.key.fac;
    r.facReferencia = f.key.fac;
    for (int i = 0; i < kLines; ++i)
      r.lines.push_back({.art = "A" + std::to_string(i), .cantidad = 1, .precio = 100, .costoUnitario = 9});
    kit::WriteReturn(db.conn(), r);
    db.conn().Commit();
    return f.key.fac;
  }
};

void BM_PostReturn(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    const long long dev = f.PendingReturn();
    state.ResumeTiming();
    const auto o = sales::PostReturn(*f.m, {"01", "01", "DV", dev});
    if (!o.done) state.SkipWithError(o.messages.back().c_str());
  }
}

void BM_ReverseInvoice(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    const long long fac = f.PostedInvoice();
    state.ResumeTiming();
    const auto o = sales::ReverseInvoice(*f.m, {"01", "01", "FT", fac}, "");
    if (!o.done) state.SkipWithError(o.messages.back().c_str());
  }
}

}  // namespace

BENCHMARK(BM_PostReturn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReverseInvoice)->Unit(benchmark::kMillisecond);
BALEMO_BENCHMARK_MAIN();
