// The inventory statistics and the stock, price and cost queries: the
// groupings over the user's companies with zero stock left in or out, the
// highest cost of the grouped rows, the costing letter read as average or
// last, the tax box and its visibility, the user's warehouses standing for an
// empty warehouse, the salespeople's marked-up cost, costs hidden from a user
// who may not see them, the article filter block and the export's heading,
// and codes in another case meeting their article, line, sub-line and brand.
#include <gtest/gtest.h>

#include <utility>

#include "core/menucommands.h"
#include "platform/util/parse.h"
#include "reports/reportsforms.h"
#include "reports/statistics/uestadisticasdeinventario.h"
#include "reports/stock/uconsultaexistenciasprecioscostos.h"
#include "stock_fixture.h"
#include "testkit/uidriver.h"
#include "testkit/xlsxread.h"

namespace balemo::reportstest {
namespace {

using reports::Tfconsultaexistenciasprecioscostos;
using reports::Tfconsultaexistenciasprecioscostosvendedores;
using reports::Tfestadisticasdeinventario;
using reports::TStockGridForm;
using testkit::UiDriver;

// The grid as shown: the group or warehouse name, the code, stock, cost and price.
std::string Shown(TStockGridForm& f, const char* last) {
  auto& q = f.qryinventario;
  if (!q.Active()) return "closed";
  std::string rows;
  const auto cell = [&](const char* field) {
    return f.UniDBGrid1.Column(field)->Format(q.FieldByName(field).AsValue());
  };
  for (q.First(); !q.Eof(); q.Next())
    rows += q.FieldByName(last).AsString() + " " + q.FieldByName("art_codigo").AsString() + " " +
            cell("ara_existencia") + " " + cell("ara_costo_unitario") + " " + cell("art_precio") + "; ";
  return rows;
}

class InventoryStatisticsTest : public StockTest {
 protected:
  Tfestadisticasdeinventario& Open() {
    auto& f = d_.Open<Tfestadisticasdeinventario>();
    d_.Choose(f.cborden, 0);
    return f;
  }
  UiDriver d_;
};

TEST_F(InventoryStatisticsTest, EachGroupingSumsTheStockWithTheHighestCostAndPrice) {
  struct Case {
    int grupo;
    const char* cia;
    bool cero;
    const char* rows;
  } cases[] = {
      // Every company of the user: A1's stock of four warehouses, the highest average cost with tax.
      {0, "", false,
       "Todas las compañías A1 26.00 354.00 200.00; Todas las compañías A3 0.01 1.00 5.00; "
       "Todas las compañías A4 3.00 11.80 10.00; "},
      // Zero and negative stock summed in; A2 has no tax rate, so no cost.
      {0, "", true,
       "Todas las compañías A1 26.00 354.00 200.00; Todas las compañías A2 -2.00  80.00; "
       "Todas las compañías A3 0.01 1.00 5.00; Todas las compañías A4 3.00 11.80 10.00; "},
      {0, "01", false,
       "Todas las compañías A1 22.00 354.00 150.00; Todas las compañías A3 0.01 1.00 5.00; "
       "Todas las compañías A4 3.00 11.80 10.00; "},
      {1, "", false,
       "Compañía Demo, S.R.L. A1 22.00 354.00 150.00; Otra compañía A1 4.00 236.00 200.00; "
       "Compañía Demo, S.R.L. A3 0.01 1.00 5.00; Compañía Demo, S.R.L. A4 3.00 11.80 10.00; "},
      {2, "01", false,
       "Almacén Principal A1 10.00 118.00 150.00; Almacén Norte A1 5.00 141.60 150.00; "
       "Almacén Sur A1 7.00 354.00 150.00; Almacén Principal A3 0.01 1.00 5.00; "
       "Almacén Norte A4 3.00 11.80 10.00; "},
      {2, "02", true, "Otro almacén A1 4.00 236.00 200.00; "},
  };
  auto& f = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grupo << " '" << c.cia << "' " << c.cero);
    d_.Choose(f.cbgrupo, c.grupo);
    d_.ChooseKey(f.dblcompania, c.cia);
    d_.Check(f.cbexistenciacero, c.cero);
    d_.Click(f.UniButton1);
    EXPECT_EQ(Shown(f, "descripcion"), c.rows);
    EXPECT_EQ(f.UniDBGrid1.PageSize(), f.qryinventario.RecordCount());
  }
}

// By description the names sort as on SQLite on both engines: ASCII
// letters without regard to case, accented ones as stored ("Éter" before
// "éster"), an article without a name first. Each change on top of the last.
TEST_F(InventoryStatisticsTest, ByDescriptionAccentedNamesSortAsStoredAndArticlesWithoutOneFirst) {
  const std::pair<const char*, const char*> cases[] = {
      {"update articulos set art_descripcion = case art_codigo when 'A3' then 'Éter' else 'éster' end "
       "where cia_codigo = '01' and art_codigo in ('A3', 'A4')",
       "Todas las compañías A1 26.00 354.00 200.00; Todas las compañías A3 0.01 1.00 5.00; "
       "Todas las compañías A4 3.00 11.80 10.00; "},
      {"update articulos set art_descripcion = null where cia_codigo = '01' and art_codigo = 'A4'",
       "Todas las compañías A4 3.00 11.80 10.00; Todas las compañías A1 26.00 354.00 200.00; "
       "Todas las compañías A3 0.01 1.00 5.00; "},
  };
  auto& f = Open();
  d_.ChooseKey(f.dblcompania, "");
  d_.Choose(f.cborden, 1);
  for (const auto& [change, rows] : cases) {
    SCOPED_TRACE(change);
    coretest::Exec(conn(), change);
    d_.Click(f.UniButton1);
    EXPECT_EQ(Shown(f, "descripcion"), rows);
  }
}

// A list's rows in full: the group or warehouse, the code (lower-cased: a
// group shows one of its spellings) and the fields given.
std::string Listed(TStockGridForm& f, const char* group, std::initializer_list<const char*> fields) {
  auto& q = f.qryinventario;
  std::string rows;
  for (q.First(); !q.Eof(); q.Next()) {
    rows += q.FieldByName(group).AsString() + "|" + util::Lower(q.FieldByName("art_codigo").AsString()) + "|";
    for (const char* field : fields) rows += q.FieldByName(field).AsString() + "|";
    rows += "; ";
  }
  return rows;
}

// Codes typed in another case still meet: a stock row's article code, an
// article's line, sub-line and brand codes. Each grouping of the statistics
// lists the same rows, stock, costs, prices and names as while every code was
// spelled as its master's, and so does the stock query, row by row with the
// line's, sub-line's and brand's names.
TEST_F(InventoryStatisticsTest, CodesInAnotherCaseMeetTheirArticleLineSubLineAndBrand) {
  auto& f = Open();
  d_.ChooseKey(f.dblcompania, "");
  d_.Check(f.cbexistenciacero, true);
  auto& porFila = d_.Open<Tfconsultaexistenciasprecioscostos>();
  d_.Check(porFila.cbexistenciacero, true);
  const auto listados = [&] {
    std::vector<std::string> out;
    for (int grupo = 0; grupo < 3; ++grupo) {
      d_.Choose(f.cbgrupo, grupo);
      d_.Click(f.UniButton1);
      out.push_back(Listed(f, "descripcion",
                           {"ara_existencia", "ara_costo_unitario", "art_precio", "art_descripcion", "art_referencia"}));
    }
    d_.Click(porFila.UniButton1);
    out.push_back(Listed(porFila, "alm_descripcion",
                         {"ara_existencia", "ara_costo_unitario", "ara_ultimo_costo", "art_precio", "art_descripcion",
                          "lin_descripcion", "sbl_descripcion", "mar_descripcion"}));
    return out;
  };
  const std::vector<std::string> before = listados();
  ASSERT_NE(before[2].find("|a3|0.01|"), std::string::npos) << before[2];
  ASSERT_NE(before[0].find("|a2|-2|"), std::string::npos) << before[0];
  ASSERT_NE(before[3].find("|Clavo|Ferretería|Clavos y martillos|Marca Uno|"), std::string::npos) << before[3];
  ASSERT_NE(before[3].find("|Brocha|Pinturas|"), std::string::npos) << before[3];
  coretest::Exec(conn(), R"sql(
update articulos_almacen set art_codigo = 'a1' where cia_codigo = '01' and alm_codigo = '02' and art_codigo = 'A1';
update articulos_almacen set art_codigo = 'a3' where art_codigo = 'A3';
update articulos set lin_codigo = 'l1', sbl_codigo = 's1', mar_codigo = 'm1'
 where cia_codigo = '01' and art_codigo = 'A3';
update articulos set lin_codigo = 'l2' where cia_codigo = '01' and art_codigo = 'A2';
)sql");
  const std::vector<std::string> after = listados();
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i], before[i]);
  }
}

TEST_F(InventoryStatisticsTest, AnEmptyCompanyStandsForTheUsersCompaniesOnly) {
  m().gsciasusr = "('01')";
  auto& f = Open();
  d_.ChooseKey(f.dblcompania, "");
  d_.Choose(f.cbgrupo, Tfestadisticasdeinventario::Compania);
  d_.Click(f.UniButton1);
  EXPECT_EQ(Shown(f, "descripcion"),
            "Compañía Demo, S.R.L. A1 22.00 354.00 150.00; "
            "Compañía Demo, S.R.L. A3 0.01 1.00 5.00; "
            "Compañía Demo, S.R.L. A4 3.00 11.80 10.00; ");
}

TEST_F(InventoryStatisticsTest, TheCostingLetterPicksAverageOrLastWithOrWithoutTax) {
  struct Case {
    const char* letra;
    bool itbis;
    const char* rows;
  } cases[] = {
      {"P", true, "Almacén Principal A1 10.00 118.00 150.00; "},
      {"P", false, "Almacén Principal A1 10.00 100.00 150.00; "},
      {"U", true, "Almacén Principal A1 10.00 129.80 150.00; "},
      {"U", false, "Almacén Principal A1 10.00 110.00 150.00; "},
      // A standard costing shows the last cost in the stock lists.
      {"E", true, "Almacén Principal A1 10.00 129.80 150.00; "},
      {"", false, "Almacén Principal A1 10.00 110.00 150.00; "},
  };
  auto& f = Open();
  d_.Choose(f.cbgrupo, Tfestadisticasdeinventario::Almacen);
  d_.ChooseKey(f.dblalmacen, "01");
  d_.Type(f.editart_codigo, "A1");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.letra << " " << c.itbis);
    m().gs_tipo_costo = c.letra;
    d_.Check(f.cbitbis, c.itbis);
    d_.Click(f.UniButton1);
    EXPECT_EQ(Shown(f, "descripcion"), c.rows);
  }
}

TEST_F(InventoryStatisticsTest, TheTaxBoxIsShownAndCheckedAtEachActivation) {
  auto& f = d_.Open<Tfestadisticasdeinventario>();
  EXPECT_TRUE(f.cbitbis.Visible());
  EXPECT_EQ(f.Caption(), "Reporte de existencias, precios y costos");
  d_.Check(f.cbitbis, false);
  d_.Open<Tfestadisticasdeinventario>();
  EXPECT_TRUE(f.cbitbis.Visible());
  EXPECT_TRUE(f.cbitbis.Checked());
  // The menu item opens the session's form.
  const auto* cmd = core::FindMenuCommand("Inventario3");
  ASSERT_NE(cmd, nullptr);
  reports::RegisterReportForms();
  auto open = core::FindMenuTarget(cmd->target);
  ASSERT_TRUE(open);
  ui::Form* form = nullptr;
  d_.Run([&] { form = &open(); });
  EXPECT_EQ(form, &f);
}

TEST_F(InventoryStatisticsTest, NoRowsSaysSoAndKeepsThePanelOpen) {
  auto& f = Open();
  d_.ChooseKey(f.dbllinea, "L2");
  d_.Click(f.UniButton1);
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("no hay registros"));
  EXPECT_FALSE(f.pnlfiltro.Collapsed());
  d_.ChooseKey(f.dbllinea, "L1");
  d_.Click(f.UniButton1);
  EXPECT_TRUE(f.pnlfiltro.Collapsed());
}

TEST_F(InventoryStatisticsTest, AnUnknownCodeIsToldAndStillFilters) {
  auto& f = Open();
  d_.Type(f.editart_descripcion, "viejo");
  d_.Type(f.editart_codigo, "ZZ");
  d_.Leave();
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("codigo no encontrado"));
  EXPECT_EQ(f.editart_descripcion.Text(), "");
  EXPECT_EQ(f.editart_codigo.Text(), "ZZ");
  d_.ClearMessages();
  d_.Click(f.UniButton1);
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("no hay registros"));
  // The code is looked up among the session company's articles whatever company is chosen.
  d_.ChooseKey(f.dblcompania, "02");
  d_.Type(f.editart_codigo, "A1");
  d_.Leave();
  EXPECT_EQ(f.editart_descripcion.Text(), "Martillo");
}

TEST_F(InventoryStatisticsTest, TheSubLinesFollowTheChosenCompanyAndLine) {
  auto& f = Open();
  EXPECT_FALSE(f.articleFilter().qrysublineas.Active());
  d_.ChooseKey(f.dbllinea, "L1");
  ASSERT_TRUE(f.articleFilter().qrysublineas.Active());
  EXPECT_EQ(f.articleFilter().qrysublineas.RecordCount(), 1);
  d_.ChooseKey(f.dblcompania, "02");
  EXPECT_FALSE(f.articleFilter().qrysublineas.Active());
  EXPECT_EQ(f.articleFilter().qrylineas.RecordCount(), 1);
  // The other choices stay when the company changes.
  EXPECT_EQ(f.dbllinea.KeyValue(), "L1");
  d_.ChooseKey(f.dbllinea, "");
  d_.ChooseKey(f.dbllinea, "L1");
  EXPECT_EQ(f.articleFilter().qrysublineas.RecordCount(), 2);
}

TEST_F(InventoryStatisticsTest, ThePickListStaysInThePanelWhateverItsButtonsDo) {
  auto& f = Open();
  EXPECT_TRUE(f.framearticulo.Visible());
  d_.Click(f.framearticulo.unibutton1);
  EXPECT_TRUE(f.framearticulo.Visible());
  d_.Type(f.framearticulo.editbuscar, "Clav");
  d_.PressKey(f.framearticulo.editbuscar, ui::VK_RETURN);
  d_.ChooseRow(f.framearticulo.UniDBGrid1, 0);
  d_.Click(f.framearticulo.unibutton2);
  EXPECT_TRUE(f.framearticulo.Visible());
  EXPECT_EQ(f.editart_codigo.Text(), "A3");
  EXPECT_EQ(f.editart_descripcion.Text(), "Clavo R-3");
  d_.Click(f.UniButton1);
  EXPECT_EQ(Shown(f, "descripcion"), "Todas las compañías A3 0.01 1.00 5.00; ");
  // Escape hides it, and nothing but a new form shows it again.
  d_.PressKey(f.framearticulo.editbuscar, ui::VK_ESCAPE);
  EXPECT_FALSE(f.framearticulo.Visible());
  d_.ChooseKey(f.dblcompania, "02");
  d_.Click(f.UniButton1);
  EXPECT_FALSE(f.framearticulo.Visible());
}

TEST_F(InventoryStatisticsTest, ADescriptionWithAQuoteMatchesDescriptionOrReferenceLiterally) {
  auto& f = Open();
  d_.Check(f.cbexistenciacero, true);
  d_.ChooseKey(f.dblcompania, "01");
  struct Case {
    const char* text;
    const char* rows;
  } cases[] = {
      {"O'B", "Todas las compañías A2 -2.00  80.00; "},
      {"artill", "Todas las compañías A1 22.00 354.00 150.00; "},
      {"R-%", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    d_.ClearMessages();
    d_.Type(f.editart_descripcion, c.text);
    d_.Click(f.UniButton1);
    EXPECT_EQ(Shown(f, "descripcion"), c.rows);
  }
}

TEST_F(InventoryStatisticsTest, AUserWhoMayNotSeeCostsSeesStarsOnScreenAndInTheFile) {
  m().gsFormatCosto = "*";
  auto& f = Open();
  d_.Type(f.editart_codigo, "A3");
  d_.Click(f.UniButton1);
  EXPECT_EQ(Shown(f, "descripcion"), "Todas las compañías A3 0.01 * 5.00; ");
  d_.Click(f.btnexcel);
  const auto sent = d_.Downloads();
  ASSERT_EQ(sent.size(), 1u);
  const auto sheet = testkit::Read(d_.CachePath() + sent[0].first);
  EXPECT_EQ(sheet.Row(1), std::vector<std::string>{"CONSULTA DE INVENTARIO"});
  EXPECT_EQ(sheet.Row(2), std::vector<std::string>{"COMPAÑIA: [01] Compañía Demo, S.R.L."});
  std::vector<std::string> found;
  for (const auto& [n, cells] : sheet.rows)
    if (!sheet.Row(n).empty() && sheet.Row(n)[0] == "A3") found = sheet.Row(n);
  ASSERT_EQ(found.size(), 7u);
  EXPECT_EQ(found[4], "*");
  EXPECT_EQ(found[5], "5|#,##0.00");
}

class StockQueryTest : public StockTest {
 protected:
  UiDriver d_;
};

TEST_F(StockQueryTest, TheUsersWarehousesStandForAnEmptyOneInWarehouseThenNameOrder) {
  struct Case {
    const char* almacenes;
    const char* alm;
    int orden;
    const char* rows;
  } cases[] = {
      {"('01','02')", "", 1,
       "Almacén Principal A3 0.01 1.00 5.00; Almacén Principal A1 10.00 118.00 150.00; "
       "Almacén Norte A4 3.00 11.80 10.00; Almacén Norte A1 5.00 141.60 150.00; "},
      {"('01','02')", "", 0,
       "Almacén Principal A1 10.00 118.00 150.00; Almacén Principal A3 0.01 1.00 5.00; "
       "Almacén Norte A1 5.00 141.60 150.00; Almacén Norte A4 3.00 11.80 10.00; "},
      {"('01','02')", "02", 1, "Almacén Norte A4 3.00 11.80 10.00; Almacén Norte A1 5.00 141.60 150.00; "},
      {"('02')", "", 2, "Almacén Norte A1 5.00 141.60 150.00; Almacén Norte A4 3.00 11.80 10.00; "},
      // No warehouse of the user: nothing qualifies.
      {"", "", 1, "no hay registros"},
  };
  auto& f = d_.Open<Tfconsultaexistenciasprecioscostos>();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.almacenes << " '" << c.alm << "' " << c.orden);
    m().gsalmsusr = c.almacenes;
    d_.ClearMessages();
    d_.ChooseKey(f.dblalmacen, c.alm);
    d_.Choose(f.cborden, c.orden);
    d_.Click(f.UniButton1);
    EXPECT_EQ(d_.Messages().empty() ? Shown(f, "alm_descripcion") : d_.LastMessage(),
              std::string(c.rows) == "no hay registros" ? m().mensajesistema("no hay registros") : c.rows);
  }
}

TEST_F(StockQueryTest, TheSalespeoplesCostIsRaisedByTheirMarkupAndTaxAndEmptyWithoutAMarkup) {
  auto& f = d_.Open<Tfconsultaexistenciasprecioscostosvendedores>();
  EXPECT_EQ(f.Caption(), "Consulta de existencias, precios y costos para vendedores");
  EXPECT_EQ(f.cbitbis.Caption(), "ITBIS Incluido");
  EXPECT_FALSE(f.cbitbis.Enabled());
  d_.ChooseKey(f.dblalmacen, "01");
  d_.Check(f.cbexistenciacero, true);
  d_.Choose(f.cborden, 0);
  d_.Click(f.UniButton1);
  // A1: 100 x 1.20 x 1.18; A2 has no markup; A3 has 0% of each.
  EXPECT_EQ(Shown(f, "alm_descripcion"),
            "Almacén Principal A1 10.00 141.60 150.00; "
            "Almacén Principal A2 0.00  80.00; Almacén Principal A3 0.01 1.00 5.00; ");
  // Each activation shows the tax box checked.
  d_.Open<Tfconsultaexistenciasprecioscostosvendedores>();
  EXPECT_TRUE(f.cbitbis.Checked());
  EXPECT_TRUE(f.cbitbis.Visible());
}

TEST_F(StockQueryTest, CostsFollowTheCostMask) {
  m().gsFormatCosto = "*";
  auto& f = d_.Open<Tfconsultaexistenciasprecioscostos>();
  EXPECT_TRUE(f.cbitbis.Visible());
  d_.ChooseKey(f.dblalmacen, "02");
  d_.Click(f.UniButton1);
  EXPECT_EQ(Shown(f, "alm_descripcion"), "Almacén Norte A4 3.00 * 10.00; Almacén Norte A1 5.00 * 150.00; ");
  auto& v = d_.Open<Tfconsultaexistenciasprecioscostosvendedores>();
  d_.ChooseKey(v.dblalmacen, "02");
  d_.Click(v.UniButton1);
  EXPECT_EQ(Shown(v, "alm_descripcion"), "Almacén Norte A4 3.00 * 10.00; Almacén Norte A1 5.00 * 150.00; ");
}

TEST_F(StockQueryTest, TheMenuItemsOpenTheQueries) {
  reports::RegisterReportForms();
  struct Case {
    const char* item;
    const char* caption;
  } cases[] = {{"Productosyservicios2", "Consulta de existencias, precios y costos"},
               {"Ordenesdecompras2", "Consulta de existencias, precios y costos para vendedores"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const auto* cmd = core::FindMenuCommand(c.item);
    ASSERT_NE(cmd, nullptr);
    auto open = core::FindMenuTarget(cmd->target);
    ASSERT_TRUE(open);
    ui::Form* form = nullptr;
    d_.Run([&] { form = &open(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), c.caption);
  }
}

}  // namespace
}  // namespace balemo::reportstest
