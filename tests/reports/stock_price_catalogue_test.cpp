// The stock, price and cost list, the product catalogue and the lines and
// brands lists, read back from their files: stock above zero or exactly zero
// of the user's warehouses, the prices the view works out from the company's
// cost, the costs as "*" for a user who may not see them, warehouse groups
// kept on one page; the catalogue's line and sub-line counts and its total,
// articles without stock; the lines and brands in both formats, a line
// without sub-lines left out and its silent stop; the filters bound; the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "core/menucommands.h"
#include "reports/reportsforms.h"
#include "reports/stock/ureportedelineas.h"
#include "reports/stock/ureportedeproductos.h"
#include "reports/stock/ureporteexistenciapreciocosto.h"
#include "stock_fixture.h"
#include "testkit/pdftext.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"
#include "testkit/xlsxread.h"

namespace balemo::reportstest {
namespace {

using reports::TClassificationReport;
using reports::Tfreportedelineas;
using reports::Tfreportedemarcas;
using reports::Tfreportedeproductos;
using reports::Tfreporteexistenciapreciocosto;
using reports::TStockPrintForm;
using Strings = std::vector<std::string>;

// Both groups of tests below drive real forms through d_ and then check either the form's query
// (Rows) or the file it wrote (Pages, Bodies, Body), so a fault in selecting and a fault in
// printing show up apart.
class PriceCatalogueTest : public StockTest {
 protected:
  // A1 gets a minimum margin of 5% and a markup of 30%, which the expected prices are built on,
  // and a standard cost of 95 in each warehouse of company 01. The other articles keep no standard
  // cost.
  PriceCatalogueTest() {
    coretest::Exec(conn(), R"sql(
update articulos set art_margen_minimo_venta = 5, art_markup = 30, art_otro_precio = 135
 where cia_codigo = '01' and art_codigo = 'A1';
update articulos_almacen set ara_costo_estandar = 95 where cia_codigo = '01' and art_codigo = 'A1';
)sql");
  }
  // The rows of the last run, "warehouse/article" (the article alone without a warehouse).
  static Strings Rows(TStockPrintForm& f) {
    // This reads the query the form left open, not the printed file. A query that is not active
    // gives no rows instead of failing.
    Strings out;
    auto& q = f.qryinventario;
    if (!q.Active()) return out;
    // The catalogue's query has no warehouse column, so the field is looked up first and the
    // prefix is dropped when it is missing.
    const bool almacen = q.FindField("alm_codigo");
    for (q.First(); !q.Eof(); q.Next())
      out.push_back((almacen ? q.FieldByName("alm_codigo").AsString() + "/" : std::string()) +
                    q.FieldByName("art_codigo").AsString());
    return out;
  }
  // The file of the last print.
  std::string LastFile() { return testkit::PreviewFile(d_.CachePath(), m().gsReportname); }
  // Each page's printed lines.
  std::vector<Strings> Pages() {
    // An empty report name means nothing was printed, and there is no file to open.
    std::vector<Strings> out;
    if (m().gsReportname.empty()) return out;
    for (const auto& page : testkit::PdfPages(LastFile())) out.push_back(testkit::PdfLines(page));
    return out;
  }
  // The lines under the column titles of every page, the last title line
  // starting with `lastTitle`.
  std::vector<Strings> Bodies(const std::string& lastTitle) {
    // Every page gives one entry, an empty one when the title is not found, so the index here
    // stays the page number.
    std::vector<Strings> out;
    for (const Strings& page : Pages()) {
      // The comparison is with the start of the line, so a caller may pass just the first words of
      // the title.
      auto it = std::find_if(page.begin(), page.end(),
                             [&](const std::string& l) { return l.rfind(lastTitle, 0) == 0; });
      out.push_back(it == page.end() ? Strings{} : Strings(it + 1, page.end()));
    }
    return out;
  }
  // Joins the pages for tests that do not care where they break; use Bodies when the page matters.
  Strings Body(const std::string& lastTitle) {
    Strings all;
    for (const Strings& page : Bodies(lastTitle)) all.insert(all.end(), page.begin(), page.end());
    return all;
  }
  // Matches a part of a line, so it suits headings whose surrounding text is not under test.
  static bool Shows(const Strings& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != l.npos; });
  }
  // Ok of the output box, as PDF or XLSX.
  void Ok(core::Tfframesendto& box, bool xlsx) {
    // A failed ASSERT leaves only this helper, not the test that called it, so later checks in
    // that test still run.
    ASSERT_TRUE(box.Visible());
    // The format button only selects; UniButton3 then confirms and the file is written.
    d_.Click(xlsx ? box.btnxls : box.btnpdf);
    d_.Click(box.UniButton3);
  }
  testkit::UiDriver d_;
};

// ---------------------------------------------------------------------------
// Stock, prices and costs.

TEST_F(PriceCatalogueTest, ListsStockAboveZeroOrExactlyZeroOfTheChosenOrTheUsersWarehouses) {
  // A1 has 10 and A3 has 0.01 in warehouse 01, A1 has 5 and A4 has 3 in warehouse 02: those are
  // the rows above zero. Only A2 in 01 stands at exactly 0, so asking for zero stock in 02 finds
  // nothing.
  struct Case {
    const char* alm;
    bool cero;
    Strings rows;
  } cases[] = {
      // Warehouse 03 is not the user's; -2 of A2 in 02 is in neither list; 0.01 is above zero.
      {"", false, {"01/A1", "01/A3", "02/A1", "02/A4"}},
      {"", true, {"01/A2"}},
      {"02", false, {"02/A1", "02/A4"}},
      {"02", true, {}},
  };
  auto& f = d_.Open<Tfreporteexistenciapreciocosto>();
  EXPECT_EQ(f.Caption(), "Reporte de existencias, precios y costos");
  EXPECT_FALSE(f.cbExistenciacero.Checked());
  // With grouping by line on, A4, which has no line, would come before A1 in warehouse 02. Turning
  // it off leaves the order by article code inside each warehouse.
  d_.Check(f.cblinea, false);
  d_.Choose(f.cborden, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.alm << "' " << c.cero);
    // Without this the "no hay registros" of one case would still be the last message in the next.
    d_.ClearMessages();
    d_.ChooseKey(f.dblalmacen, c.alm);
    d_.Check(f.cbExistenciacero, c.cero);
    d_.Click(f.UniButton1);
    EXPECT_EQ(Rows(f), c.rows);
    // The previous case leaves the output box open, so the last one also shows that a run without
    // rows closes it.
    EXPECT_EQ(f.framesendto.Visible(), !c.rows.empty());
    EXPECT_EQ(d_.LastMessage(), c.rows.empty() ? m().mensajesistema("no hay registros") : "");
  }
  // Running the list, with or without rows, adds nothing to this table.
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0");
}

TEST_F(PriceCatalogueTest, PrintsCostsAndPricesPerWarehouseAndStarsForAUserWhoMayNotSeeCosts) {
  // The line for A1 in warehouse 01, figure by figure: stock 10, cost 100, cost with 18% tax 118,
  // minimum margin 5%, minimum price 100 x 1.10 x 1.05 = 115.50, markup 30%, calculated price 100
  // x 1.10 x 1.30 = 143, current price 150. The 1.10 is the article's cost markup. In warehouse 02
  // the same sums start from 120.
  struct Case {
    const char* costMask;
    Strings lines;
  } cases[] = {
      {"#,0.00",
       {"01 Almacén Principal", "A1 Martillo R-1 10.00 100.00 118.00 5.00% 115.50 30.00% 143.00 150.00",
        "A3 Clavo R-3 0.01 1.00 1.00 0.00% 1.10 0.00% 1.10 5.00", "Total Almacén Principal 2 Articulo(s)",
        "02 Almacén Norte", "A4 Destornillador R-4 3.00 10.00 11.80 0.00% 10.00 0.00% 10.00 10.00",
        "A1 Martillo R-1 5.00 120.00 141.60 5.00% 138.60 30.00% 171.60 150.00",
        "Total Almacén Norte 2 Articulo(s)"}},
      {"*",
       {"01 Almacén Principal", "A1 Martillo R-1 10.00 * * 5.00% 115.50 30.00% 143.00 150.00",
        "A3 Clavo R-3 0.01 * * 0.00% 1.10 0.00% 1.10 5.00", "Total Almacén Principal 2 Articulo(s)",
        "02 Almacén Norte", "A4 Destornillador R-4 3.00 * * 0.00% 10.00 0.00% 10.00 10.00",
        "A1 Martillo R-1 5.00 * * 5.00% 138.60 30.00% 171.60 150.00", "Total Almacén Norte 2 Articulo(s)"}},
  };
  auto& f = d_.Open<Tfreporteexistenciapreciocosto>();
  // Grouping by line keeps its initial setting, which is why A4 precedes A1 in warehouse 02
  // although the order is by code.
  d_.Choose(f.cborden, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.costMask);
    // The mask is read at print time, so the same open form can print both ways. With "*" the two
    // cost columns are hidden, and the prices, margins and stock stay as they were.
    m().gsFormatCosto = c.costMask;
    d_.Click(f.UniButton1);
    Ok(f.framesendto, false);
    EXPECT_FALSE(f.framesendto.Visible());
    EXPECT_EQ(LastFile().substr(LastFile().size() - 4), ".pdf");
    const auto pages = Pages();
    // An ASSERT, because pages[0] is used right below and would not exist if nothing had been
    // printed.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(Shows(pages[0], "Compañía Demo, S.R.L.")) << testing::PrintToString(pages[0]);
    EXPECT_TRUE(Shows(pages[0], "Reporte de Existencias, Precios y Costos"));
    // "Agrupar por linea" orders only (A4 has no line): no line or sub-line bands.
    EXPECT_EQ(Body("ACTUAL ITBIS MINIMO"), c.lines) << testing::PrintToString(pages[0]);
    // Every caption whole ("EXISTENCIA", not "XISTENCIA"), also with the widest rows.
    EXPECT_EQ(testkit::LayoutProblems(*f.ppReport1, false), Strings{});
  }
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0");
}

TEST_F(PriceCatalogueTest, TheViewTakesTheCompanysCostInUseAndCountsAnEmptyPercentageAsZero) {
  // P takes the average cost, U the last and E the standard one; an unknown letter or no
  // parameters row falls back to the average. With U, A1 costs 110, so 110 x 1.18 = 129.8, 110 x
  // 1.10 x 1.05 = 127.05 and 110 x 1.10 x 1.30 = 157.3. A2 has no percentages that raise it, so
  // its four figures are equal, and with E they are 0 since it has no standard cost.
  struct Case {
    const char* letra;  // null: no parameters row
    const char* a1;     // A1 in 01: cost, cost with tax, minimum price, calculated price
    const char* a2;     // A2 in 01, no tax rate, no salespeople's markup
  } cases[] = {
      {"P", "100|118|115.5|143", "50|50|50|50"},     {"U", "110|129.8|127.05|157.3", "60|60|60|60"},
      {"E", "95|112.1|109.725|135.85", "0|0|0|0"},   {"X", "100|118|115.5|143", "50|50|50|50"},
      {nullptr, "100|118|115.5|143", "50|50|50|50"},
  };
  // Reads the view directly, without a form, so the arithmetic is checked apart from the printing.
  const auto row = [&](const char* art) {
    db::Query q(&conn());
    q.SQL.SetText(
        "select costo_unitario, costo_unitario_mas_itbis, art_precio_venta_minimo, art_precio_venta"
        " from viewprecio_venta where cia_codigo = '01' and alm_codigo = '01' and art_codigo = :art");
    q.ParamByName("art").SetAsString(art);
    q.Open();
    std::string out;
    for (int i = 0; i < q.FieldCount(); ++i) {
      char buf[32];
      // "%.10g" drops trailing zeros, so 118.0000 reads as 118 while 109.725 keeps its three
      // decimals.
      std::snprintf(buf, sizeof buf, "%.10g", q.Fields(i).AsFloat());
      out += (i ? "|" : "") + std::string(buf);
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letra ? c.letra : "none");
    // Cleared first in every case, so there is one parameters row at most and none at all when the
    // letter is null.
    coretest::Exec(conn(), "delete from parametros_inv where cia_codigo = '01'");
    if (c.letra)
      coretest::Exec(
          conn(),
          std::string("insert into parametros_inv (cia_codigo, par_costo_utilizado) values ('01', '") +
              c.letra + "')");
    EXPECT_EQ(row("A1"), c.a1);
    EXPECT_EQ(row("A2"), c.a2);
  }
}

TEST_F(PriceCatalogueTest, XlsxCarriesTheSameRowsWithStarsInPlaceOfHiddenCosts) {
  // The mask is set before the form runs, so the sheet is expected to hold "*" as text where the
  // costs would be.
  m().gsFormatCosto = "*";
  auto& f = d_.Open<Tfreporteexistenciapreciocosto>();
  d_.ChooseKey(f.dblalmacen, "02");
  d_.Choose(f.cborden, 0);
  d_.Click(f.UniButton1);
  Ok(f.framesendto, true);
  ASSERT_EQ(LastFile().substr(LastFile().size() - 5), ".xlsx");
  const testkit::Sheet sheet = testkit::Read(LastFile());
  // The sheet's rows are copied into a plain list to be searched by content, which keeps the test
  // independent of the row numbers the export uses.
  std::vector<Strings> rows;
  for (const auto& [r, cells] : sheet.rows) rows.push_back(sheet.Row(r));
  // Found by its first cell; the check for an empty row comes first because r[0] would otherwise
  // be read from nothing.
  const auto a4 =
      std::find_if(rows.begin(), rows.end(), [](const Strings& r) { return !r.empty() && r[0] == "A4"; });
  ASSERT_NE(a4, rows.end()) << testing::PrintToString(rows);
  // A margin is one cell, its percent sign in the cell's format, so every
  // figure after it stays under its own title.
  EXPECT_EQ(*a4, (Strings{"A4", "Destornillador", "R-4", "3|#,##0.00", "*", "*", "0|#,##0.00\"%\"",
                          "10|#,##0.00", "0|#,##0.00\"%\"", "10|#,##0.00", "10|#,##0.00"}));
  const auto titles =
      std::find_if(rows.begin(), rows.end(), [](const Strings& r) { return !r.empty() && r[0] == "CODIGO"; });
  ASSERT_NE(titles, rows.end()) << testing::PrintToString(rows);
  // Equal lengths catch a figure that was split over two cells or a title without a column, either
  // of which would shift what follows.
  EXPECT_EQ(titles->size(), a4->size()) << "a title over every figure";
  EXPECT_EQ(titles->back(), "PRECIO ACTUAL");
  // The count in the total is a number in a cell of its own, not part of the text around it.
  EXPECT_NE(std::find(rows.begin(), rows.end(), (Strings{"Total Almacén Norte", "2|#,##0", "Articulo(s)"})),
            rows.end())
      << testing::PrintToString(rows);
  EXPECT_EQ(testkit::LayoutProblems(*f.ppReport1, true), Strings{});
}

TEST_F(PriceCatalogueTest, AWarehouseThatFitsOnAPageDoesNotBreakAcrossTwo) {
  // 37 rows in warehouse 01 fill most of the first page; the 17 of 02 fit on the second.
  std::string sql;
  // The first 35 articles go to warehouse 01, where A1 and A3 make them 37; the other 15 go to 02,
  // where A1 and A4 make them 17. Codes B100 to B149 all have the same length, so they sort as
  // text in numeric order.
  for (int i = 0; i < 50; ++i) {
    const std::string art = "B" + std::to_string(100 + i);
    sql +=
        "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_precio) values "
        "('01', '01', '" +
        art + "', 'Tuerca " + art + "', 1);\n";
    sql +=
        "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia) "
        "values ('01', '" +
        std::string(i < 35 ? "01" : "02") + "', '01', '" + art + "', 1);\n";
  }
  coretest::Exec(conn(), sql);
  auto& f = d_.Open<Tfreporteexistenciapreciocosto>();
  d_.Click(f.UniButton1);
  Ok(f.framesendto, false);
  const auto pages = Pages();
  // Were the groups not kept whole, the heading of warehouse 02 would start in the room left on
  // the first page; the check on pages[0] below rules that out.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(Shows(pages[0], "Total Almacén Principal 37 Articulo(s)"));
  EXPECT_FALSE(Shows(pages[0], "Almacén Norte"));
  EXPECT_TRUE(Shows(pages[1], "02 Almacén Norte"));
  EXPECT_TRUE(Shows(pages[1], "Total Almacén Norte 17 Articulo(s)"));
}

TEST_F(PriceCatalogueTest, TheArticleAndClassificationFiltersAreBound) {
  // A2 had no stock above zero, so the stock list would never show it and its cases could only be
  // tested in the catalogue.
  coretest::Exec(
      conn(),
      "update articulos_almacen set ara_existencia = 1 where art_codigo = 'A2' and alm_codigo = '01'");
  // One set of filters is expected to give matching articles in both forms; the stock list repeats
  // an article for each warehouse that holds it. A lone "%" finds nothing because no description
  // or reference contains that character, and "O'B" is found in A2's reference. With the initial
  // order, by description, Clavo (A3) comes before Martillo (A1).
  struct Case {
    const char *codigo, *descripcion, *lin, *sbl, *mar;
    Strings stock, catalogue;
  } cases[] = {
      // A code wins over the description.
      {"A3", "Martillo", "", "", "", {"01/A3"}, {"A3"}},
      // Without one, the text is looked for in the reference too, literally.
      {"", "R-4", "", "", "", {"02/A4"}, {"A4"}},
      {"", "O'B", "", "", "", {"01/A2"}, {"A2"}},
      {"", "%", "", "", "", {}, {}},
      {"", "", "L1", "S1", "M1", {"01/A3", "01/A1", "02/A1"}, {"A3", "A1"}},
      {"", "", "L2", "", "", {"01/A2"}, {"A2"}},
  };
  auto& stock = d_.Open<Tfreporteexistenciapreciocosto>();
  auto& catalogue = d_.Open<Tfreportedeproductos>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codigo << " " << c.descripcion << " " << c.lin);
    // Both forms are driven through their common base, which owns the filter controls, the print
    // button and the query.
    for (TStockPrintForm* f :
         {static_cast<TStockPrintForm*>(&stock), static_cast<TStockPrintForm*>(&catalogue)}) {
      d_.Type(f->editart_codigo, c.codigo);
      // The description is typed after the code because leaving the code box can fill it in from
      // the article. Every filter is set in every case, blanks included, so nothing remains from
      // the case before.
      d_.Type(f->editart_descripcion, c.descripcion);
      d_.ChooseKey(f->dbllinea, c.lin);
      d_.ChooseKey(f->dblsublinea, c.sbl);
      d_.ChooseKey(f->dblmarca, c.mar);
      d_.Click(f->UniButton1);
      EXPECT_EQ(Rows(*f), f == &stock ? c.stock : c.catalogue);
    }
  }
}

TEST_F(PriceCatalogueTest, AClearedCodeLeavesTheDescriptionToSearchByAndThePickListFillsBoth) {
  // Both forms stay open side by side, each with its own filters and pick list.
  auto& stock = d_.Open<Tfreporteexistenciapreciocosto>();
  auto& catalogue = d_.Open<Tfreportedeproductos>();
  for (TStockPrintForm* f :
       {static_cast<TStockPrintForm*>(&stock), static_cast<TStockPrintForm*>(&catalogue)}) {
    SCOPED_TRACE(f->Caption());
    EXPECT_FALSE(f->framearticulo.Visible());
    // UniButton2 opens the pick list; typing a text and pressing Enter searches it, and its
    // unibutton2 accepts the chosen row and closes the list.
    d_.Click(f->UniButton2);
    d_.Type(f->framearticulo.editbuscar, "Marti");
    d_.PressKey(f->framearticulo.editbuscar, ui::VK_RETURN);
    d_.ChooseRow(f->framearticulo.UniDBGrid1, 0);
    d_.Click(f->framearticulo.unibutton2);
    EXPECT_FALSE(f->framearticulo.Visible());
    EXPECT_EQ(f->editart_codigo.Text(), "A1");
    // The pick list writes description and reference together, whereas leaving the code box, a few
    // lines below, replaces that with the description alone.
    EXPECT_EQ(f->editart_descripcion.Text(), "Martillo R-1");
    d_.Type(f->editart_codigo, "A1");
    d_.Leave();
    EXPECT_EQ(f->editart_descripcion.Text(), "Martillo");
    // Emptying the code must not empty the description as well: that text is now the only filter
    // left.
    d_.Type(f->editart_codigo, "");
    d_.Leave();
    EXPECT_EQ(f->editart_descripcion.Text(), "Martillo");
    d_.Click(f->UniButton1);
    // "Martillo" finds A1 in the user's two warehouses. Warehouse 03 also holds it but is not the
    // user's, and company 02's "Martillo grande" does not appear.
    EXPECT_EQ(Rows(*f), f == &stock ? (Strings{"01/A1", "02/A1"}) : (Strings{"A1"}));
  }
}

// ---------------------------------------------------------------------------
// The product catalogue.

TEST_F(PriceCatalogueTest, TheCatalogueCountsPerLineAndSubLineOnlyWhenGroupedByLine) {
  // Grouped, the counts add up from the bottom: 1 for A4 without a line, 2 in L1 and 1 in L2 make
  // the total of 4. Ungrouped, only the total remains. Order 1 is by description (Brocha, Clavo,
  // Destornillador, Martillo) and order 0 by code. The last figure on each article line is its
  // other price, set only for A1.
  struct Case {
    bool porLinea;
    int orden;
    Strings lines;
  } cases[] = {
      // An article without line prints under empty line and sub-line headers, first.
      {true,
       1,
       {"A4 Destornillador R-4 10.00 0.00", "Cantidad de producto(s) por sublinea: 1",
        "Cantidad de producto(s) por linea: 1", "L1 Ferretería", "S1 Clavos y martillos",
        "A3 Clavo R-3 5.00 0.00", "A1 Martillo R-1 150.00 135.00", "Cantidad de producto(s) por sublinea: 2",
        "Cantidad de producto(s) por linea: 2", "L2 Pinturas", "A2 Brocha O'BR 80.00 0.00",
        "Cantidad de producto(s) por sublinea: 1", "Cantidad de producto(s) por linea: 1",
        "Cantidad de producto(s): 4"}},
      {false,
       1,
       {"A2 Brocha O'BR 80.00 0.00", "A3 Clavo R-3 5.00 0.00", "A4 Destornillador R-4 10.00 0.00",
        "A1 Martillo R-1 150.00 135.00", "Cantidad de producto(s): 4"}},
      {false,
       0,
       {"A1 Martillo R-1 150.00 135.00", "A2 Brocha O'BR 80.00 0.00", "A3 Clavo R-3 5.00 0.00",
        "A4 Destornillador R-4 10.00 0.00", "Cantidad de producto(s): 4"}},
  };
  auto& f = d_.Open<Tfreportedeproductos>();
  EXPECT_EQ(f.Caption(), "Reporte de productos");
  // The catalogue shares its filter controls with the stock list but lists articles whatever their
  // stock, so the warehouse choice is hidden.
  EXPECT_FALSE(f.dblalmacen.Visible());
  EXPECT_FALSE(f.framesendto.Visible());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.porLinea << " " << c.orden);
    // Set in every case, since the form is reused and would keep the previous grouping.
    d_.Check(f.cblinea, c.porLinea);
    d_.Choose(f.cborden, c.orden);
    d_.Click(f.UniButton1);
    Ok(f.framesendto, false);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(Shows(pages[0], "Compañía Demo, S.R.L."));
    // The title as it has always been printed.
    EXPECT_TRUE(Shows(pages[0], "Repote de productos"));
    // The whole title line is given here, so a changed or missing column title leaves the body
    // empty and fails the comparison.
    EXPECT_EQ(Body("CODIGO DESCRIPCION REFERENCIA PRECIO DET. PRECIO P.M."), c.lines);
    EXPECT_EQ(testkit::LayoutProblems(*f.ppReport1, true), Strings{});
  }
  // As with the stock list, printing the catalogue leaves this table empty.
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0");
}

TEST_F(PriceCatalogueTest, ASubLineCodeUnderTwoLinesIsCountedUnderEach) {
  // Every article has a line and a sub-line, S1 under both lines.
  coretest::Exec(conn(), R"sql(
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) values ('01', 'L2', 'S1', 'Rodillos');
update articulos set sbl_codigo = 'S1' where cia_codigo = '01' and art_codigo = 'A2';
update articulos set lin_codigo = 'L1', sbl_codigo = 'S1' where cia_codigo = '01' and art_codigo = 'A4';
)sql");
  auto& f = d_.Open<Tfreportedeproductos>();
  // Grouping is left as the form starts with it, which is on: the counts below appear only then.
  d_.Choose(f.cborden, 0);
  d_.Click(f.UniButton1);
  Ok(f.framesendto, false);
  // Only the count lines are kept, in printed order; the articles themselves are covered by the
  // test before.
  Strings counts;
  for (const std::string& l : Body("CODIGO"))
    if (l.rfind("Cantidad", 0) == 0) counts.push_back(l);
  // L1 with S1 holds A1, A3 and A4, and L2 with S1 holds A2. The sub-line code does not change
  // between the two groups, so a count that watched that code alone would run on to 4 instead of
  // closing at 3 and starting again.
  EXPECT_EQ(counts,
            (Strings{"Cantidad de producto(s) por sublinea: 3", "Cantidad de producto(s) por linea: 3",
                     "Cantidad de producto(s) por sublinea: 1", "Cantidad de producto(s) por linea: 1",
                     "Cantidad de producto(s): 4"}));
}

TEST_F(PriceCatalogueTest, TheCatalogueGoesToXlsxAndAnEmptyRunShowsNoBox) {
  auto& f = d_.Open<Tfreportedeproductos>();
  // No article has this code, so the first run has no rows and must end in a message with the box
  // still hidden.
  d_.Type(f.editart_codigo, "ZZ");
  d_.Click(f.UniButton1);
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("no hay registros"));
  EXPECT_FALSE(f.framesendto.Visible());
  d_.Type(f.editart_codigo, "A1");
  d_.Click(f.UniButton1);
  Ok(f.framesendto, true);
  ASSERT_EQ(LastFile().substr(LastFile().size() - 5), ".xlsx");
  const testkit::Sheet sheet = testkit::Read(LastFile());
  std::vector<Strings> rows;
  for (const auto& [r, cells] : sheet.rows) rows.push_back(sheet.Row(r));
  // Each cell reads as value and number format joined by "|", so the prices are shown to be real
  // numbers and not formatted text.
  EXPECT_NE(
      std::find(rows.begin(), rows.end(), (Strings{"A1", "Martillo", "R-1", "150|#,##0.00", "135|#,##0.00"})),
      rows.end())
      << testing::PrintToString(rows);
  // An earlier box does not stay open over a run without rows.
  d_.Click(f.UniButton1);
  d_.Type(f.editart_codigo, "ZZ");
  d_.Click(f.UniButton1);
  EXPECT_FALSE(f.framesendto.Visible());
}

// ---------------------------------------------------------------------------
// Lines and brands.

class ClassificationTest : public PriceCatalogueTest {
 protected:
  // Adds a line whose code contains a quote, inactive entries (state I) beside active ones, and a
  // brand M1 with model MO1 in company 02 too, so a query that joined without the company would
  // print foreign rows.
  ClassificationTest() {
    coretest::Exec(conn(), R"sql(
update lineas set lin_estado = 'A';
insert into lineas (cia_codigo, lin_codigo, lin_descripcion, lin_estado) values ('01', 'L''3', 'Eléctricos', 'I');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion, sbl_estado)
  values ('01', 'L1', 'S0', 'Tornillos', 'I'), ('01', 'L''3', 'S1', 'Cables', 'A');
insert into marcas (cia_codigo, mar_codigo, mar_descripcion, mar_estado)
  values ('01', 'M2', 'Marca Dos', 'A'), ('02', 'M1', 'Marca Otra', 'A');
insert into modelos (cia_codigo, mar_codigo, mod_codigo, mod_descripcion, mod_estado)
  values ('01', 'M1', 'MO1', 'Modelo uno', 'A'), ('01', 'M1', 'MO2', 'Modelo dos', 'I'),
         ('02', 'M1', 'MO1', 'Modelo de otra', 'A');
)sql");
  }
  // Returns the common base of both forms, so one set of steps can drive lines with sub-lines and
  // brands with models alike.
  TClassificationReport& Open(bool marcas) {
    return marcas ? static_cast<TClassificationReport&>(d_.Open<Tfreportedemarcas>())
                  : static_cast<TClassificationReport&>(d_.Open<Tfreportedelineas>());
  }
};

TEST_F(ClassificationTest, SummaryAndDetailPrintTheSameGroupsAndLeaveOutALineWithoutSubLines) {
  // Format 0 prints only the groups and format 1 adds their members, in code order: S0 Tornillos
  // comes before S1 Clavos. Inactive entries are printed with their state, not left out. The
  // filter L'3 also passes a quote through to the query.
  struct Case {
    bool marcas;
    int formato;
    const char* filtro;
    Strings lines;
  } cases[] = {
      // L2 has no sub-lines, M2 no models: in neither format; company 02's are not printed.
      {false, 0, "", {"L'3 Eléctricos I", "L1 Ferretería A", "Fin del reporte"}},
      {false,
       1,
       "",
       {"L'3 Eléctricos I", "S1 Cables A", "L1 Ferretería A", "S0 Tornillos I", "S1 Clavos y martillos A",
        "Fin del reporte"}},
      {false, 1, "L'3", {"L'3 Eléctricos I", "S1 Cables A", "Fin del reporte"}},
      {true, 0, "", {"M1 Marca Uno A", "Fin del reporte"}},
      {true, 1, "", {"M1 Marca Uno A", "MO1 Modelo uno A", "MO2 Modelo dos I", "Fin del reporte"}},
      {true, 1, "M1", {"M1 Marca Uno A", "MO1 Modelo uno A", "MO2 Modelo dos I", "Fin del reporte"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.marcas << " " << c.formato << " " << c.filtro);
    auto& f = Open(c.marcas);
    EXPECT_EQ(f.Caption(), c.marcas ? "Reporte de marcas" : "Reporte de lineas");
    // An empty filter is chosen explicitly, standing for all lines or brands.
    d_.ChooseKey(f.filtro, c.filtro);
    d_.Choose(f.rgFormato, c.formato);
    d_.Click(f.UniButton1);
    // These reports print straight from the button; there is no output box to confirm, so the file
    // is read right after the click.
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    const auto pages = Pages();
    // Later checks use pages[0], so a missing file has to stop the test here.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(Shows(pages[0], c.marcas ? "Reporte de marcas" : "Reporte de lineas"));
    EXPECT_EQ(
        Body(c.marcas ? "MARCA DESCRIPCION DE LA MARCA STATUS" : "LINEA DESCRIPCION DE LA LINEA STATUS"),
        c.lines);
  }
}

TEST_F(ClassificationTest, ALineWithoutSubLinesStopsWithoutAWordOrAFile) {
  for (bool marcas : {false, true}) {
    SCOPED_TRACE(marcas);
    auto& f = Open(marcas);
    // The name is compared with the one before the click and not with an empty text, as it belongs
    // to the session and may already be set.
    const std::string before = m().gsReportname;
    d_.ChooseKey(f.filtro, marcas ? "M2" : "L2");
    d_.Click(f.UniButton1);
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    EXPECT_EQ(m().gsReportname, before);
    // The report object is not even created when there is nothing to group.
    EXPECT_FALSE(f.ppReport1);
  }
}

TEST_F(ClassificationTest, TheEndOfTheReportIsOnTheLastPageOnly) {
  std::string sql;
  // 70 sub-lines are enough to run past one page. Their codes T100 to T169 have equal length and
  // so keep their order as text.
  for (int i = 0; i < 70; ++i)
    sql +=
        "insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) values ('01', 'L2', 'T" +
        std::to_string(100 + i) + "', 'Tipo " + std::to_string(i) + "');\n";
  coretest::Exec(conn(), sql);
  auto& f = Open(false);
  d_.ChooseKey(f.filtro, "L2");
  // The detailed format is needed, since the summary would print L2 as a single line.
  d_.Choose(f.rgFormato, 1);
  d_.Click(f.UniButton1);
  // Bodies and not Body, because which page a line falls on is the point of this test.
  const auto bodies = Bodies("LINEA DESCRIPCION DE LA LINEA STATUS");
  ASSERT_EQ(bodies.size(), 2u);
  // The line's header is not repeated on the second page.
  EXPECT_EQ(bodies[0].front(), "L2 Pinturas A");
  EXPECT_FALSE(Shows(bodies[1], "Pinturas"));
  // The closing line belongs to the end of the report, not to the foot of each page.
  EXPECT_FALSE(Shows(bodies[0], "Fin del reporte"));
  EXPECT_EQ(bodies[1].back(), "Fin del reporte");
  // One header, 70 sub-lines and one closing line make 72, so no row is lost or printed twice at
  // the page break.
  EXPECT_EQ(bodies[0].size() + bodies[1].size(), 72u);
}

TEST_F(ClassificationTest, TheMenuOpensEachReport) {
  // The forms have to be registered before the look-ups below, which find a form's opener by the
  // target of its menu command.
  reports::RegisterReportForms();
  // A cast to the expected class gives null for any other form, so each check is on the type
  // opened and not on its caption. The item Productosenpuntodereorden1 opens the product
  // catalogue.
  struct Case {
    const char* item;
    std::function<bool(ui::Form*)> is;
  } cases[] = {
      {"Existenciaspreciosycostos1",
       [](ui::Form* f) { return dynamic_cast<Tfreporteexistenciapreciocosto*>(f); }},
      {"Productosenpuntodereorden1", [](ui::Form* f) { return dynamic_cast<Tfreportedeproductos*>(f); }},
      {"Lineasysublineas2", [](ui::Form* f) { return dynamic_cast<Tfreportedelineas*>(f); }},
      {"Marcasymodelos2", [](ui::Form* f) { return dynamic_cast<Tfreportedemarcas*>(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The look-up goes in two steps, from the item's name to its command and from the command's
    // target to the function that opens the form. Each step is asserted before its result is used.
    const auto* cmd = core::FindMenuCommand(c.item);
    ASSERT_NE(cmd, nullptr);
    auto open = core::FindMenuTarget(cmd->target);
    ASSERT_TRUE(open);
    ui::Form* form = nullptr;
    // The form is opened inside the driver's Run, and its address is carried out through `form`
    // for the check that follows.
    d_.Run([&] { form = &open(); });
    EXPECT_TRUE(c.is(form));
  }
}

}  // namespace
}  // namespace balemo::reportstest
