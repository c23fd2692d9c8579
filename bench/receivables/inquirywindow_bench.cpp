// The receivables inquiry's default "Buscar" (follow-up mode, up to today)
// over 20,000 customers with three overdue instalments each, on the engine
// named by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql with
// BALEMO_TEST_PG_HOST/PORT): the search and the answer with its first
// window of rows (target: under 50 ms), the count the browser asks for
// after it, and the heap the session holds after it beyond the form's own
// (target: at most 1 MB), counted apart from what the embedded engine caches
// of the database file.
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "receivables/credit/uconsultacuentasporcobrar.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/heap.h"
#include "testkit/saleskit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

using balemo::DateTime;
using balemo::core::TUniMainModule;
namespace db = balemo::db;
namespace rcv = balemo::receivables;
namespace sales = balemo::testkit::sales;

namespace {

constexpr int kCustomers = 20000, kInstalments = 3;

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;

  Fixture() {
    db::Connection& c = db.conn();
    sales::WriteSalesSetup(c);
    const auto counting = [](int n) {
      return "with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
             std::to_string(n - 1) + ")\n";
    };
    c.StartTransaction();
    c.ExecScript(counting(kCustomers) + R"sql(
insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, clt_cedula)
select '01', 'K' || (100000 + i), 'Cliente ' || i, 'de carga', 'CED-' || (100000 + i) from n)sql");
    // Each customer's invoice in three instalments, all overdue, as the
    // collection program writes them: the original amount still owed.
    db::Query q(&c);
    const std::string per = std::to_string(kInstalments);
    q.SQL.SetText(counting(kCustomers * kInstalments) + R"sql(
insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, pag_codigo, clt_codigo,
 cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_balance, cxc_mora_pendiente, cxc_estado)
select '01', '01', 'FT', 100000 + i / )sql" +
                  per + ", 1 + i % " + per + ", '' || (1 + i % " + per + "), 'K' || (100000 + i / " + per +
                  R"sql(), :fecha, :vence, 500, 500, 0, 'A' from n)sql");
    const DateTime hoy = DateTime::Now().DatePart();
    q.ParamByName("fecha").SetAsDateTime(hoy.AddDays(-120));
    q.ParamByName("vence").SetAsDateTime(hoy.AddDays(-60));
    q.ExecSQL();
    c.Commit();
    c.ExecScript("analyze");
    m = balemo::testkit::ListingSessionModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_DefaultSearch(benchmark::State& state) {
  Fixture& f = Shared();
  balemo::testkit::UiDriver d;
  auto& form = d.Open<rcv::Tfconsultacuentasporcobrar>();
  for (auto _ : state) d.Click(form.btnbuscar);
  if (form.listaclientes.Count() != kCustomers) state.SkipWithError("not every customer is listed");
  state.counters["customers"] = form.listaclientes.Count();
  state.counters["rows_sent"] = form.gridclientes.RowsSent();
  state.counters["rows_held"] = form.qrybalancecompania.RecordCount();
  (void)f;
}

// The browser's request for the list's length once it has drawn the first
// window: the database counts every customer and sums their balances.
void BM_CountAfterSearch(benchmark::State& state) {
  Fixture& f = Shared();
  balemo::testkit::UiDriver d;
  auto& form = d.Open<rcv::Tfconsultacuentasporcobrar>();
  for (auto _ : state) {
    state.PauseTiming();
    d.Click(form.btnbuscar);
    state.ResumeTiming();
    d.ScrollTo(form.gridclientes, 0);
  }
  if (!form.listaclientes.Counted() || form.listaclientes.Count() != kCustomers)
    state.SkipWithError("the list was not counted");
  (void)f;
}

// What a session holds after the search and a scroll beyond the form it
// searched on: the list, the rows sent and the statements kept prepared.
void BM_SessionHeapAfterSearch(benchmark::State& state) {
  Fixture& f = Shared();
  double listKb = 0;
  for (auto _ : state) {
    balemo::testkit::UiDriver d;
    auto& form = d.Open<rcv::Tfconsultacuentasporcobrar>();
    const double before = balemo::testkit::HeapKb();
    d.Click(form.btnbuscar);
    d.ScrollTo(form.gridclientes, kCustomers / 2);  // the second window a scroll reads
    listKb = balemo::testkit::HeapKb() - before;
  }
  state.counters["list_kb"] = listKb;
  (void)f;
}

}  // namespace

BENCHMARK(BM_DefaultSearch)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CountAfterSearch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SessionHeapAfterSearch)->Unit(benchmark::kMillisecond)->Iterations(1);
BALEMO_BENCHMARK_MAIN();
