// A buyer turning a 300-line requisition into a new purchase order and saving
// it, with 20,000 order lines already stored (so that each article's
// open-orders question reads a real ledger), in-process through the order
// form, on the engine named by BALEMO_TEST_BACKEND (sqlite, the default, or
// postgresql with BALEMO_TEST_PG_HOST/PORT). Targets: under 0.5 s on SQLite,
// under 2 s on PostgreSQL.
#include <benchmark/benchmark.h>

#include <string>

#include "core/uunimainmodule.h"
#include "purchasing/uordenesdecompras.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

using balemo::core::TUniMainModule;
using balemo::purchasing::Tfordenesdecompras;

namespace {

constexpr int kLines = 300, kStoredOrders = 200, kStoredLinesPerOrder = 100;

std::string Art(int i) { return "A" + std::to_string(i); }

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  Fixture() {
    auto& c = db.conn();
    c.ExecScript(R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo) values ('01', 'OC', 'Orden de compra', 'OC');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo) values ('01', 'RM', 'Requisición', 'RM');
update parametros_inv set par_tdo_orden_compra = 'OC' where cia_codigo = '01';
insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_ind_itbis, sup_transparentar_itbis) values ('01', 'S1', 'Suplidor', 'S', 'S');
insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion) values ('01', 'CON', 'Contado');
)sql");
    std::string s = "begin;\n";
    for (int i = 0; i < kLines; ++i) {
      s += "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, "
           "unm_codigo, "
           "art_porciento_itbis, art_ind_impuesto) values ('01', '01', '" +
           Art(i) + "', 'Articulo', 'R', 'UND', 18, 'S');\n";
      s += "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, "
           "ara_costo_promedio) "
           "values ('01', '01', '01', '" +
           Art(i) + "', 12.5);\n";
    }
    // Stored orders over the same articles, half of them still open.
    for (int o = 1; o <= kStoredOrders; ++o) {
      s += "insert into orden_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, "
           "sup_codigo, cpa_codigo, tri_estado, tri_ind_autorizada) values ('01', '01', 'OC', " +
           std::to_string(o) + ", '2026-01-01', '01', 'S1', 'CON', 'P', 'N');\n";
      for (int l = 1; l <= kStoredLinesPerOrder; ++l)
        s += "insert into orden_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
             "alm_codigo, tpi_codigo, art_codigo, dti_cantidad, dti_cantidad_recibida) values ('01', '01', "
             "'OC', " +
             std::to_string(o) + ", " + std::to_string(l) + ", '01', '01', '" + Art((o * 7 + l) % kLines) +
             "', 10, " + (l % 2 ? "10" : "0") + ");\n";
    }
    s += "insert into requisicion_mercancia (cia_codigo, loc_codigo, tdo_codigo, rem_codigo, rem_fecha, "
         "alm_codigo, "
         "rem_estado) values ('01', '01', 'RM', 1, '2026-01-02', '01', 'P');\n";
    for (int i = 0; i < kLines; ++i)
      s += "insert into requisicion_mercancia_detalle (cia_codigo, loc_codigo, tdo_codigo, rem_codigo, "
           "rmd_item, "
           "tpi_codigo, art_codigo, rmd_cantidad) values ('01', '01', 'RM', 1, " +
           std::to_string(i + 1) + ", '01', '" + Art(i) + "', 2);\n";
    s += "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia) "
         "values ('01', '01', 'OC', " +
         std::to_string(kStoredOrders) + ");\ncommit;\n";
    c.ExecScript(s);
    // As a live database would have them: the planner's statistics of the loaded ledger.
    if (balemo::testkit::OnPostgres()) c.ExecScript("analyze orden_compra; analyze orden_compra_detalle;");
    m = balemo::testkit::SignedInModule(db);
    m->gsAlmDefault = "01";
    m->gsFormat = "#,0.00";
    m->gb_ind_ncf = true;
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }
};

void BM_RequisitionIntoNewOrder(benchmark::State& state) {
  Fixture f;
  balemo::testkit::UiDriver d;
  auto& form = d.Open<Tfordenesdecompras>();
  for (auto _ : state) {
    state.PauseTiming();
    d.Click(form.UniButton9);
    d.Type(form.editsup_codigo, "S1");
    d.Leave();
    d.Run([&] { form.editcpa_codigo.SetText("CON"); });
    for (int i = 0; i < kLines; ++i) d.Answer(balemo::ui::mrYes);
    d.ClearMessages();
    state.ResumeTiming();
    // The requisition's number typed: every line goes through the article exit and "OK", then the save.
    d.Type(form.editrequisicion, "1");
    d.Leave();
    d.Click(form.btngrabar);
    if (d.LastMessage() != "transaccion grabada correctamente" || form.OrderLines().size() != kLines)
      state.SkipWithError(d.LastMessage().c_str());
  }
  state.SetLabel(balemo::testkit::OnPostgres() ? "PostgreSQL" : "SQLite");
}

}  // namespace

BENCHMARK(BM_RequisitionIntoNewOrder)->Unit(benchmark::kMillisecond);
BALEMO_BENCHMARK_MAIN();
