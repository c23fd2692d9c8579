// The article search in its five modes, the stock per warehouse with and
// without the right to see costs, and the stock panel.
#include <algorithm>

#include "core_fixture.h"
#include "frame_hosts.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using namespace balemo::ui;
using V = std::vector<std::string>;

class ArticulosTest : public CoreTest {
 protected:
  ArticulosTest() {
    Exec(conn(),
         "insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '02', 'Almacén "
         "Norte');"
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, "
         "art_codigo_barra, art_ubicacion, art_precio, art_porciento_itbis, art_estado) values "
         "('01', '01', 'A001', 'Cemento gris 42.5 kg', 'CEM-42', '7460001', 'P1-A', 385.5, 18, 'A'),"
         "('01', '01', 'A002', 'Varilla 3/8', 'VAR_38', '7460002', 'P2-B', 212.75, 18, 'A'),"
         "('01', '01', 'A003', 'Pintura 100% acrilica', 'PIN-1', '7460003', 'P1-C', 1150, 0, 'A'),"
         "('01', '01', 'A004', 'Cemento blanco', 'CEM-B', '7460004', 'P3', 500, 18, 'I'),"
         "('01', '01', 'A005', 'Clavo O''Brien', 'CLA', '7460005', 'P4', 2, 18, 'A');"
         "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, "
         "ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar) values "
         "('01', '01', '01', 'A001', 10, 300, 310, 305), ('01', '02', '01', 'A001', 5.5, 280, 290, 305),"
         "('01', '01', '01', 'A002', 0, 150, 160, 155);");
    m().gsFormat = "#,0.00";
    m().gsFormatCosto = "#,0.00";
    m().gs_tipo_costo = "P";
    f_ = &d_.Open<Tfhostarticulos>();
    fr_ = &f_->framearticulos;
    d_.Run([&] { fr_->Show(); });
  }
  V Buscar(int modo, const std::string& texto) {
    d_.Choose(fr_->rgOrden, modo);
    d_.Type(fr_->editbuscar, texto);
    d_.Leave();
    return Codigos(fr_->qryConsulta, "art_codigo");
  }
  static V Codigos(db::Query& q, const std::string& campo) {
    V out;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName(campo).AsString());
    q.First();
    return out;
  }
  // What a grid cell of the current row shows.
  static std::string Celda(DBGrid& g, db::Query& q, const std::string& campo) {
    const GridColumn* c = g.Column(campo);
    const db::Value& v = q.FieldByName(campo).AsValue();
    return c && c->Format ? c->Format(v) : v.AsString();
  }
  testkit::UiDriver d_;
  Tfhostarticulos* f_ = nullptr;
  core::Tfframearticulos* fr_ = nullptr;
};

TEST_F(ArticulosTest, TheFiveSearchModes) {
  using F = core::Tfframearticulos;
  struct Case {
    int modo;
    const char* texto;
    V expected;
  } cases[] = {
      {F::Codigo, "A001", V{"A001"}},
      {F::Codigo, "A00", V{}},   // the exact code only
      {F::Codigo, "A004", V{}},  // inactive: the host lists active articles only
      {F::Descripcion, "cemento", V{"A001"}},
      {F::Descripcion, "100%", V{"A003"}},
      {F::Descripcion, "O'Brien", V{"A005"}},
      {F::Referencia, "CEM", V{"A001"}},
      {F::Referencia, "VAR_", V{"A002"}},
      {F::Referencia, "CEM_", V{}},  // '_' is no wildcard
      {F::CodigoBarra, "7460002", V{"A002"}},
      {F::CodigoBarra, "746000", V{}},
      {F::Ubicacion, "P1", V{"A001", "A003"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.modo) + " " + c.texto);
    EXPECT_EQ(Buscar(c.modo, c.texto), c.expected);
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  }
}

// The search line takes up to the longest description an article holds; a
// longer text never reaches the database as a pattern.
TEST_F(ArticulosTest, TheSearchLineTakesWhatADescriptionHolds) {
  const std::string longest(100, 'z');
  Exec(conn(), "update articulos set art_descripcion = '" + longest + "' where art_codigo = 'A003'");
  EXPECT_EQ(Buscar(core::Tfframearticulos::Descripcion, longest), V{"A003"});
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_THROW(Buscar(core::Tfframearticulos::Descripcion, std::string(100000, 'z')), std::logic_error);
}

// A search for text anywhere goes through an index of its own on the
// embedded engine; what it finds follows every change to the articles, and
// quotes and letters outside ASCII are only letters to it.
// Each search of a session runs the statement its link already compiled,
// whatever the text typed.
TEST_F(ArticulosTest, EverySearchAfterTheFirstRunsTheStatementAlreadyCompiled) {
  if (testkit::OnPostgres()) GTEST_SKIP() << "the count is the embedded engine's";
  using F = core::Tfframearticulos;
  ASSERT_EQ(Buscar(F::Descripcion, "cemento"), V{"A001"});
  const int64_t compiled = db::EmbeddedCompilations();
  EXPECT_EQ(Buscar(F::Descripcion, "varilla"), V{"A002"});
  EXPECT_EQ(Buscar(F::Descripcion, "100%"), V{"A003"});
  EXPECT_EQ(Buscar(F::Descripcion, "brien"), V{"A005"});
  EXPECT_EQ(db::EmbeddedCompilations(), compiled);
}

// On a server a search for a text anywhere in the description reads the
// articles its trigram index names, not every article of the company.
TEST_F(ArticulosTest, OnTheServerTheSearchIsServedByATrigramIndex) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "the embedded engine has its own index";
  using F = core::Tfframearticulos;
  Exec(conn(),
       "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, "
       "art_codigo_barra, art_ubicacion, art_precio, art_porciento_itbis, art_estado) "
       "select '01', '01', 'X' || g, 'Tornillo ' || g, 'T-' || g, '99' || g, 'Z' || g, 1, 18, 'A' "
       "from generate_series(1, 3000) g;"
       "analyze articulos;");
  ASSERT_EQ(Buscar(F::Descripcion, "CEMENTO"), V{"A001"});
  db::Query plan(&conn());
  plan.SQL.SetText("explain " + fr_->qryConsulta.SQL.Text());
  plan.ParamByName("cia_codigo").SetAsString("01");
  plan.ParamByName("art_estado").SetAsString("A");
  plan.ParamByName("buscar").SetAsString(db::LikeContains("CEMENTO"));
  plan.Open();
  std::string text;
  for (plan.First(); !plan.Eof(); plan.Next()) text += plan.Fields(0).AsString() + "\n";
  EXPECT_NE(text.find("ix_articulos_descripcion_trgm"), std::string::npos) << text;
}

TEST_F(ArticulosTest, TheSearchFollowsEveryChangeToTheArticles) {
  using F = core::Tfframearticulos;
  Exec(conn(),
       "update articulos set art_descripcion = 'Mortero gris \"fino\"' where art_codigo = 'A001';"
       "update articulos set art_referencia = 'PIN-2', art_precio = 1200 where art_codigo = 'A003';"
       "update articulos set art_codigo = 'A022' where art_codigo = 'A002';"
       "delete from articulos where art_codigo = 'A005';"
       "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, "
       "art_ubicacion, art_estado) values ('01', '01', 'A006', 'Cemento rápido', 'CEM-R', 'P9', 'A'),"
       "('02', '01', 'B001', 'Cemento de otra compañía', 'CEM-X', 'P1', 'A');");
  struct Case {
    int modo;
    const char* texto;
    V expected;
  } cases[] = {
      {F::Descripcion, "cemento", V{"A006"}},  // A001 is no longer cement, B001 is another company's
      {F::Descripcion, "MORTERO", V{"A001"}},
      {F::Descripcion, "gris \"fino\"", V{"A001"}},
      {F::Descripcion, "\"\"\"", V{}},
      {F::Descripcion, "rápido", V{"A006"}},
      {F::Descripcion, "Brien", V{}},  // deleted
      {F::Descripcion, "varilla", V{"A022"}},
      {F::Descripcion, "gr", V{"A001"}},  // too short for the index
      {F::Referencia, "PIN-1", V{}},
      {F::Referencia, "pin-2", V{"A003"}},
      {F::Ubicacion, "P9", V{"A006"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.modo) + " " + c.texto);
    EXPECT_EQ(Buscar(c.modo, c.texto), c.expected);
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  }
}

TEST_F(ArticulosTest, TotalStockAndPriceAreShownWithTheSessionFormat) {
  ASSERT_EQ(Buscar(core::Tfframearticulos::Ubicacion, "P"), (V{"A001", "A003", "A002", "A005"}));
  auto& q = fr_->qryConsulta;
  struct Fila {
    const char* codigo;
    const char* existencia;
    const char* precio;
  } filas[] = {{"A001", "15.50", "385.50"}, {"A003", "", "1,150.00"}, {"A002", "0.00", "212.75"}};
  for (const auto& f : filas) {
    SCOPED_TRACE(f.codigo);
    ASSERT_TRUE(q.Locate("art_codigo", {db::Value(f.codigo)}));
    EXPECT_EQ(Celda(fr_->UniDBGrid1, q, "art_existencia"), f.existencia);
    EXPECT_EQ(Celda(fr_->UniDBGrid1, q, "art_precio"), f.precio);
  }
}

TEST_F(ArticulosTest, OrderChangesSearchOnlyWithTextAndEnterLeavesTheLineForTheList) {
  d_.Choose(fr_->rgOrden, core::Tfframearticulos::Referencia);
  EXPECT_FALSE(fr_->qryConsulta.Active());
  d_.Type(fr_->editbuscar, "3/8");
  d_.PressKey(fr_->editbuscar, VK_RETURN);
  // Enter itself searches nothing: it moves the keyboard to the list, and the
  // line's exit (the browser sends it as the line loses the keyboard) searches.
  EXPECT_FALSE(fr_->qryConsulta.Active());
  EXPECT_EQ(d_.Focused(), &fr_->UniDBGrid1);
  d_.Choose(fr_->rgOrden, core::Tfframearticulos::Descripcion);
  EXPECT_EQ(Codigos(fr_->qryConsulta, "art_codigo"), V{"A002"});
  d_.Choose(fr_->rgOrden, core::Tfframearticulos::Referencia);
  EXPECT_EQ(Codigos(fr_->qryConsulta, "art_codigo"), V{});
  d_.PressKey(fr_->editbuscar, VK_ESCAPE);
  EXPECT_FALSE(fr_->Visible());
}

TEST_F(ArticulosTest, AcceptingGivesTheHostTheArticleAndAnEmptyListStopsSilently) {
  Buscar(core::Tfframearticulos::Descripcion, "no existe");
  d_.Click(fr_->UniButton2);
  d_.DblClick(fr_->UniDBGrid1);
  EXPECT_TRUE(fr_->Visible());
  EXPECT_TRUE(d_.Messages().empty());
  EXPECT_FALSE(fr_->frameara.Visible());

  Buscar(core::Tfframearticulos::Descripcion, "varilla");
  d_.Click(fr_->UniButton2);
  EXPECT_FALSE(fr_->Visible());
  EXPECT_EQ(f_->editart_codigo.Text(), "A002");
}

// A text found in more articles than a window: the list counts them all,
// holds a window in the chosen order (rows alike in it by code), and the
// article picked far down is the one the host takes.
TEST_F(ArticulosTest, ASearchFindingManyHoldsAWindowAndThePickedArticleIsTaken) {
  const int muchos = db::RowWindow::kRows * 2 + 40;
  std::vector<std::pair<std::string, std::string>> esperado;  // (reference, code)
  std::string filas;
  for (int i = 0; i < muchos; ++i) {
    // Seven references: most articles share theirs and only the code orders them.
    const std::string codigo = "T" + std::to_string(5000 - i), referencia = "TOR-" + std::to_string(i % 7);
    esperado.emplace_back(referencia, codigo);
    filas += std::string(filas.empty() ? "" : ",") + "('01', '01', '" + codigo + "', 'Tornillo " +
             std::to_string(i) + "', '" + referencia + "', 'A')";
  }
  Exec(conn(),
       "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, "
       "art_estado) values " +
           filas + ";");
  std::sort(esperado.begin(), esperado.end());
  Buscar(core::Tfframearticulos::Referencia, "tor-");
  EXPECT_EQ(fr_->encontrados.Count(), muchos);
  ASSERT_LE(fr_->qryConsulta.RecordCount(), db::RowWindow::kRows);
  const V enVentana = Codigos(fr_->qryConsulta, "art_codigo");
  for (size_t r = 0; r < enVentana.size(); ++r) ASSERT_EQ(enVentana[r], esperado[r].second) << "row " << r;
  const int ultimo = muchos - 1;
  d_.ChooseRow(fr_->UniDBGrid1, ultimo);
  d_.Click(fr_->UniButton2);
  EXPECT_EQ(f_->editart_codigo.Text(), esperado[ultimo].second);
  EXPECT_LE(fr_->qryConsulta.RecordCount(), db::RowWindow::kRows);
}

TEST_F(ArticulosTest, DoubleClickShowsTheStockPerWarehouseWithoutCostsForAnyUser) {
  for (const char* mascara : {"#,0.00", "*"}) {
    SCOPED_TRACE(mascara);
    m().gsFormatCosto = mascara;
    Buscar(core::Tfframearticulos::Codigo, "A001");
    d_.DblClick(fr_->UniDBGrid1);
    auto& ara = fr_->frameara;
    ASSERT_TRUE(ara.Visible());
    EXPECT_FALSE(fr_->UniDBGrid1.Visible());
    EXPECT_EQ(ara.editbuscar.Text(), "A001 | Cemento gris 42.5 kg | CEM-42");
    EXPECT_EQ(Codigos(ara.qryConsulta, "alm_codigo"), (V{"01", "02"}));
    EXPECT_EQ(Celda(ara.UniDBGrid1, ara.qryConsulta, "ara_existencia"), "10.00");
    EXPECT_FALSE(ara.UniDBGrid1.Column("ara_costo_actual")->Visible);
    EXPECT_FALSE(ara.UniDBGrid1.Column("art_costo_masitbis")->Visible);
    d_.Click(ara.UniButton2);
    EXPECT_FALSE(ara.Visible());
    EXPECT_TRUE(fr_->UniDBGrid1.Visible());
  }
}

TEST_F(ArticulosTest, StockPerWarehouseMasksCostsForUsersWhoMayNotSeeThem) {
  auto& ara = f_->framearticulosalmacen;
  // The cost column the menu chose for the company's costing.
  struct Case {
    const char* tipo;
    const char* campo;
    const char* mascara;
    const char* costo;
    const char* conitbis;
  } cases[] = {
      {"P", "ara_costo_promedio", "#,0.00", "300.00", "354.00"},
      {"U", "ara_ultimo_costo", "#,0.00", "310.00", "365.80"},
      {"E", "ara_costo_estandar", "#,0.00", "305.00", "359.90"},
      {"P", "ara_costo_promedio", "*", "*", "*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.mascara);
    m().gs_tipo_costo = c.tipo;
    m().gsFieldCosto = c.campo;
    m().gsFormatCosto = c.mascara;
    d_.Run([&] {
      ara.aCodigo = "A001";
      ara.Show();
      ara.OpenConsulta();
    });
    EXPECT_EQ(ara.aCompania, "01");
    EXPECT_TRUE(ara.UniDBGrid1.Column("ara_costo_actual")->Visible);
    EXPECT_EQ(Celda(ara.UniDBGrid1, ara.qryConsulta, "ara_costo_actual"), c.costo);
    EXPECT_EQ(Celda(ara.UniDBGrid1, ara.qryConsulta, "art_costo_masitbis"), c.conitbis);
  }
  // Enter searches again, Escape hides.
  d_.PressKey(ara.editbuscar, VK_RETURN);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  d_.PressKey(ara.editbuscar, VK_ESCAPE);
  EXPECT_FALSE(ara.Visible());
}

TEST_F(ArticulosTest, TheStockPanelShowsTheSessionsCostColumn) {
  auto& ex = f_->frameexistencia;
  m().gsFormatCosto = "*";  // not masked here
  struct Case {
    const char* campo;
    const char* almacen;
    V almacenes;
    const char* costo;
    const char* conitbis;
  } cases[] = {
      {"ara_costo_promedio", "", V{"01", "02"}, "300.00", "354.00"},
      {"ara_ultimo_costo", "", V{"01", "02"}, "310.00", "365.80"},
      {"ara_costo_estandar", "02", V{"02"}, "305.00", "359.90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.campo);
    m().gsFieldCosto = c.campo;
    d_.Run([&] {
      ex.lsArticulo = "A001";
      ex.lsAlmacen = c.almacen;
      ex.Show();
      ex.buscar();
    });
    EXPECT_EQ(Codigos(ex.qryinventario, "alm_codigo"), c.almacenes);
    EXPECT_EQ(ex.editart_descripcion.Text(), "Cemento gris 42.5 kg");
    EXPECT_EQ(ex.editart_referencia.Text(), "CEM-42");
    EXPECT_EQ(Celda(ex.UniDBGrid1, ex.qryinventario, "ara_costo_actual"), c.costo);
    EXPECT_EQ(Celda(ex.UniDBGrid1, ex.qryinventario, "ara_costo_actual_masitbis"), c.conitbis);
  }
  // Zero stock is listed; no stock row at all lists nothing.
  d_.Run([&] {
    ex.lsArticulo = "A002";
    ex.lsAlmacen.clear();
    ex.buscar();
  });
  EXPECT_EQ(Celda(ex.UniDBGrid1, ex.qryinventario, "ara_existencia"), "0.00");
  d_.Click(ex.btncerrar);
  EXPECT_FALSE(ex.Visible());
  EXPECT_EQ(ex.lsArticulo, "");

  m().gsFieldCosto = "art_precio";
  d_.Run([&] {
    ex.lsArticulo = "A001";
    ex.buscar();
  });
  EXPECT_NE(d_.LastMessage().find("La columna de costo"), std::string::npos) << d_.LastMessage();
}

}  // namespace
}  // namespace balemo::coretest
