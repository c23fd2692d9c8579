// The receivables closing of a division of 100,000 invoice instalments
// (25,000 invoices of 4 instalments) with 50,000 posted receipt lines dated
// after the closing date, on the engine named by BALEMO_TEST_BACKEND
// (sqlite, the default, or postgresql with BALEMO_TEST_PG_HOST/PORT):
// balances as of the date and the snapshot rows written (target: under 3 s
// on SQLite, 5 s on PostgreSQL). The snapshot is removed, untimed, between
// runs.
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "receivables/ledger/receivablesclosing.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/saleskit.h"
#include "testkit/signedin.h"

using balemo::DateTime;
using balemo::core::TUniMainModule;
namespace db = balemo::db;
namespace rcv = balemo::receivables;
namespace sales = balemo::testkit::sales;

namespace {

constexpr int kInvoices = 25000, kItems = 4, kReceipts = 50000;

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  DateTime cierre;

  Fixture() {
    db::Connection& c = db.conn();
    sales::WriteSalesSetup(c);
    const DateTime hoy = DateTime::Now().DatePart();
    cierre = hoy.AddDays(-30);
    c.StartTransaction();
    db::Query q(&c);
    q.SQL.SetText(R"sql(insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item,
 pag_codigo, clt_codigo, cob_codigo, ven_codigo, cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_monto_pagado,
 cxc_balance, cxc_estado, cxc_concepto)
values ('01', '01', :tdo, :cxc, :item, :pag, 'CL1', 'C01', 'V01', :fecha, :vence, 100, :pagado, :balance, 'A',
 'Venta a plazos'))sql");
    const auto row = [&](const char* tdo, int cxc, int item, const char* pag, const DateTime& fecha,
                         double balance) {
      q.ParamByName("tdo").SetAsString(tdo);
      q.ParamByName("cxc").SetAsInteger(cxc);
      q.ParamByName("item").SetAsInteger(item);
      if (pag)
        q.ParamByName("pag").SetAsString(pag);
      else
        q.ParamByName("pag").Clear();
      q.ParamByName("fecha").SetAsDateTime(fecha);
      q.ParamByName("vence").SetAsDateTime(fecha.AddDays(30 * item));
      q.ParamByName("pagado").SetAsFloat(100 - balance);
      q.ParamByName("balance").SetAsFloat(balance);
      q.ExecSQL();
    };
    const char* pags[] = {"01", "02", "03", "04"};
    // Every other instalment paid off since the closing date.
    for (int f = 0; f < kInvoices; ++f)
      for (int item = 1; item <= kItems; ++item)
        row("FT", f, item, pags[item - 1], hoy.AddDays(-90 - f % 60), item % 2 ? 0 : 100);
    db::Query line(&c);
    line.SQL.SetText(R"sql(insert into transacciones_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,
 dcc_item, tdo_codigo_referencia, cxc_codigo_referencia, pag_codigo_referencia, dcc_monto, dcc_descuento, dcc_estado)
values ('01', '01', 'RI', :ri, 1, 'FT', :cxc, :pag, :monto, :descuento, 'A'))sql");
    for (int r = 0; r < kReceipts; ++r) {
      // Receipt r paid instalment r % 4 + 1 of invoice r / 2 after the date.
      row("RI", r, 1, nullptr, cierre.AddDays(1 + r % 25), 0);
      line.ParamByName("ri").SetAsInteger(r);
      line.ParamByName("cxc").SetAsInteger(r / 2);
      line.ParamByName("pag").SetAsString(pags[(r % 2) * 2]);
      line.ParamByName("monto").SetAsFloat(95);
      line.ParamByName("descuento").SetAsFloat(5);
      line.ExecSQL();
    }
    c.Commit();
    c.ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_Closing(benchmark::State& state) {
  Fixture& f = Shared();
  rcv::ReceivablesClosingOutcome o;
  for (auto _ : state) {
    state.PauseTiming();
    f.db.conn().ExecScript("delete from transacciones_cxc_historico; delete from proceso_ejecutado");
    state.ResumeTiming();
    o = rcv::CloseReceivables(*f.m, "01", f.cierre);
    if (!o.done) state.SkipWithError("the closing did not finish");
  }
  state.counters["examined"] = o.examined;
  state.counters["kept"] = o.rows;
}

}  // namespace

BENCHMARK(BM_Closing)->Unit(benchmark::kMillisecond)->Iterations(3);
BALEMO_BENCHMARK_MAIN();
