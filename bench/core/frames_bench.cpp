// Searches of the article search frame over a catalogue of 100,000 articles
// (one stock row each), on the engine named by BALEMO_TEST_BACKEND. The time
// per iteration is one search: statement, rows into memory, first grid page.
#include <benchmark/benchmark.h>

#include "core/uframearticulos.h"
#include "core/uunimainmodule.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

using balemo::core::Tfframearticulos;
using balemo::core::TUniMainModule;

namespace {

// Times the article search as a user's form would run it. The first search builds a Catalogue: a
// filled test database, a session and a shown form holding the search frame. Search then sets the
// order and the text on that shared frame and times OpenConsulta alone. Because the form is
// shared, each benchmark must set both inputs itself.
constexpr int kArticles = 100000;

class Tfbusqueda : public balemo::ui::Form {
 public:
  Tfframearticulos framearticulos{this};
  Tfbusqueda() : Form("fbusqueda") {}
};

struct Catalogue {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m = std::make_unique<TUniMainModule>();
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  balemo::testkit::UiDriver d;
  Tfbusqueda* f = nullptr;

  // The data goes in first, then the session connects, and the form is created last, once the
  // module and its scope exist.
  Catalogue() {
    const std::string numbers = "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                                std::to_string(kArticles) + ") ";
    // Article 54321 gets code A1054321, description Cemento 54321, location P21, price 321 and
    // stock 5. Adding 1,000,000 gives all codes the same length.
    db.conn().ExecScript(
        "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, "
        "art_codigo_barra, art_ubicacion, art_precio, art_estado) " +
        numbers +
        "select '01', '01', 'A' || (1000000 + i), "
        "case i % 4 when 0 then 'Tornillo ' when 1 then 'Cemento ' when 2 then 'Pintura ' else 'Varilla ' "
        "end || i, "
        "'R' || i, '746' || (1000000 + i), 'P' || (i % 50), i % 1000, 'A' from n;"
        "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia) " +
        numbers + "select '01', '01', '01', 'A' || (1000000 + i), i % 37 from n;");
    db.Configure(m->dbConnection);
    m->dbConnection.Connect();
    m->gs_cia_codigo = "01";
    m->gsFormat = "#,0.00";
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
    d.Run([&] {
      f = &d.session().CreateForm<Tfbusqueda>();
      f->Show();
      f->framearticulos.Show();
    });
  }
};

void Search(benchmark::State& state, int mode, const std::string& text) {
  // The library may call a benchmark several times to settle its iteration count; the static
  // pointer keeps those calls from building the catalogue again. It is not deleted.
  static Catalogue* c = new Catalogue();  // built once for all the searches
  auto& fr = c->f->framearticulos;
  fr.rgOrden.SetItemIndex(mode);
  fr.editbuscar.SetText(text);
  int rows = 0;
  for (auto _ : state) {
    c->d.Run([&] { fr.OpenConsulta(); });
    rows = fr.qryConsulta.RecordCount();
  }
  state.counters["rows"] = rows;
  state.SetLabel(balemo::testkit::OnPostgres() ? "PostgreSQL" : "SQLite");
}

void BM_ArticleByCode(benchmark::State& s) { Search(s, Tfframearticulos::Codigo, "A1054321"); }
void BM_ArticleByDescription(benchmark::State& s) {
  // Article 1234 is a Pintura, since 1234 % 4 is 2. Leaving case aside, the descriptions that
  // begin with this text are Tornillo 12340, 12344 and 12348.
  Search(s, Tfframearticulos::Descripcion, "tornillo 1234");
}
void BM_ArticleByDescriptionBroad(benchmark::State& s) {
  // Leaving case aside, 2,778 descriptions begin with this text: 1, 2, 25, 250 and 2,500 for
  // numbers of one to five digits.
  Search(s, Tfframearticulos::Descripcion, "cemento 9");
}
// i % 50 puts 2,000 of the 100,000 articles at P17.
void BM_ArticleByLocation(benchmark::State& s) { Search(s, Tfframearticulos::Ubicacion, "P17"); }

}  // namespace

BENCHMARK(BM_ArticleByCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticleByDescription)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticleByDescriptionBroad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticleByLocation)->Unit(benchmark::kMillisecond);
BALEMO_BENCHMARK_MAIN();
