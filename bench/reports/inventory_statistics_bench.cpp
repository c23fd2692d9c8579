// "Estadísticas" > "Inventario" over 100,000 stocked articles (one stock row
// each, in 20 lines of 5 sub-lines and 10 brands), on the engine named by
// BALEMO_TEST_BACKEND (sqlite, the default, or postgresql with
// BALEMO_TEST_PG_HOST/PORT): "Buscar" with every company of the user, from
// the click to the answer the browser receives, each search in another
// order than the last.
//   BM_AllCompanies: grouped over all companies, by description.
//   BM_PerWarehouse: grouped per warehouse, by code.
// Target: under 1 s on each engine. The fixture is written set-based.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "reports/statistics/uestadisticasdeinventario.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

using balemo::core::TUniMainModule;
namespace db = balemo::db;
namespace reports = balemo::reports;

namespace {

constexpr int kArticles = 100000;

const char* kMasters = R"sql(
with recursive l(n) as (select 0 union all select n + 1 from l where n < 19)
insert into lineas (cia_codigo, lin_codigo, lin_descripcion)
select '01', 'L' || cast(n as varchar(10)), 'Línea ' || cast(n as varchar(10)) from l;
with recursive l(n) as (select 0 union all select n + 1 from l where n < 99)
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion)
select '01', 'L' || cast(n / 5 as varchar(10)), 'S' || cast(n % 5 as varchar(10)),
       'Sublínea ' || cast(n as varchar(10)) from l;
with recursive b(n) as (select 0 union all select n + 1 from b where n < 9)
insert into marcas (cia_codigo, mar_codigo, mar_descripcion)
select '01', 'M' || cast(n as varchar(10)), 'Marca ' || cast(n as varchar(10)) from b;
with recursive a(n) as (select 0 union all select n + 1 from a where n < 99999)
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo,
                       sbl_codigo, mar_codigo, art_precio, art_porciento_itbis)
select '01', '01', 'A' || cast(100000 + n as varchar(10)), 'Artículo de prueba ' || cast(n * 7919 % 100000 as varchar(10)),
       'REF-' || cast(n as varchar(10)), 'L' || cast(n % 20 as varchar(10)), 'S' || cast(n / 20 % 5 as varchar(10)),
       'M' || cast(n % 10 as varchar(10)), 10 + n % 990, 18
  from a;
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio,
                               ara_ultimo_costo)
select '01', '01', '01', art.art_codigo, 1 + cast(substr(art.art_codigo, 2) as integer) % 50, 5, 6
  from articulos art
 where art.cia_codigo = '01' and art.art_codigo like 'A1%';
)sql";

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  balemo::testkit::UiDriver d;

  Fixture() {
    db::Connection& c = db.conn();
    c.StartTransaction();
    c.ExecScript(kMasters);
    c.Commit();
    c.ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
    m->gsFormat = "#,0.00";
    m->gsFormatCosto = "#,0.00";
    m->gs_tipo_costo = "P";
    m->gsciasusr = "('01')";
    m->gsalmsusr = "('01')";
    const std::string stocked = balemo::testkit::Scalar(c, "select count(*) from articulos_almacen");
    if (stocked != std::to_string(kArticles)) throw std::runtime_error("stocked " + stocked);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void Search(benchmark::State& state, int grupo, int orden) {
  Fixture& x = Shared();
  auto& f = x.d.Open<reports::Tfestadisticasdeinventario>();
  x.d.ChooseKey(f.dblcompania, "");
  x.d.Choose(f.cbgrupo, grupo);
  // Each search in the other order: every row of the grid changes, as on
  // the first search, and the answer carries them all.
  size_t answer = 0;
  int search = 0;
  for (auto _ : state) {
    state.PauseTiming();
    x.d.Choose(f.cborden, search++ % 2 ? 2 : orden);
    state.ResumeTiming();
    x.d.Click(f.UniButton1);
    answer = x.d.LastUpdate().size();
  }
  if (f.qryinventario.RecordCount() != kArticles)
    state.SkipWithError(("listed " + std::to_string(f.qryinventario.RecordCount())).c_str());
  state.counters["rows"] = f.qryinventario.RecordCount();
  state.counters["answer_kb"] = static_cast<double>(answer) / 1024;
}

void BM_AllCompanies(benchmark::State& state) {
  Search(state, reports::Tfestadisticasdeinventario::Todas, 1);
}
void BM_PerWarehouse(benchmark::State& state) {
  Search(state, reports::Tfestadisticasdeinventario::Almacen, 0);
}

}  // namespace

BENCHMARK(BM_AllCompanies)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PerWarehouse)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BALEMO_BENCHMARK_MAIN();
