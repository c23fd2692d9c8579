// Approving a total physical count of a warehouse of 10,000 stocked
// articles, in-process, on the engine named by BALEMO_TEST_BACKEND (sqlite,
// the default, or postgresql with BALEMO_TEST_PG_HOST/PORT): the claim, an
// exit line and an entry line per article, the stock and cost through the
// ledger, the audit row and the commit. Items are counted articles, so
// items/s compares with the per-line rate of posting_bench's transfer exit.
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "inventory/posting/physicalcount.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"

using balemo::core::TUniMainModule;
namespace inv = balemo::inventory;

namespace {

constexpr int kArticles = 10000;

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  int next = 0;

  Fixture() {
    db.conn().ExecScript(R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida) values
 ('01', 'EF', 'Entrada por inventario fisico', 'AJ', 'E'), ('01', 'SF', 'Salida por inventario fisico', 'AJ', 'S');
update parametros_inv set par_tdo_entrada_fisico = 'EF', par_tdo_salida_fisico = 'SF' where cia_codigo = '01';
)sql");
    db.conn().StartTransaction();
    for (int i = 0; i < kArticles; ++i) {
      const std::string art = "C" + std::to_string(i);
      db.conn().ExecScript(
          "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo) values "
          "('01', "
          "'01', '" +
          art +
          "', 'Articulo', 'UND');"
          "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, "
          "ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar) values ('01', '01', '01', '" +
          art + "', 100, 9, 9, 9)");
    }
    db.conn().Commit();
    db.conn().ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }

  // A pending total count of warehouse 01 counting every article at 5.
  balemo::core::DocKey Pending() {
    const int con = ++next;
    const std::string key = "'01', '01', " + std::to_string(con);
    std::string sql =
        "insert into conteo_fisico (cia_codigo, loc_codigo, con_codigo, con_fecha, alm_codigo, con_tipo, "
        "con_sumar_existencia, con_estado) values (" +
        key + ", '2026-03-01', '01', 'G', 'N', 'P');";
    for (int i = 0; i < kArticles; ++i)
      sql +=
          "insert into conteo_fisico_detalle (cia_codigo, loc_codigo, con_codigo, dco_item, alm_codigo, "
          "tpi_codigo, art_codigo, unm_codigo, dco_toma1, dco_estado, ara_costo) values (" +
          key + ", " + std::to_string(i + 1) + ", '01', '01', 'C" + std::to_string(i) +
          "', 'UND', 5, 'P', 9);";
    db.conn().StartTransaction();
    db.conn().ExecScript(sql);
    db.conn().Commit();
    // A count of this size has been analysed by the time it is approved.
    if (balemo::testkit::OnPostgres()) db.conn().ExecScript("analyze conteo_fisico_detalle");
    return {"01", "01", "", con};
  }
};

void BM_ApproveTotalCount(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    const auto key = f.Pending();
    state.ResumeTiming();
    const auto outcome = inv::DecideCount(*f.m, key, inv::Decision::Aprobar, 1);
    if (!outcome.done) state.SkipWithError(outcome.messages.back().c_str());
  }
  state.SetItemsProcessed(state.iterations() * kArticles);
}

}  // namespace

BENCHMARK(BM_ApproveTotalCount)->Unit(benchmark::kMillisecond)->Iterations(3);
BALEMO_BENCHMARK_MAIN();
