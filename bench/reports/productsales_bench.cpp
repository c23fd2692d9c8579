// The best-selling products and the products without sales over 1,000,000
// invoice lines (10,000 invoices of 100 lines over 2026, in two locations)
// and 20,000 articles stocked in 10 warehouses (200,000 stock rows), on the
// engine named by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql
// with BALEMO_TEST_PG_HOST/PORT). Both run over the whole year.
//   BM_BestSellers: the refresh: the top 10 with their stock and cost, then
//   the breakdown of the first by warehouse. Target: under 1 s on SQLite.
//   BM_Breakdown: a click on another article of the list, by warehouse.
//   BM_Unsold: the first 1,000 articles with stock and no sales, with what
//   was bought of them (50,000 purchase lines). Target: under 2 s on SQLite.
// The fixture is written set-based, a few statements for the million rows.
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "reports/statistics/uconsultaestadisticalentomovimiento.h"
#include "reports/statistics/uconsultaestadisticasdeinventario.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/historykit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

using balemo::core::TUniMainModule;
namespace db = balemo::db;
namespace history = balemo::testkit::history;
namespace reports = balemo::reports;

namespace {

constexpr int kInvoices = 10000;

// Articles P100000..P119999 and their stock in warehouses 11..20. The
// invoices' lines sell only the first 15,000, the low codes most: each
// invoice draws from the first 1,000 to 15,000.
const char* kMasters = R"sql(
with recursive w(n) as (select 11 union all select n + 1 from w where n < 20)
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion)
select '01', cast(n as varchar(10)), 'Almacén ' || cast(n as varchar(10)) from w;
with recursive a(n) as (select 0 union all select n + 1 from a where n < 19999)
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo, lin_codigo,
                       sbl_codigo, art_porciento_itbis)
select '01', '01', 'P' || cast(100000 + n as varchar(10)), 'Producto ' || cast(n as varchar(10)),
       'R' || cast(n as varchar(10)), 'UND', case when n % 2 = 0 then 'EL' else 'MU' end,
       case when n % 2 = 0 then 'NEV' else 'SAL' end, 18
  from a;
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio,
                               ara_ultimo_costo)
select '01', alm.alm_codigo, '01', art.art_codigo,
       (cast(substr(art.art_codigo, 2) as integer) + cast(alm.alm_codigo as integer)) % 7,
       100, 90
  from articulos art, almacenes alm
 where art.cia_codigo = '01' and alm.cia_codigo = '01' and art.art_codigo like 'P%' and alm.alm_codigo <> '01';
)sql";

const char* kLines = R"sql(
with recursive i(n) as (select 1 union all select n + 1 from i where n < 100)
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, dfa_estado, alm_codigo,
                              tpi_codigo, art_codigo, unm_codigo, dfa_cantidad, dfa_precio, dfa_neto)
select f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo, i.n, 'P',
       cast(11 + (f.fac_codigo + i.n) % 10 as varchar(10)), '01',
       'P' || cast(100000 + (f.fac_codigo * 37 + i.n * 101) % (1000 + f.fac_codigo % 14001) as varchar(10)),
       'UND', 1 + i.n % 4, 10, 10
  from facturas f, i
 where f.tdo_codigo = 'FT';
)sql";

const char* kPurchases = R"sql(
with recursive i(n) as (select 1 union all select n + 1 from i where n < 50)
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
                                       tpi_codigo, art_codigo, dti_cantidad)
select t.cia_codigo, t.loc_codigo, t.tdo_codigo, t.tri_codigo, i.n, t.alm_codigo, '01',
       'P' || cast(100000 + (t.tri_codigo * 53 + i.n * 397) % 20000 as varchar(10)), 5
  from transacciones_inv t, i
 where t.tdo_codigo = 'CO';
)sql";

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  balemo::testkit::UiDriver d;

  Fixture() {
    db::Connection& c = db.conn();
    history::WriteTwoCompanies(c);
    c.StartTransaction();
    c.ExecScript(kMasters);
    c.ExecScript("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo)"
                 " values ('01', 'CO', 'Compra', 'CO')");
    const balemo::DateTime first = balemo::DateTime::FromYMD(2026, 1, 1);
    db::Query q(&c);
    q.SQL.SetText(R"sql(insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha,
 clt_codigo) values ('01', :loc, 'FT', :fac, 'A', :fecha, 'CL1'))sql");
    for (int i = 1; i <= kInvoices; ++i) {
      q.ParamByName("loc").SetAsString(i % 2 ? "01" : "02");
      q.ParamByName("fac").SetAsInteger(i);
      q.ParamByName("fecha").SetAsDateTime(first.AddDays(i % 365));
      q.ExecSQL();
    }
    q.SQL.SetText(R"sql(insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha,
 alm_codigo, tri_estado) values ('01', '01', 'CO', :tri, :fecha, :alm, 'A'))sql");
    for (int i = 1; i <= 1000; ++i) {
      q.ParamByName("tri").SetAsInteger(i);
      q.ParamByName("fecha").SetAsDateTime(first.AddDays(i % 365));
      q.ParamByName("alm").SetAsString(std::to_string(11 + i % 10));
      q.ExecSQL();
    }
    c.ExecScript(kLines);
    c.ExecScript(kPurchases);
    c.Commit();
    // A year of lines stands in a server's tables as autovacuum leaves them:
    // their pages marked visible to all, which lets an index answer alone.
    c.ExecScript(balemo::testkit::OnPostgres() ? "vacuum analyze" : "analyze");
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
    m->gsFormat = "#,0.00";
    m->gsFormatCosto = "#,0.00";
    m->gsciasusr = "('01','02')";
  }

  template <class F>
  void Year(F& f) {
    d.Type(f.dtpfecha, "01/01/2026");
    d.Type(f.dtpfechafin, "31/12/2026");
    d.Click(f.btnmas);
    d.ChooseKey(f.dblcompania, "");
    d.Click(f.UniButton7);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_BestSellers(benchmark::State& state) {
  Fixture& x = Shared();
  auto& f = x.d.Open<reports::Tfconsultaestadisticasdeinventario>().fframeestadisticasinventario1;
  x.Year(f);
  x.d.Choose(f.rgGrupo, reports::Tfframeestadisticasinventario::Almacen);
  for (auto _ : state) x.d.Click(f.btnrefresh);
  if (f.qryinventario.RecordCount() != 10 || f.qrydetalle.RecordCount() != 10)
    state.SkipWithError(("listed " + std::to_string(f.qryinventario.RecordCount()) + ", broken down into " +
                         std::to_string(f.qrydetalle.RecordCount()))
                            .c_str());
  state.counters["sold_first"] = f.qryinventario.FieldByName("dfa_cantidad").AsFloat();
}

void BM_Breakdown(benchmark::State& state) {
  Fixture& x = Shared();
  auto& f = x.d.Open<reports::Tfconsultaestadisticasdeinventario>().fframeestadisticasinventario1;
  x.Year(f);
  x.d.Choose(f.rgGrupo, reports::Tfframeestadisticasinventario::Almacen);
  x.d.Click(f.btnrefresh);
  int row = 0;
  for (auto _ : state) {
    row = (row + 1) % 10;
    x.d.ChooseRow(f.UniDBGrid1, row);
    x.d.Click(f.UniDBGrid1);
  }
  if (f.qrydetalle.RecordCount() != 10) state.SkipWithError("no breakdown");
}

void BM_Unsold(benchmark::State& state) {
  Fixture& x = Shared();
  auto& f = x.d.Open<reports::Tfconsultaestadisticalentomovimiento>().fframeproductossinmovimientos1;
  x.Year(f);
  x.d.Type(f.edittop, "1000");
  for (auto _ : state) x.d.Click(f.btnrefresh);
  if (f.qryinventario.RecordCount() != 1000)
    state.SkipWithError(("listed " + std::to_string(f.qryinventario.RecordCount())).c_str());
  double bought = 0;
  for (f.qryinventario.First(); !f.qryinventario.Eof(); f.qryinventario.Next())
    bought += f.qryinventario.FieldByName("art_compradas").AsFloat();
  state.counters["bought"] = bought;
}

}  // namespace

BENCHMARK(BM_BestSellers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Breakdown)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Unsold)->Unit(benchmark::kMillisecond)->Iterations(3);
BALEMO_BENCHMARK_MAIN();
