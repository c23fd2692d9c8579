// Saving a new article shared by 10 companies, on the engine named by
// BALEMO_TEST_BACKEND. The time per iteration is one save: the code from the
// shared counter, the row, its 9 copies and the audit row in one transaction.
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "masterdata/uarticulos.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

using balemo::core::TUniMainModule;
using balemo::masterdata::Tfarticulos;

namespace {

struct SharedArticles {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m = std::make_unique<TUniMainModule>();
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  balemo::testkit::UiDriver d;
  Tfarticulos* f = nullptr;

  SharedArticles() {
    std::string companies;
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
    db.Configure(m->dbConnection);
    m->dbConnection.Connect();
    m->gs_cia_codigo = "01";
    m->gs_loc_codigo = "01";
    m->gs_usuario = "DEMO";
    m->gs_tpi_codigo = "01";
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
    f = &d.Open<Tfarticulos>();
  }
};

void SaveSharedArticle(benchmark::State& state) {
  static SharedArticles* s = new SharedArticles();
  for (auto _ : state) {
    s->d.Click(s->f->framenavegador1.btnnuevo);
    s->d.Click(s->f->framenavegador1.btnguardar);
  }
  if (!s->d.Messages().empty()) state.SkipWithError(s->d.LastMessage().c_str());
}
BENCHMARK(SaveSharedArticle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
