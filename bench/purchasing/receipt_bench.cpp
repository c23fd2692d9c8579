// Saving a 200-line purchase receipt through SavePurchase, in-process, on the
// engine named by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql
// with BALEMO_TEST_PG_HOST/PORT): the checks, the supplier lock and duplicate
// invoice search over 2,000 stored purchases, numbering, header and lines,
// the accounting split over 4 inventory accounts, the audit row and commit.
// Targets: under 50 ms on SQLite, under 500 ms on PostgreSQL.
#include <benchmark/benchmark.h>

#include <string>

#include "core/uunimainmodule.h"
#include "purchasing/purchasesave.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"

using balemo::core::TUniMainModule;
namespace purchasing = balemo::purchasing;

namespace {

// The fixture and Draft both count to kLines, so each draft line finds its article stored. The
// stored purchases take the numbers 1 to 2000.
constexpr int kLines = 200, kStoredPurchases = 2000;

std::string Art(int i) { return "A" + std::to_string(i); }

// Members are destroyed in reverse order: the scope goes first, then the module it was built on,
// then the database. Keep the declarations in this order.
struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  // Numbers the supplier references F-1, F-2 and so on. The stored purchases use OLD-, so the
  // duplicate search reads the history without meeting the draft's own reference.
  int next = 0;

  Fixture() {
    auto& c = db.conn();
    // The sequence stands at 100000, far above the stored purchases, so drawn numbers cannot
    // collide with them. Three sublines name their own inventory account and subline 3 has null,
    // so the fourth account of the split has to come from 1-INV in parametros_con.
    c.ExecScript(R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_afecta_existencia, tdo_afecta_costo, tdo_afecta_cxp, tdo_estado, tdo_ediario_banco, cat_codigo)
 values ('01', 'CO', 'Compra', 'CO', 'E', 'S', 'S', 'S', 'A', 'E', '2-CO');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia)
 values ('01', '01', 'CO', 100000);
insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_ind_itbis, sup_transparentar_itbis,
  sup_requiere_ncf, cat_codigo) values ('01', 'S1', 'Suplidor', 'S', 'S', 'N', '2-S1');
insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_dias) values ('01', 'C30', '30', 30);
insert into parametros_con (cia_codigo, cat_inventario, cat_itbis_pagado, cat_descuento_compras,
  inventario_periodico) values ('01', '1-INV', '1-ITB', '4-DSC', 'N');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion, cat_inventario) values
 ('01', 'L', '0', 'S0', '1-S0'), ('01', 'L', '1', 'S1', '1-S1'), ('01', 'L', '2', 'S2', '1-S2'),
 ('01', 'L', '3', 'S3', null);
)sql");
    std::string s = "begin;\n";
    // The subline is i % 4, so the 200 articles fall 50 to each; article A5 goes to subline 1.
    for (int i = 0; i < kLines; ++i)
      s += "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo, "
           "art_porciento_itbis, lin_codigo, sbl_codigo) values ('01', '01', '" +
           Art(i) + "', 'Articulo', 'UND', 18, 'L', '" + std::to_string(i % 4) + "');\n";
    // Earlier purchases of the supplier, so the duplicate search reads a real history.
    for (int p = 1; p <= kStoredPurchases; ++p)
      s += "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, "
           "alm_codigo, sup_codigo, tri_referencia, tri_ncf, tri_estado) values ('01', '01', 'CO', " +
           std::to_string(p) + ", '2026-01-01', '01', 'S1', 'OLD-" + std::to_string(p) + "', 'B01000000000" +
           std::to_string(1000000 + p) + "', 'A');\n";
    s += "commit;\n";
    c.ExecScript(s);
    // Gives the query planner statistics on the rows just loaded; it runs after the commit so that
    // it sees them all.
    c.ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    m->gb_ind_ncf = true;
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }

  // Builds the whole purchase in memory without touching the database. Its document type,
  // supplier, terms and article codes must match the rows the constructor inserted.
  purchasing::PurchaseDraft Draft() {
    purchasing::PurchaseDraft d;
    d.doc.locCodigo = "01";
    d.doc.tdoCodigo = "CO";
    d.doc.fecha = balemo::DateTime::Now().DatePart();
    d.doc.referencia = "F-" + std::to_string(++next);
    d.doc.almCodigo = "01";
    d.doc.monCodigo = "DOP";
    d.supCodigo = "S1";
    d.cpaCodigo = "C30";
    d.cpaDias = 30;
    d.fechaRecepcion = d.doc.fecha;
    d.requiereNcf = false;
    for (int i = 0; i < kLines; ++i) {
      purchasing::PurchaseEntryLine l;
      l.artCodigo = Art(i);
      l.descripcion = "Articulo";
      l.unmCodigo = "UND";
      l.cantidad = 1 + i % 7;
      l.costoDigitado = 118 + i;
      l.descuento = i % 3 * 5;
      l.porciento = 18;
      l.montos = purchasing::ComputePurchaseLine({.costo = l.costoDigitado,
                                                  .porciento = 18,
                                                  .cantidad = l.cantidad,
                                                  .descuento = l.descuento,
                                                  .localidadFiscal = true,
                                                  .suplidorItbis = true,
                                                  .preciosIncluyenItbis = true});
      // Needs the amounts already computed above, so it cannot be folded into that initializer.
      l.montos.costoUnitario = purchasing::NetUnitCost(l.montos, l.cantidad);
      d.lines.push_back(l);
    }
    return d;
  }
};

void BM_SavePurchase200(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    // SavePurchase consumes the draft, so each iteration needs a new one, with a new reference. It
    // is built while the clock is stopped.
    purchasing::PurchaseDraft d = f.Draft();
    state.ResumeTiming();
    const purchasing::PurchaseSaveResult r = purchasing::SavePurchase(*f.m, std::move(d));
    // Marks the run as failed, so the time of a refused save is not taken for a result.
    if (!r.saved) state.SkipWithError(r.message.c_str());
  }
}

}  // namespace

BENCHMARK(BM_SavePurchase200)->Unit(benchmark::kMillisecond);
BALEMO_BENCHMARK_MAIN();
