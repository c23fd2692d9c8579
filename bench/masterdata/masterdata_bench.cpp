// Saving a new article shared by 10 companies, on the engine named by
// BALEMO_TEST_BACKEND. The time per iteration is one save: the code from the
// shared counter, the row, its 9 copies and the audit row in one transaction.
// Generating offers for 5,000 articles in one run, new offers and the same
// period again (target: 1 s on SQLite, 5 s on PostgreSQL).
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "masterdata/uarticulos.h"
#include "masterdata/uofertas.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

using balemo::core::TUniMainModule;
using balemo::masterdata::Tfarticulos;
using balemo::masterdata::Tfofertas;

namespace {

// The session of user DEMO in company 01, location 01.
void SignIn(balemo::testkit::TestDatabase& db, TUniMainModule& m) {
  // The module's connection takes the test database's settings first, so that Connect opens the
  // same database the fixture has filled.
  db.Configure(m.dbConnection);
  m.dbConnection.Connect();
  m.gs_cia_codigo = "01";
  m.gs_loc_codigo = "01";
  m.gs_usuario = "DEMO";
  m.gs_tpi_codigo = "01";
}

// Members are declared in the order they depend on one another: the scope refers to the module, so
// it comes after it and would be destroyed before it.
struct SharedArticles {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m = std::make_unique<TUniMainModule>();
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  balemo::testkit::UiDriver d;
  Tfarticulos* f = nullptr;

  SharedArticles() {
    std::string companies;
    // Adds companies 02 to 10, which with the existing 01 make ten. The zero keeps codes two
    // characters wide: 2 gives '02', 10 gives '10'.
    for (int i = 2; i <= 10; ++i)
      companies += "insert into companias (cia_codigo, cia_descripcion) values ('" +
                   std::string(i < 10 ? "0" : "") + std::to_string(i) + "', 'Compania');";
    db.conn().ExecScript(
        companies +
        "update usuarios set usr_crea_articulo = 'S', usr_modifica_articulo = 'S';"
        "insert into secuencias values ('0', 'ART', 0);"
        "insert into unidades_medidas (unm_codigo, unm_descripcion) values ('UN', 'Unidad');"
        "insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', 'L1', 'Linea');"
        "insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) "
        "values ('01', 'L1', 'S1', 'Sublinea');"
        "insert into marcas (cia_codigo, mar_codigo, mar_descripcion) values ('01', 'M1', 'Marca');"
        "insert into modelos (cia_codigo, mar_codigo, mod_codigo, mod_descripcion) "
        "values ('01', 'M1', 'O1', 'Modelo');");
    SignIn(db, *m);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
    f = &d.Open<Tfarticulos>();
  }
};

void SaveSharedArticle(benchmark::State& state) {
  // Built on the first call, before the timed loop, and kept for later calls, since the library
  // may call this function several times to settle the iteration count. Articles therefore
  // accumulate from one call to the next.
  static SharedArticles* s = new SharedArticles();
  for (auto _ : state) {
    // Nothing is typed between the two clicks: the article is saved with what the form itself
    // provides.
    s->d.Click(s->f->framenavegador1.btnnuevo);
    s->d.Click(s->f->framenavegador1.btnguardar);
  }
  // A save that succeeds is expected to leave no message, so any message at all marks the run as
  // failed; only the last one is reported.
  if (!s->d.Messages().empty()) state.SkipWithError(s->d.LastMessage().c_str());
}
BENCHMARK(SaveSharedArticle)->Unit(benchmark::kMillisecond);

// 5,000 articles with a stock row each in warehouse 01; offers over their cost.
struct OfferArticles {
  static constexpr int kArticles = 5000;
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m = std::make_unique<TUniMainModule>();
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  balemo::testkit::UiDriver d;
  Tfofertas* f = nullptr;

  OfferArticles() {
    std::string rows =
        "insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', 'L1', 'Linea');";
    // Rows go in as multi-row inserts of 500, ten batches for 5,000 articles. The inner loop
    // always writes a full batch, so kArticles must stay a multiple of 500: 5,100 would load
    // 5,500.
    for (int i = 0; i < kArticles; i += 500) {
      std::string art =
          "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, lin_codigo, "
          "art_precio, art_markup_costo) values ";
      std::string ara =
          "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, "
          "ara_ultimo_costo, ara_costo_promedio) values ";
      for (int j = i; j < i + 500; ++j) {
        // Starting at 100000 gives every code the same length, A100000 to A104999.
        const std::string code = "'A" + std::to_string(100000 + j) + "'";
        art += std::string(j == i ? "" : ",") + "('01', '01', " + code + ", 'Articulo', 'L1', 150, 25)";
        ara += std::string(j == i ? "" : ",") + "('01', '01', '01', " + code + ", 100, 90)";
      }
      rows += art + ";" + ara + ";";
    }
    // Statistics as a live database has them once its tables were analysed after loading.
    db.conn().ExecScript(rows + "analyze;");
    SignIn(db, *m);
    m->gs_tipo_costo = "U";
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
    f = &d.Open<Tfofertas>();
    // These choices are made once and stay on the form, so each Run generates with the same
    // warehouse, basis, discount and margin.
    d.ChooseKey(f->dblalmacen, "01");
    d.Choose(f->rgsobre, Tfofertas::Costo);
    d.Type(f->editdescuento, "0");
    d.Type(f->editmargen, "10");
  }
  void Run(benchmark::State& state) {
    // Without this, the success message of an earlier run could pass for this one's.
    d.ClearMessages();
    d.Click(f->btngenerar);
    d.Click(f->frameaceptarcancelar.btnAceptar);
    if (d.LastMessage() != "proceso terminado") state.SkipWithError(d.LastMessage().c_str());
  }
};

// Both offer benchmarks share this fixture, and so the offers left in its database; each one sets
// up its own starting state.
OfferArticles& Offers() {
  static OfferArticles* s = new OfferArticles();
  return *s;
}

void GenerateNewOffers(benchmark::State& state) {
  OfferArticles& s = Offers();
  for (auto _ : state) {
    state.PauseTiming();
    // Emptied outside the timing, so that each timed run creates every offer anew.
    s.db.conn().ExecScript("delete from oferta_articulo");
    state.ResumeTiming();
    s.Run(state);
  }
  state.counters["articles"] = OfferArticles::kArticles;
}
BENCHMARK(GenerateNewOffers)->Unit(benchmark::kMillisecond);

void RegenerateOffers(benchmark::State& state) {
  OfferArticles& s = Offers();
  // An untimed run first, so that the offers already exist in the first timed iteration, even when
  // this benchmark is run alone.
  s.Run(state);
  for (auto _ : state) s.Run(state);
}
BENCHMARK(RegenerateOffers)->Unit(benchmark::kMillisecond);

}  // namespace

BALEMO_BENCHMARK_MAIN();
