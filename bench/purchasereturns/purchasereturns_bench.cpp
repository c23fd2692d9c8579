// A supervisor approving a 200-line purchase return against a purchase paid
// in 12 instalments: the status claim, the ledger copy, each article's stock
// taken out, the supplier's credit applied across the instalments and the
// audit row, in-process, on the engine named by BALEMO_TEST_BACKEND (sqlite,
// the default, or postgresql with BALEMO_TEST_PG_HOST/PORT). Targets: under
// 50 ms on SQLite, under 500 ms on PostgreSQL.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/uunimainmodule.h"
#include "inventory/posting/decision.h"
#include "platform/db/query.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"

using balemo::core::TUniMainModule;

namespace {

constexpr int kLines = 200, kInstalments = 12;

std::string Art(int i) { return "A" + std::to_string(i); }

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  Fixture() {
    std::string s = R"sql(begin;
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_afecta_existencia, tdo_afecta_costo, tdo_afecta_cxp)
 values ('01', 'DC', 'Devolucion de compra', 'DC', 'S', 'S', 'N', 'S');
insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', 'S1', 'Suplidor');
)sql";
    for (int i = 0; i < kLines; ++i) {
      s += "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo) values "
           "('01', '01', '" +
           Art(i) + "', 'Articulo', 'UND');\n";
      s += "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, "
           "ara_costo_promedio, ara_ultimo_costo) values ('01', '01', '01', '" +
           Art(i) + "', 1000000, 10, 10);\n";
    }
    // The purchase CO-1 owes 12 instalments of 10.
    for (int c = 1; c <= kInstalments; ++c)
      s += "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item, "
           "pag_codigo, "
           "sup_codigo, cxp_monto_original, cxp_balance, cxp_estado) values ('01', '01', 'CO', 1, " +
           std::to_string(c) + ", 'P" + std::to_string(c) + "', 'S1', 10, 10, 'A');\n";
    s += "commit;\n";
    db.conn().ExecScript(s);
    m = balemo::testkit::SignedInModule(db);
    m->gsAlmDefault = "01";
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }

  // A pending return numbered `n` of one unit of each article at 0.60: 120,
  // which each approval credits across all twelve instalments.
  void AddReturn(int n) {
    const std::string num = std::to_string(n);
    std::string s = "begin;\n";
    s += "insert into devolucion_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, "
         "tri_referencia, "
         "alm_codigo, sup_codigo, tdo_codigo_orden, ord_codigo, tri_costo_bruto, tri_total_itbis, "
         "tri_costo_neto, "
         "mon_codigo, mon_tasa, tri_estado) values ('01', '01', 'DC', " +
         num + ", '2026-03-05', 'F-1', '01', 'S1', 'CO', 1, 120, 0, 120, 'DOP', 1, 'P');\n";
    for (int i = 0; i < kLines; ++i)
      s += "insert into devolucion_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
           "dti_fecha, alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_costo_unitario, "
           "dti_costo_total, dti_costo_neto, dti_estado) values ('01', '01', 'DC', " +
           num + ", " + std::to_string(i + 1) + ", '2026-03-05', '01', '01', '" + Art(i) +
           "', 'UND', 1, 0.6, 0.6, 0.6, 'P');\n";
    s += "commit;\n";
    db.conn().ExecScript(s);
  }
};

void BM_ApprovePurchaseReturn(benchmark::State& state) {
  Fixture f;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.db.conn().ExecScript("update transacciones_cxp set cxp_balance = 10 where tdo_codigo = 'CO'");
    f.AddReturn(++n);
    state.ResumeTiming();
    const auto outcome = balemo::inventory::DecidePurchaseReturn(*f.m, {"01", "01", "DC", n},
                                                                 balemo::inventory::Decision::Aprobar);
    if (!outcome.done)
      state.SkipWithError(outcome.messages.empty() ? "refused" : outcome.messages.back().c_str());
  }
  // What is timed is the whole approval: every instalment credited.
  balemo::db::Query q(&f.db.conn());
  q.SQL.SetText("select count(*) from transacciones_cxp_detalle where tdo_codigo = 'DC' and cxp_codigo = :n");
  q.ParamByName("n").SetAsInteger(n);
  q.Open();
  if (n > 0 && q.Fields(0).AsInteger() != kInstalments)
    state.SkipWithError("the instalments were not all credited");
  state.SetLabel(balemo::testkit::OnPostgres() ? "PostgreSQL" : "SQLite");
}

}  // namespace

BENCHMARK(BM_ApprovePurchaseReturn)->Unit(benchmark::kMillisecond);
BALEMO_BENCHMARK_MAIN();
