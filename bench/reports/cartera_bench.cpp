// The portfolio statistic's work table from 100,000 open balances, on the
// engine named by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql
// with BALEMO_TEST_PG_HOST/PORT). Instalments of two customers at two
// locations of company 01 and one of company 02, dated over 2023 and 2024
// and due from years ago to years ahead.
//   BM_Build: the first run of an opening: the drop and rebuild of the work
//   table from the portfolio view in one transaction, its indexes, then the
//   read step and the six grids grouped by the database. Target: under 2 s.
//   BM_Refresh: a later run, which only reads the table again.
// Items are the work table's rows; peak_MB is the process's peak resident
// memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "core/uunimainmodule.h"
#include "receivables/reports/uestadisticadecartera.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/historykit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

using balemo::core::TUniMainModule;
namespace history = balemo::testkit::history;

namespace {

constexpr long long kRows = 100000;

// Instalments 2..kRows, copied from the first with their own number,
// customer, location, date and due date.
const char* kMoreBalances = R"sql(with recursive seq(n) as (select 2 union all select n + 1 from seq where n < 100000)
insert into transacciones_cxc
  (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, clt_codigo, cob_codigo, cxc_fecha,
   cxc_fecha_vence, cxc_monto_original, cxc_balance, cxc_estado)
select case when n % 5 = 0 then '02' else '01' end,
       case when n % 5 = 0 then '04' when n % 2 = 0 then '01' else '02' end,
       s.tdo_codigo, n, 1,
       case when n % 3 = 0 then 'CL2' else 'CL1' end,
       case when n % 7 = 0 then 'C02' else 'C01' end,
       c.fecha, v.fecha, s.cxc_monto_original, s.cxc_balance + n % 100, s.cxc_estado
  from seq
       inner join transacciones_cxc s on s.cxc_codigo = 1
       inner join calendario c on c.ano = 2023 + n % 2 and c.mes = 1 + n % 12 and c.dia = 1 + n % 28
       inner join calendario v on v.ano = 2020 + n % 20 and v.mes = 1 + n % 12 and v.dia = 1 + n % 28
)sql";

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
  balemo::receivables::Tfestadisticadecartera* f = nullptr;

  Fixture() {
    auto& c = db.conn();
    history::WriteTwoCompanies(c);
    c.StartTransaction();
    history::WriteOpenItem(c, {.numero = 1, .fecha = "2023-01-01", .original = 500, .balance = 400});
    c.ExecScript(kMoreBalances);
    c.Commit();
    c.ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
    m->gsFormat = "#,0.00";
    m->gsciasusr = "('01','02')";
    f = &d.Open<balemo::receivables::Tfestadisticadecartera>();
  }

  // One run; every grid must show rows.
  void Run(benchmark::State& state) {
    d.Click(f->UniButton1);
    for (const auto& desc : f->Grids())
      if (f->Grid(desc.name).RowCount() < 2) state.SkipWithError((std::string("no rows in ") + desc.name).c_str());
  }
};

void BM_Build(benchmark::State& state) {
  Fixture x;
  for (auto _ : state) {
    x.f->MarkRebuild();
    x.Run(state);
  }
  const std::string n = balemo::testkit::Scalar(x.db.conn(), "select count(*) from " + x.f->aTable());
  if (std::stoll(n) != kRows) state.SkipWithError(("work table rows " + n).c_str());
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["peak_MB"] = PeakMb();
}

void BM_Refresh(benchmark::State& state) {
  Fixture x;
  x.Run(state);  // builds the table
  for (auto _ : state) {
    if (x.f->aSubirDatos()) state.SkipWithError("rebuilt");
    x.Run(state);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["peak_MB"] = PeakMb();
}

}  // namespace

BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond)->Iterations(5);
BALEMO_BENCHMARK_MAIN();
