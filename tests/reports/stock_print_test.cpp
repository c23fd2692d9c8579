// The printed stock lists: only stock above zero of the user's warehouses,
// warehouse groups with their product count, line and sub-line bands shown
// or hidden with their order, the price or the salespeople's cost under
// "PRECIO", one audit row after each file and none without rows, and the
// article filter block of the printed lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "core/menucommands.h"
#include "platform/report/report_fixture.h"
#include "platform/util/format.h"
#include "reports/reportsforms.h"
#include "reports/stock/ureporteexistenciayprecio.h"
#include "stock_fixture.h"
#include "testkit/race.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::reportstest {
namespace {

using reports::Tfreporteexistenciaycostovendedores;
using reports::Tfreporteexistenciayprecio;
using Strings = std::vector<std::string>;

// Drives the two printed stock list forms through a UI driver and checks what each print leaves
// behind. A test sets the filters, clicks UniButton1, then reads the outcome from the form's
// query, from the report object laid out again as texts, or from the audit table. The
// salespeople's form is handled through a reference to the price list form, so the same helpers
// serve both. Session settings such as the costing letter live in the module and apply to the next
// click.
class StockPrintTest : public StockTest {
 protected:
  // The rows of the last print, "warehouse/article".
  static Strings Rows(Tfreporteexistenciayprecio& f) {
    // A query that is not open counts as no rows. Reading moves the form's own cursor and leaves
    // it past the last row.
    Strings out;
    auto& q = f.qryinventario;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(q.FieldByName("alm_codigo").AsString() + "/" + q.FieldByName("art_codigo").AsString());
    return out;
  }
  // What the last print drew.
  static Strings Printed(Tfreporteexistenciayprecio& f) {
    // The texts come from the form's report object, not from the file; a form holding no report
    // gives an empty list.
    if (!f.ppReport1) return {};
    return report::testing::Texts(report::testing::Lay(*f.ppReport1));
  }
  // The texts drawn right after a text.
  static Strings After(const Strings& texts, const std::string& label) {
    // Gives one entry per occurrence in drawing order, so a label drawn in two warehouses yields
    // two; a label that is the very last text yields none.
    Strings out;
    for (auto it = texts.begin(); it != texts.end(); ++it)
      if (*it == label && it + 1 != texts.end()) out.push_back(*(it + 1));
    return out;
  }
  // Both lists log under this one process name, so the count covers prints of either form and of
  // any session on this database.
  int AuditRows() {
    return std::stoi(Q("select count(*) from proceso_ejecutado where proceso = 'impresionexistenciacosto'"));
  }
  testkit::UiDriver d_;
};

TEST_F(StockPrintTest, ListsStockAboveZeroOfTheUsersWarehousesWithLineBandsAsAsked) {
  struct Case {
    const char* alm;
    bool porLinea;
    int orden;
    Strings rows;
    bool lineHeaders;
  } cases[] = {
      // By line description: Ferretería (L1) before the article without a line in warehouse 02.
      {"", true, 1, {"01/A3", "01/A1", "02/A4", "02/A1"}, true},
      {"", true, 0, {"01/A1", "01/A3", "02/A4", "02/A1"}, true},
      {"", false, 1, {"01/A3", "01/A1", "02/A4", "02/A1"}, false},
      {"", false, 0, {"01/A1", "01/A3", "02/A1", "02/A4"}, false},
      {"02", false, 1, {"02/A4", "02/A1"}, false},
      {"02", true, 1, {"02/A4", "02/A1"}, true},
  };
  auto& f = d_.Open<Tfreporteexistenciayprecio>();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.alm << "' " << c.porLinea << " " << c.orden);
    // The form stays open between cases and keeps its choices, so each case sets all three
    // controls.
    d_.ChooseKey(f.dblalmacen, c.alm);
    d_.Check(f.cblinea, c.porLinea);
    d_.Choose(f.cborden, c.orden);
    d_.Click(f.UniButton1);
    EXPECT_EQ(Rows(f), c.rows);
    const Strings texts = Printed(f);
    // A line's header once in each warehouse that stocks it.
    const long enAlmacenes = c.alm[0] ? 1 : 2;
    // Only whole texts count: with line bands the header is expected twice for the empty warehouse
    // (01 and 02), once for 02, and not at all without bands.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Ferretería"), c.lineHeaders ? enAlmacenes : 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Clavos y martillos"), c.lineHeaders ? enAlmacenes : 0);
  }
}

// Names sort without regard to case: "clavo" comes before "Martillo"; an
// article without a description comes before the named ones, on both
// engines. Each change on top of the last.
TEST_F(StockPrintTest, TheOrderByDescriptionIgnoresCaseAndListsArticlesWithoutOneFirst) {
  // The change, then the rows in order.
  const std::pair<const char*, Strings> cases[] = {
      {"update articulos set art_descripcion = 'clavo' where art_codigo = 'A3'",
       {"01/A3", "01/A1", "02/A4", "02/A1"}},
      {"update articulos set art_descripcion = null where cia_codigo = '01' and art_codigo = 'A1'",
       {"01/A1", "01/A3", "02/A1", "02/A4"}},
  };
  auto& f = d_.Open<Tfreporteexistenciayprecio>();
  d_.Check(f.cblinea, false);
  d_.Choose(f.cborden, 1);
  for (const auto& [change, rows] : cases) {
    SCOPED_TRACE(change);
    // The data changes under an open form, so each click has to query again. Compared byte by
    // byte, "Martillo" would precede "clavo"; the expected rows put A3 first in 01. The null then
    // moves A1 to the front of both warehouses.
    coretest::Exec(conn(), change);
    d_.Click(f.UniButton1);
    EXPECT_EQ(Rows(f), rows);
  }
}

TEST_F(StockPrintTest, PrintsTheStockThePriceAndTheProductCountOfEachWarehouse) {
  auto& f = d_.Open<Tfreporteexistenciayprecio>();
  d_.Check(f.cblinea, false);
  d_.Choose(f.cborden, 0);
  d_.Click(f.UniButton1);
  const Strings texts = Printed(f);
  EXPECT_EQ(texts.front(), "Compañía Demo, S.R.L.");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Reporte de existencias y precios"), texts.end());
  // Each label is checked by the text drawn after it, which follows a row across: description,
  // reference, stock, price. Here the count is 2 for each warehouse.
  EXPECT_EQ(After(texts, "Total"), (Strings{"2", "2"}));
  EXPECT_EQ(After(texts, "Martillo"), (Strings{"R-1", "R-1"}));
  EXPECT_EQ(After(texts, "R-1"), (Strings{"10.00", "5.00"}));
  EXPECT_EQ(After(texts, "R-3"), (Strings{"0.01"}));
  EXPECT_EQ(After(texts, "0.01"), (Strings{"5.00"}));
  // "10.00" is drawn twice: as A1's stock in 01, followed by its price, and as the price of A4,
  // the last row of 02, followed by that group's "Total".
  EXPECT_EQ(After(texts, "10.00"), (Strings{"150.00", "Total"}));
  // This warehouse does hold A1, as the statistics tests show, so lack of stock is not what keeps
  // it out.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Almacén Sur"), 0);
  EXPECT_EQ(testkit::LayoutProblems(*f.ppReport1, true), Strings{});
}

TEST_F(StockPrintTest, TheSalespeoplesListPrintsTheCostRaisedByBothMarkupsUnderPrice) {
  // With one markup null, A4's cost must come out null, shown as "" below, and not as an unraised
  // cost or 0.00.
  coretest::Exec(conn(), "update articulos set art_markup_costo = null where art_codigo = 'A4'");
  struct Case {
    const char* letra;
    Strings prices;  // A1 of 01, A3, A1 of 02, A4
  } cases[] = {
      {"P", {"132.00", "1.10", "158.40", ""}},
      {"U", {"145.20", "2.20", "118.80", ""}},
      {"E", {"145.20", "2.20", "118.80", ""}},
  };
  auto& f = d_.Open<Tfreporteexistenciaycostovendedores>();
  EXPECT_EQ(f.Caption(), "Reporte de existencias y costos para vendedores");
  d_.Check(f.cblinea, false);
  d_.Choose(f.cborden, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letra);
    // For A1 in 01, P takes the average cost: 100.00 x 1.20 x 1.10 = 132.00. U takes the last
    // cost: 110.00 x 1.32 = 145.20. E gives the same figures as U, and no tax is added.
    m().gs_tipo_costo = c.letra;
    d_.Click(f.UniButton1);
    auto& q = f.qryinventario;
    Strings prices;
    // Checking the field behind the printed column ties the costs read from the query to what the
    // report draws.
    const auto& price = f.ppReport1->Find("dbtCostoUnitario");
    EXPECT_EQ(price.field, "ara_costo_unitario");
    for (q.First(); !q.Eof(); q.Next())
      prices.push_back(q.FieldByName("ara_costo_unitario").IsNull()
                           ? ""
                           : util::FormatFloat("#,0.00", q.FieldByName("ara_costo_unitario").AsFloat()));
    EXPECT_EQ(prices, c.prices);
    const Strings texts = Printed(f);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Reporte de existencias y costos para vendedores"),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.prices[0]), texts.end());
  }
}

TEST_F(StockPrintTest, EachFileLeavesOneAuditRowAndNoRowsLeaveNone) {
  auto& f = d_.Open<Tfreporteexistenciayprecio>();
  // The article of L2 has no stock above zero, so this print finds nothing to list.
  d_.ChooseKey(f.dbllinea, "L2");
  d_.Click(f.UniButton1);
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("no hay registros"));
  EXPECT_EQ(AuditRows(), 0);
  EXPECT_FALSE(f.ppReport1);
  d_.ChooseKey(f.dblalmacen, "02");
  d_.ChooseKey(f.dbllinea, "L1");
  d_.ChooseKey(f.dblsublinea, "S1");
  d_.ChooseKey(f.dblmarca, "M1");
  d_.Click(f.UniButton1);
  EXPECT_EQ(AuditRows(), 1);
  EXPECT_FALSE(m().gsReportname.empty());
  // A transaction still open here would mean the audit row was not yet committed.
  EXPECT_FALSE(conn().InTransaction());
  // These reads expect a single audit row, so they come before the salespeople's print adds a
  // second under the same name.
  EXPECT_EQ(Q("select comentario from proceso_ejecutado where proceso = 'impresionexistenciacosto'"),
            "Almacen: 02 Linea: L1 SubLinea: S1 Marca: M1");
  EXPECT_EQ(Q("select tdo_codigo from proceso_ejecutado where proceso = 'impresionexistenciacosto'"), "INV");
  auto& v = d_.Open<Tfreporteexistenciaycostovendedores>();
  d_.Click(v.UniButton1);
  EXPECT_EQ(AuditRows(), 2);
}

TEST_F(StockPrintTest, AFailedPrintLeavesNoAuditRow) {
  auto& f = d_.Open<Tfreporteexistenciayprecio>();
  const std::string previous = m().gsReportname;
  // The return type is spelled out because a lambda that only throws would otherwise be deduced as
  // returning void. The failed print must leave the session's last report name as it was.
  m().ReportClock = []() -> DateTime { throw std::runtime_error("sin reloj"); };
  d_.Click(f.UniButton1);
  EXPECT_EQ(AuditRows(), 0);
  EXPECT_EQ(m().gsReportname, previous);
}

TEST_F(StockPrintTest, AClearedCodeKeepsTheDescriptionAsASearchOnlyInThePriceList) {
  struct Case {
    bool vendedores;
    const char* descripcion;
    Strings rows;
  } cases[] = {
      {false, "Martillo", {"01/A1", "02/A1"}},
      {true, "", {"01/A3", "01/A1", "02/A4", "02/A1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vendedores);
    // Both arms are lvalues and the derived form converts to its base, so f refers to the open
    // form itself, not to a copy.
    Tfreporteexistenciayprecio& f =
        c.vendedores ? d_.Open<Tfreporteexistenciaycostovendedores>() : d_.Open<Tfreporteexistenciayprecio>();
    d_.Type(f.editart_codigo, "A1");
    d_.Leave();
    EXPECT_EQ(f.editart_descripcion.Text(), "Martillo");
    // Leaving the emptied code is what separates the forms: the price list keeps "Martillo" and
    // filters by it, giving A1 in both warehouses, while the salespeople's list clears it and
    // prints all four rows.
    d_.Type(f.editart_codigo, "");
    d_.Leave();
    d_.Click(f.UniButton1);
    EXPECT_EQ(f.editart_descripcion.Text(), c.descripcion);
    EXPECT_EQ(Rows(f), c.rows);
  }
}

TEST_F(StockPrintTest, ThePickListOpensOnItsButtonAndAChoiceFillsBothEditsAndClosesIt) {
  auto& f = d_.Open<Tfreporteexistenciayprecio>();
  EXPECT_FALSE(f.framearticulo.Visible());
  d_.Click(f.UniButton2);
  EXPECT_TRUE(f.framearticulo.Visible());
  // With no row chosen yet, the accept button must neither close the list nor fill the code.
  d_.Click(f.framearticulo.unibutton2);
  EXPECT_TRUE(f.framearticulo.Visible());
  EXPECT_EQ(f.editart_codigo.Text(), "");
  d_.Type(f.framearticulo.editbuscar, "Clav");
  d_.PressKey(f.framearticulo.editbuscar, ui::VK_RETURN);
  d_.ChooseRow(f.framearticulo.UniDBGrid1, 0);
  d_.Click(f.framearticulo.unibutton2);
  EXPECT_FALSE(f.framearticulo.Visible());
  EXPECT_EQ(f.editart_codigo.Text(), "A3");
  EXPECT_EQ(f.editart_descripcion.Text(), "Clavo R-3");
  d_.Click(f.UniButton2);
  d_.Click(f.framearticulo.unibutton1);
  EXPECT_FALSE(f.framearticulo.Visible());
}

TEST_F(StockPrintTest, AQuotedReferenceMatchesLiterallyAndTheMenuOpensBothLists) {
  // A2 needs stock above zero to be listed at all; otherwise the search below would come back
  // empty whatever the quote did.
  coretest::Exec(
      conn(),
      "update articulos_almacen set ara_existencia = 1 where art_codigo = 'A2' and alm_codigo = '01'");
  auto& f = d_.Open<Tfreporteexistenciayprecio>();
  // The apostrophe must reach the query as data, since inside a quoted SQL literal it would end
  // the text early.
  d_.Type(f.editart_descripcion, "O'B");
  d_.Click(f.UniButton1);
  EXPECT_EQ(Rows(f), (Strings{"01/A2"}));
  reports::RegisterReportForms();
  for (const char* item : {"Existenciasyprecios1", "Existenciasycosotos1"}) {
    SCOPED_TRACE(item);
    const auto* cmd = core::FindMenuCommand(item);
    ASSERT_NE(cmd, nullptr);
    auto open = core::FindMenuTarget(cmd->target);
    ASSERT_TRUE(open);
    ui::Form* form = nullptr;
    d_.Run([&] { form = &open(); });
    // The cast succeeds for both items because the salespeople's form derives from the price list
    // form.
    EXPECT_NE(dynamic_cast<Tfreporteexistenciayprecio*>(form), nullptr);
  }
}

TEST_F(StockPrintTest, TwoSessionsPrintingAtOnceEachGetAWholeFileAndOneAuditRow) {
  constexpr int kSessions = 2;
  // Each session's file and how it begins and ends.
  const auto printed = testkit::AtOnce<std::pair<std::string, std::string>>(
      kSessions, [&](int, const std::function<void()>& start) {
        // Each session gets its own module, settings and driver. Locals are destroyed in reverse
        // order, so the driver goes first, then the scope, then the module they rely on.
        auto session = coretest::SignedInModule(db_);
        session->gsalmsusr = "('01','02')";
        session->gsFormat = "#,0.00";
        core::MainModuleScope scope(*session);
        testkit::UiDriver d;
        auto& f = d.Open<Tfreporteexistenciayprecio>();
        // Called once the form is open, so that the prints compete and not the setup.
        start();
        d.Click(f.UniButton1);
        const std::string url = session->gsReportname;
        // Keeps what follows the last slash; without a slash, npos + 1 wraps to 0 and the whole
        // name is used.
        const std::string file = d.CachePath() + url.substr(url.find_last_of('/') + 1);
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A complete PDF gives "%PDF- whole"; a file that is missing or empty gives " cut".
        return std::pair(file,
                         all.substr(0, 5) + (all.find("%%EOF") != std::string::npos ? " whole" : " cut"));
      });
  EXPECT_EQ(AuditRows(), kSessions);
  for (const auto& [file, head] : printed) EXPECT_EQ(head, "%PDF- whole") << file;
}

}  // namespace
}  // namespace balemo::reportstest
