// The sales by line comparative over a 1,000,000-line work table, on the
// engine named by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql
// with BALEMO_TEST_PG_HOST/PORT). Sales lines over 2023 and 2024 (two
// branches, two salespeople, two lines and sub-lines), run for 2024 with
// "Año anterior", so both years land in the table.
//   BM_Refresh: a run once the table is built (no rebuild): the read step
//   and the four grids grouped by the database, each with six figures per
//   month. Target: under 1 s on SQLite.
//   BM_Build: the rebuild of the work table from the fact view (drop and
//   create in one transaction), then the same read.
// Items are the work table's rows; peak_MB is the process's peak resident
// memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "reports/statistics/ucomparativoventasporlineas.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/historykit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

using balemo::core::TUniMainModule;
namespace history = balemo::testkit::history;

namespace {

constexpr int kDays = 730;      // one invoice a day, 2023 and 2024
constexpr int kLines = 1370;    // lines per invoice: 1,000,100 in all
constexpr long long kRows = static_cast<long long>(kDays) * kLines;

// Lines 2..kLines of every invoice, copied from its first line.
const char* kMoreLines = R"sql(with recursive seq(n) as (select 2 union all select n + 1 from seq where n < 1370)
insert into facturas_detalle
  (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, dfa_estado, dfa_fecha, alm_codigo, tpi_codigo,
   art_codigo, unm_codigo, dfa_cantidad, dfa_precio, dfa_precio_itbis, dfa_neto, dfa_costo_unitario,
   dfa_costo_total, dfa_despacho_conduce)
select s.cia_codigo, s.loc_codigo, s.tdo_codigo, s.fac_codigo, n, s.dfa_estado, s.dfa_fecha, s.alm_codigo,
       s.tpi_codigo, case when n % 2 = 0 then 'A1' else 'A2' end, s.unm_codigo, s.dfa_cantidad, s.dfa_precio,
       s.dfa_precio_itbis, s.dfa_neto, s.dfa_costo_unitario, s.dfa_costo_total, s.dfa_despacho_conduce
  from seq, facturas_detalle s
 where s.dfa_item = 1)sql";

double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  balemo::testkit::UiDriver d;
  balemo::reports::Tfcomparativoventasporlineas* f = nullptr;

  Fixture() {
    auto& c = db.conn();
    history::WriteTwoCompanies(c);
    c.StartTransaction();
    const balemo::DateTime first = balemo::DateTime::FromYMD(2023, 1, 1);
    for (int day = 0; day < kDays; ++day) {
      history::WriteSale(c, {.loc = day % 2 ? "01" : "02",
                             .numero = day + 1,
                             .fecha = first.AddDays(day).ToIsoDate(),
                             .ven = day % 3 ? "V01" : "V02",
                             .lines = {{.art = "A1", .cantidad = 2, .neto = 100}}});
    }
    c.ExecScript(kMoreLines);
    c.Commit();
    c.ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
    m->gsFormat = "#,0.00";
    m->gsciasusr = "('01','02')";
    f = &d.Open<balemo::reports::Tfcomparativoventasporlineas>();
    d.Type(f->dtpinicio, "01/01/2024");
    d.Type(f->dtpfin, "31/12/2024");
    d.Check(f->cbanoanterior, true);
  }

  // One run; every grid must show both lines' or branches' rows.
  void Run(benchmark::State& state) {
    d.Click(f->UniButton1);
    for (const char* g : {"ptLIN", "ptLOC", "ptVEN", "ptsbl"})
      if (f->Grid(g).RowCount() < 3) state.SkipWithError((std::string("no rows in ") + g).c_str());
  }
};

void BM_Refresh(benchmark::State& state) {
  Fixture x;
  x.Run(state);  // builds the table
  const std::string n = balemo::testkit::Scalar(x.db.conn(), "select count(*) from " + x.f->aTable());
  if (std::stoll(n) != kRows) state.SkipWithError(("work table rows " + n).c_str());
  for (auto _ : state) {
    if (x.f->aSubirDatos()) state.SkipWithError("rebuilt");
    x.Run(state);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["peak_MB"] = PeakMb();
}

void BM_Build(benchmark::State& state) {
  Fixture x;
  for (auto _ : state) {
    x.f->MarkRebuild();
    x.Run(state);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["peak_MB"] = PeakMb();
}

}  // namespace

BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->Iterations(1);
BALEMO_BENCHMARK_MAIN();
