// The suggested purchase order over 10,000 stocked articles with a year of
// posted purchases (a weekly purchase of 200 lines), posted invoices (a
// daily invoice of 50 lines) and 100 open purchase orders of 20 lines, on the
// engine named by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql with
// BALEMO_TEST_PG_HOST/PORT). One search opens every row with its figures.
// Target: under 1 s on SQLite.
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "inventory/posting/suggestedorder.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"

using balemo::core::TUniMainModule;
namespace inv = balemo::inventory;
using balemo::db::Query;

namespace {

// Both the modulus that keeps every generated line on an existing article and the row count the
// benchmark demands, so changing it moves the seeding and the check together.
constexpr int kArticles = 10000;

// The one source of article codes, so stock, purchase, invoice and order lines built from the same
// index meet on the same article. Numbers are not padded: as text, A10 sorts before A2.
std::string Code(int i) { return "A" + std::to_string(i); }

struct Fixture {
  // Declaration order matters: members are destroyed in reverse, so the scope ends before the
  // module it was given, and the module before the database.
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;

  Fixture() {
    auto& c = db.conn();
    c.ExecScript(R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida)
 values ('01', 'CO', 'Compra', 'CO', 'E'), ('01', 'OC', 'Orden de compra', 'OC', 'E');
)sql");
    // One transaction around some 51,000 inserts, so that seeding does not pay for a commit per
    // row.
    c.StartTransaction();
    Query art(&c), ara(&c);
    art.SQL.Add("insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo)");
    art.SQL.Add("values ('01', '01', :art, 'Articulo', 'UND')");
    ara.SQL.Add(
        "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia,");
    ara.SQL.Add(" ara_ultimo_costo) values ('01', '01', '01', :art, :e, 9)");
    for (int i = 0; i < kArticles; ++i) {
      art.ParamByName("art").SetAsString(Code(i));
      art.ExecSQL();
      ara.ParamByName("art").SetAsString(Code(i));
      // Stock runs from 0 to 49, so every fiftieth article (A0, A50, ...) has none.
      ara.ParamByName("e").SetAsFloat(i % 50);
      ara.ExecSQL();
    }
    const auto jan1 = balemo::DateTime::FromYMD(2025, 1, 1);
    Query tri(&c), dti(&c);
    tri.SQL.Add("insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha,");
    tri.SQL.Add(" alm_codigo, sup_codigo, tri_estado) values ('01', '01', 'CO', :n, :f, '01', 'S1', 'A')");
    dti.SQL.Add(
        "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item,");
    dti.SQL.Add(" alm_codigo, tpi_codigo, art_codigo, dti_cantidad, dti_estado)");
    dti.SQL.Add("values ('01', '01', 'CO', :n, :i, '01', '01', :art, 12, 'A')");
    for (int w = 0; w < 52; ++w) {
      tri.ParamByName("n").SetAsInteger(w + 1);
      tri.ParamByName("f").SetAsDateTime(jan1.AddDays(w * 7));
      tri.ExecSQL();
      for (int i = 0; i < 200; ++i) {
        dti.ParamByName("n").SetAsInteger(w + 1);
        dti.ParamByName("i").SetAsInteger(i + 1);
        // Consecutive blocks of 200: week 0 buys A0 to A199, week 49 ends at A9999, and weeks 50
        // and 51 wrap round to A0 to A399. Every article is therefore bought at least once, and
        // those 400 twice.
        dti.ParamByName("art").SetAsString(Code((w * 200 + i) % kArticles));
        dti.ExecSQL();
      }
    }
    Query fac(&c), dfa(&c);
    fac.SQL.Add(
        "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha)");
    fac.SQL.Add("values ('01', '01', 'FT', :n, 'A', :f)");
    dfa.SQL.Add("insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item,");
    dfa.SQL.Add(" tpi_codigo, art_codigo, dfa_cantidad) values ('01', '01', 'FT', :n, :i, '01', :art, 2)");
    for (int d = 0; d < 365; ++d) {
      fac.ParamByName("n").SetAsInteger(d + 1);
      fac.ParamByName("f").SetAsDateTime(jan1.AddDays(d));
      fac.ExecSQL();
      for (int i = 0; i < 50; ++i) {
        dfa.ParamByName("n").SetAsInteger(d + 1);
        dfa.ParamByName("i").SetAsInteger(i + 1);
        // 365 days of 50 lines make 18,250, so the codes wrap once: A0 to A8249 are sold twice in
        // the year and the rest once.
        dfa.ParamByName("art").SetAsString(Code((d * 50 + i) % kArticles));
        dfa.ExecSQL();
      }
    }
    Query oc(&c), ocd(&c);
    oc.SQL.Add(
        "insert into orden_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_estado)");
    oc.SQL.Add("values ('01', '01', 'OC', :n, :f, 'A')");
    ocd.SQL.Add(
        "insert into orden_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item,");
    ocd.SQL.Add(" tpi_codigo, art_codigo, dti_cantidad) values ('01', '01', 'OC', :n, :i, '01', :art, 5)");
    for (int o = 0; o < 100; ++o) {
      oc.ParamByName("n").SetAsInteger(o + 1);
      // Three days apart, the last order (o = 99) falls 297 days after 1 January, still inside the
      // year searched.
      oc.ParamByName("f").SetAsDateTime(jan1.AddDays(o * 3));
      oc.ExecSQL();
      for (int i = 0; i < 20; ++i) {
        ocd.ParamByName("n").SetAsInteger(o + 1);
        ocd.ParamByName("i").SetAsInteger(i + 1);
        // The step of 97 exceeds the 20 lines of an order, so orders never share an article; the
        // highest index is 99 * 97 + 19 = 9622. Exactly 2,000 articles have an open order.
        ocd.ParamByName("art").SetAsString(Code((o * 97 + i) % kArticles));
        ocd.ExecSQL();
      }
    }
    c.Commit();
    // Statistics as a live database has them.
    c.ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    // A ready-made SQL list, quotes and parentheses included, naming the one company all the
    // seeded rows belong to.
    m->gsciasusr = "('01')";
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }
};

// Seeding and sign-in happen before the loop and are not timed. The same query is reopened on each
// iteration.
void BM_SuggestedOrder(benchmark::State& state) {
  Fixture f;
  inv::PedidoFiltro filtro;
  filtro.inicio = balemo::DateTime::FromYMD(2025, 1, 1);
  filtro.fin = balemo::DateTime::FromYMD(2025, 12, 31);
  // The days from inicio to fin, 1 January to 31 December 2025; change it along with those dates.
  filtro.diasHistoria = 364;
  filtro.diasDeseados = 30;
  Query q(&f.m->dbConnection);
  for (auto _ : state) {
    inv::AbrirPedidoSugerido(*f.m, q, filtro);
    // Articles without stock or an open order must be listed too, so a search that drops rows
    // fails instead of looking faster.
    if (q.RecordCount() != kArticles) state.SkipWithError("not every article was listed");
  }
}

}  // namespace

BENCHMARK(BM_SuggestedOrder)->Unit(benchmark::kMillisecond);
BALEMO_BENCHMARK_MAIN();
