// Saving a 1,000-line adjustment with its accounting split, in-process, on
// the engine named by BALEMO_TEST_BACKEND (sqlite, the default, or postgresql
// with BALEMO_TEST_PG_HOST/PORT). BM_SaveNew saves a new document each
// iteration; BM_ResaveOneLineFewer saves a loaded one again with its last
// line removed. Targets: under 100 ms on SQLite and 1 s on PostgreSQL for a
// new document; the resave under 50 ms on PostgreSQL.
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "inventory/documents/documentsave.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"

using balemo::core::TUniMainModule;
namespace inv = balemo::inventory;

namespace {

constexpr int kLines = 1000;

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  Fixture() {
    db.conn().ExecScript(R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida, tdo_ediario_banco)
 values ('01', 'AE', 'Entrada por ajuste', 'AJ', 'E', 'E');
insert into conceptos_debitos_creditos (cia_codigo, cdc_codigo, cdc_descripcion, cat_codigo) values ('01', 'C1', 'Sobrante', 'C');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, cat_inventario) values ('01', 'L', 'X', 'X');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, cat_inventario) values ('01', 'L', 'Y', 'Y');
)sql");
    for (int i = 0; i < kLines; ++i)
      db.conn().ExecScript(
          "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, lin_codigo, "
          "sbl_codigo) "
          "values ('01', '01', 'A" +
          std::to_string(i) + "', 'Articulo', 'L', '" + (i % 2 ? "X" : "Y") + "')");
    // Statistics as a live database has them, so the server looks rows up by key.
    db.conn().ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
    // A company that has saved documents before, its statistics taken
    // after them: the server plans for tables of its size, not empty ones.
    inv::DocumentSaver saver(*m, {true, inv::CounterAccount::Concept, "", true});
    for (int i = 0; i < 20; ++i) saver.Save(Draft());
    db.conn().ExecScript("analyze");
  }
  inv::DocumentDraft Draft() const {
    inv::DocumentDraft d;
    d.tdoCodigo = "AE";
    d.fecha = balemo::DateTime::FromYMD(2026, 3, 2);
    d.cdcCodigo = "C1";
    d.almCodigo = "01";
    for (int i = 0; i < kLines; ++i)
      d.lines.push_back(inv::DocumentLine{"A" + std::to_string(i), "Articulo", "", 1.5, 12.3456, {}});
    return d;
  }
};

void BM_SaveNew(benchmark::State& state) {
  Fixture f;
  const inv::DocumentDraft d = f.Draft();
  inv::DocumentSaver saver(*f.m, {true, inv::CounterAccount::Concept, "", true});
  for (auto _ : state) {
    const auto r = saver.Save(d);
    if (!r.saved) state.SkipWithError(r.message.c_str());
  }
  state.SetLabel(balemo::testkit::OnPostgres() ? "PostgreSQL" : "SQLite");
}

void BM_ResaveOneLineFewer(benchmark::State& state) {
  Fixture f;
  inv::DocumentSaver saver(*f.m, {true, inv::CounterAccount::Concept, "", true});
  for (auto _ : state) {
    state.PauseTiming();
    inv::DocumentDraft d = f.Draft();
    const auto first = saver.Save(d);
    d.numero = std::to_string(first.numero);
    d.version = first.version;
    d.lines.pop_back();
    state.ResumeTiming();
    const auto r = saver.Save(d);
    if (!r.saved) state.SkipWithError(r.message.c_str());
  }
  state.SetLabel(balemo::testkit::OnPostgres() ? "PostgreSQL" : "SQLite");
}

}  // namespace

BENCHMARK(BM_SaveNew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResaveOneLineFewer)->Unit(benchmark::kMillisecond);
BALEMO_BENCHMARK_MAIN();
