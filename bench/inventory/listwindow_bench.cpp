// Two lists over a large company, on the engine named by BALEMO_TEST_BACKEND
// (sqlite, the default, or postgresql with BALEMO_TEST_PG_HOST/PORT): the
// authorisation monitor of inventory exits over 20,000 pending documents
// ("Buscar") and the article pick list over 20,000 articles (a text every
// article holds): the search with the answer carrying its first window of
// rows (target: under 50 ms), and the heap the session holds after it and a
// scroll to the middle beyond the form's own (target: at most 1 MB), counted
// apart from what the embedded engine caches of the database file.
#include <benchmark/benchmark.h>

#include "core/uframearticulos.h"
#include "core/uunimainmodule.h"
#include "inventory/posting/uautorizaciontransaccionesinventario.h"
#include "platform/db/query.h"
#include "platform/util/format.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/heap.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

using balemo::core::TUniMainModule;
namespace db = balemo::db;
namespace ui = balemo::ui;

namespace {

constexpr int kDocuments = 20000, kArticles = 20000;

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;

  Fixture() {
    db::Connection& c = db.conn();
    const auto counting = [](int n) {
      return "with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
             std::to_string(n - 1) + ")\n";
    };
    c.StartTransaction();
    // Pending exits of the last month, as many a day.
    c.ExecScript(R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida, tdo_ediario_banco,
 tdo_afecta_existencia, tdo_afecta_costo, tdo_requiere_revision, tdo_autorizar_imprimir, tdo_ind_logo,
 tdo_formato_impresion, tdo_estado)
values ('01', 'SA', 'Salida por ajuste', 'AJ', 'S', 'E', 'S', 'S', 'N', 'N', 'N', 'M', 'A'))sql");
    db::Query q(&c);
    q.SQL.SetText(counting(kDocuments) + R"sql(
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, mon_codigo,
 mon_tasa, tri_estado, sup_codigo, tri_costo_neto)
select '01', '01', 'SA', 1000 + i, dateadd('day', -(i % 28), :hoy), '01', 'DOP', 1, 'P', 'S1', i from n)sql");
    q.ParamByName("hoy").SetAsDateTime(balemo::DateTime::Now().DatePart());
    q.ExecSQL();
    c.ExecScript(counting(kArticles) + R"sql(
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, art_precio, art_estado)
select '01', '01', 'B' || (100000 + i), 'Bloque de carga ' || i, 'BLQ-' || (i % 97), 10 + i % 50, 'A' from n)sql");
    c.Commit();
    c.ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    m->gsFormat = "#,0.00";
    m->gsciasusr = "('01')";
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// A host of the article pick list, as the document forms hold it.
class Tfbenchhost : public ui::Form {
 public:
  balemo::core::Tfframearticulos framearticulos{this};
  Tfbenchhost() : Form("fbenchhost") {}
};

using Monitor = balemo::inventory::Tfautorizaciontransaccionesinventario;

Monitor& OpenMonitor(balemo::testkit::UiDriver& d) {
  auto& f = d.Open<Monitor>([](Monitor& opened) { opened.SetKind("ajustesalida"); });
  const balemo::DateTime desde = balemo::DateTime::Now().DatePart().AddDays(-30);
  d.Type(f.dtpinicio, balemo::util::FormatDateTime("dd/MM/yyyy", desde));
  return f;
}

void BM_MonitorSearch(benchmark::State& state) {
  Shared();
  balemo::testkit::UiDriver d;
  Monitor& form = OpenMonitor(d);
  for (auto _ : state) d.Click(form.UniSpeedButton1);
  if (form.Rows().Count() != kDocuments) state.SkipWithError("not every document is listed");
  state.counters["documents"] = form.Rows().Count();
  state.counters["rows_sent"] = form.gridtransacciones.RowsSent();
  state.counters["rows_held"] = form.qrytransaccion.RecordCount();
}

void BM_MonitorSessionHeap(benchmark::State& state) {
  Shared();
  double listKb = 0;
  for (auto _ : state) {
    balemo::testkit::UiDriver d;
    Monitor& form = OpenMonitor(d);
    const double before = balemo::testkit::HeapKb();
    d.Click(form.UniSpeedButton1);
    d.ScrollTo(form.gridtransacciones, kDocuments / 2);
    listKb = balemo::testkit::HeapKb() - before;
  }
  state.counters["list_kb"] = listKb;
}

balemo::core::Tfframearticulos& OpenPickList(balemo::testkit::UiDriver& d) {
  auto& host = d.Open<Tfbenchhost>();
  d.Run([&] { host.framearticulos.Show(); });
  d.Choose(host.framearticulos.rgOrden, balemo::core::Tfframearticulos::Descripcion);
  return host.framearticulos;
}

void BM_ArticlePickList(benchmark::State& state) {
  Shared();
  balemo::testkit::UiDriver d;
  auto& pick = OpenPickList(d);
  d.Type(pick.editbuscar, "bloque");
  d.Leave();
  // Choosing the order again searches again.
  for (auto _ : state) d.Choose(pick.rgOrden, balemo::core::Tfframearticulos::Descripcion);
  if (pick.encontrados.Count() != kArticles) state.SkipWithError("not every article is listed");
  state.counters["articles"] = pick.encontrados.Count();
  state.counters["rows_sent"] = pick.UniDBGrid1.RowsSent();
  state.counters["rows_held"] = pick.qryConsulta.RecordCount();
}

void BM_ArticlePickListSessionHeap(benchmark::State& state) {
  Shared();
  double listKb = 0;
  for (auto _ : state) {
    balemo::testkit::UiDriver d;
    auto& pick = OpenPickList(d);
    const double before = balemo::testkit::HeapKb();
    d.Type(pick.editbuscar, "bloque");
    d.Leave();
    d.ScrollTo(pick.UniDBGrid1, kArticles / 2);
    listKb = balemo::testkit::HeapKb() - before;
  }
  state.counters["list_kb"] = listKb;
}

}  // namespace

BENCHMARK(BM_MonitorSearch)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MonitorSessionHeap)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ArticlePickList)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ArticlePickListSessionHeap)->Unit(benchmark::kMillisecond)->Iterations(1);
BALEMO_BENCHMARK_MAIN();
