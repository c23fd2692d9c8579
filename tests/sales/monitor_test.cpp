// The sales posting monitor driven as a supervisor would: the mode of each
// menu entry, the pending list, today's invoices only for a user who is not
// an administrator annulling, the invoice shown being the one processed, a
// failed posting that leaves the confirmation up, and annulment.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/core_fixture.h"
#include "core/services_internal.h"
#include "platform/util/format.h"
#include "sales/uautorizaciondevolucionesdefacturas.h"
#include "sales/uautorizacionfacturas.h"
#include "testkit/monitorkit.h"
#include "testkit/saleskit.h"
#include "testkit/uidriver.h"

namespace balemo::salestest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using sales::Tfautorizacionfacturas;
using testkit::UiDriver;
namespace kit = testkit::sales;
using V = std::vector<std::string>;

class MonitorTest : public CoreTest {
 protected:
  MonitorTest() { Prepare({}); }

  // Leaves the article TAL with 10 in stock and an administrator signed in; tests that need
  // another kind of user set gbUsradm themselves before opening the form.
  void Prepare(const kit::SalesSetup& setup) {
    kit::WriteSalesSetup(conn(), setup);
    kit::WriteArticle(conn(), {.art = "TAL"});
    kit::WriteStock(conn(), "01", "01", "TAL", 10, 100);
    m().gsFormat = "#,0.00";
    m().gsciasusr = "('01')";
    m().gsdivsusr = "('01')";
    m().gslocsusr = "('01')";
    m().gbUsradm = true;
    // Today as the module gives it, not as the machine's clock does, so invoices dated hoy_ agree
    // with the session's date. Written year first, it can go into the SQL and sorts as a date.
    hoy_ = util::FormatDateTime("yyyy-MM-dd", core::detail::FechaOrThrow(m().GetFechaActual()));
  }
  // A cash invoice selling n drills from warehouse 01.
  void Cash(long long fac, double n, const std::string& estado = "P", const std::string& fecha = "") {
    // Each unit sells at 200, so an invoice of 6 comes to 1,200. The type is always FC, the one
    // Estado looks up.
    kit::WriteInvoice(conn(),
                      {.key = {.tdo = "FC", .fac = fac},
                       .fecha = fecha.empty() ? hoy_ : fecha,
                       .cpa = "C0",
                       .estado = estado,
                       .lines = {{.art = "TAL", .cantidad = n, .precio = 200, .costoUnitario = 100}}});
  }
  Tfautorizacionfacturas& OpenIn(UiDriver& d, const std::string& proceso) {
    auto& f = testkit::OpenInMode<Tfautorizacionfacturas>(d, proceso);
    EXPECT_TRUE(d.Messages().empty()) << d.LastMessage();
    return f;
  }
  // Searches from the first of the year (when the dates may be changed).
  void Search(UiDriver& d, Tfautorizacionfacturas& f) {
    // The span holds both hoy_ and the January invoices on whatever day the test runs. Where the
    // dates are locked, typing is skipped and the boxes keep what they have.
    if (f.framefiltro.dtpinicio.Enabled()) d.Type(f.framefiltro.dtpinicio, "01/01/2000");
    if (f.framefiltro.dtpfin.Enabled()) d.Type(f.framefiltro.dtpfin, "31/12/2099");
    d.Click(f.framefiltro.UniButton1);
  }
  static std::string Listed(db::Query& q) {
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName("fac_codigo").AsString() + " ";
    return out;
  }
  std::string Estado(long long fac) {
    return Q("select fac_estado from facturas where tdo_codigo = 'FC' and fac_codigo = " +
             std::to_string(fac));
  }
  double Stock() {
    return std::stod(Q("select ara_existencia from articulos_almacen where art_codigo = 'TAL'"));
  }

  std::string hoy_;
};

TEST_F(MonitorTest, EachMenuEntryOpensItsMode) {
  struct Case {
    const char* proceso;
    bool admin;
    const char *caption, *button;
    bool dates;
  } cases[] = {
      {"Autorización", false, "Autorización de facturas", "Autorizar", true},
      {"Anulación", true, "Anulación de facturas", "Anular", true},
      {"Anulación", false, "Anulación de facturas", "Anular", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.proceso) + (c.admin ? " admin" : ""));
    // Set before opening, because the form opens with its dates already locked or free according
    // to the user.
    m().gbUsradm = c.admin;
    UiDriver d;
    auto& f = OpenIn(d, c.proceso);
    EXPECT_EQ(f.Caption(), c.caption);
    EXPECT_EQ(f.btnproceso.Caption(), c.button);
    // gsProceso holds the verb on the button, not the menu word the form was opened with.
    EXPECT_EQ(f.gsProceso, c.button);
    EXPECT_EQ(f.framefiltro.dtpinicio.Enabled(), c.dates);
    EXPECT_EQ(f.framefiltro.dtpfin.Enabled(), c.dates);
    // The monitor fixes what the filter leaves open: the status is set to pending and locked, and
    // related customers are included, where the filter alone starts without them.
    EXPECT_EQ(f.framefiltro.cbStatus.ItemIndex(), sales::Tfframefiltrofac::Pendientes);
    EXPECT_FALSE(f.framefiltro.cbStatus.Enabled());
    EXPECT_EQ(f.framefiltro.cbtipo.ItemIndex(), sales::Tfframefiltrofac::TodosLosClientes);
    EXPECT_EQ(f.upc.ActivePageIndex(), 0);
  }
}

// The invoice and return monitors share one form; each keeps its own width,
// tab captions and header fields.
TEST_F(MonitorTest, EachSalesMonitorKeepsItsWidthTabsAndHeader) {
  UiDriver d;
  const struct {
    sales::TSalesMonitorForm& form;
    int width;
    const char *pending, *document, *number;
  } cases[] = {
      {testkit::OpenInMode<Tfautorizacionfacturas>(d, core::DecisionMode::Authorise), 900,
       "Facturas pendientes", "Información de la factura", "dbeditfac_codigo"},
      {testkit::OpenInMode<sales::Tfautorizaciondevolucionesdefacturas>(d, core::DecisionMode::Authorise),
       1000, "Devoluciones pendientes", "Información de la devolución", "dbeditdev_codigo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(c.form.Width(), c.width);
    EXPECT_EQ(c.form.tspendientes.Caption(), c.pending);
    EXPECT_EQ(c.form.tsDatos.Caption(), c.document);
    // The cast gives null for a control that is missing and for one that is not an Edit, so either
    // fails.
    EXPECT_NE(dynamic_cast<ui::Edit*>(c.form.FindControl(c.number)), nullptr);
  }
}

TEST_F(MonitorTest, OnlyPendingInvoicesAreListed) {
  Cash(1, 1);
  Cash(2, 1, "A");
  Cash(3, 1, "R");
  Cash(4, 1, "P", "2026-01-05");
  UiDriver d;
  auto& f = OpenIn(d, "Autorización");
  Search(d, f);
  // Invoice 4 is older and comes before 1; 2 is authorised and 3 annulled. Finding rows also moves
  // the form on to page 1.
  EXPECT_EQ(Listed(f.framefiltro.qryfacturas), "4 1 ");
  EXPECT_EQ(f.upc.ActivePageIndex(), 1);
  Exec(conn(), "update facturas set fac_estado = 'A'");
  // Back to the first page, to show that a search without rows stays there instead of moving on.
  d.Choose(f.upc, 0);
  Search(d, f);
  EXPECT_EQ(d.MessageTexts(), V{"no hay registros"});
  EXPECT_EQ(f.upc.ActivePageIndex(), 0);
}

// More pending invoices than a window: the list counts them all, holds a
// window in date and number order, and the invoice picked far down is the
// one its tab shows.
TEST_F(MonitorTest, AListLongerThanAWindowIsReadAWindowAtATime) {
  // Two full windows and 50 rows more, so the last row lies in a third window and cannot be
  // reached from the first alone.
  const int muchos = db::RowWindow::kRows * 2 + 50;
  std::vector<std::pair<std::string, long long>> esperado;  // (date, number)
  conn().StartTransaction();
  for (int i = 0; i < muchos; ++i) {
    // Steps of the prime 7919 taken modulo muchos visit each number once, as long as muchos is not
    // a multiple of it. The numbers run from 1000 to 999 + muchos without repeats, but are written
    // out of order.
    const long long fac = 1000 + (i * 7919LL) % muchos;
    const std::string fecha = i % 2 ? hoy_ : "2026-01-05";
    esperado.emplace_back(fecha, fac);
    Cash(fac, 1, "P", fecha);
  }
  conn().Commit();
  // Pairs sort by date first and then by number, as the list does; the dates sort rightly as text
  // because they are year first.
  std::sort(esperado.begin(), esperado.end());
  UiDriver d;
  auto& f = OpenIn(d, "Autorización");
  Search(d, f);
  db::Query& q = f.framefiltro.qryfacturas;
  EXPECT_EQ(f.Rows().Count(), muchos);
  ASSERT_LE(q.RecordCount(), db::RowWindow::kRows);
  int r = 0;
  for (q.First(); !q.Eof(); q.Next(), ++r)
    ASSERT_EQ(q.FieldByName("fac_codigo").AsInteger(), esperado[r].second) << "row " << r;
  EXPECT_EQ(r, q.RecordCount());
  // The row is counted over the whole list, so the window must move before the query can stand on
  // the last invoice.
  d.ChooseRow(f.UniDBGrid1, muchos - 1);
  EXPECT_EQ(q.FieldByName("fac_codigo").AsInteger(), esperado[muchos - 1].second);
  d.Choose(f.upc, 2);
  ASSERT_TRUE(f.Shown().has_value());
  EXPECT_EQ(f.Shown()->numero, esperado[muchos - 1].second);
}

// Dates that reach the disabled boxes are put back to today's before the search.
TEST_F(MonitorTest, AUserWhoIsNotAnAdministratorAnnulsOnlyTodaysInvoices) {
  Cash(1, 1);
  Cash(2, 1, "P", "2026-01-05");
  for (bool admin : {false, true}) {
    SCOPED_TRACE(admin);
    m().gbUsradm = admin;
    UiDriver d;
    auto& f = OpenIn(d, "Anulación");
    // SetText puts the dates in even where the boxes are disabled. For the ordinary user the
    // search must drop them and list only invoice 1; for the administrator they stand, and 2 of 5
    // January comes first.
    d.Run([&] {
      f.framefiltro.dtpinicio.SetText("01/01/2000");
      f.framefiltro.dtpfin.SetText("31/12/2099");
    });
    d.Click(f.framefiltro.UniButton1);
    EXPECT_EQ(Listed(f.framefiltro.qryfacturas), admin ? "2 1 " : "1 ");
  }
}

TEST_F(MonitorTest, PostingTheInvoiceShownMovesItsStockAndTakesItOffTheList) {
  Cash(1, 2);
  Cash(2, 3);
  UiDriver d;
  auto& f = OpenIn(d, "Autorización");
  Search(d, f);
  d.ChooseRow(f.UniDBGrid1, 0);
  d.Choose(f.upc, 2);
  ASSERT_EQ(f.qrydetalle.RecordCount(), 1);
  EXPECT_EQ(f.qrydetalle.FieldByName("fac_codigo").AsInteger(), 1);
  // Moving on the list without entering the tab again does not change the invoice shown.
  d.ChooseRow(f.UniDBGrid1, 1);
  // This click only asks: it shows the confirmation and disables the button. The posting itself is
  // run by btnAceptar.
  d.Click(f.btnproceso);
  EXPECT_FALSE(f.btnproceso.Enabled());
  EXPECT_TRUE(f.frameproceso.Visible());
  EXPECT_EQ(f.frameproceso.Color(), "#005ab5");
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), V{"proceso terminado"});
  EXPECT_EQ(Estado(1), "A");
  EXPECT_EQ(Estado(2), "P");
  // 10 less the 2 of invoice 1. Had the selected invoice 2 been posted instead, 7 would be left.
  EXPECT_DOUBLE_EQ(Stock(), 8);
  EXPECT_FALSE(f.frameproceso.Visible());
  EXPECT_TRUE(f.btnproceso.Enabled());
  EXPECT_FALSE(f.qrydetalle.Active());
  EXPECT_EQ(Listed(f.framefiltro.qryfacturas), "2 ");
}

TEST_F(MonitorTest, AnInvoiceWithoutLinesIsStillTheOneProcessed) {
  kit::WriteInvoice(conn(), {.key = {.tdo = "FN", .fac = 7}, .fecha = hoy_, .neto = 0, .costo = 0});
  UiDriver d;
  auto& f = OpenIn(d, "Anulación");
  Search(d, f);
  // With no lines the detail query is empty, so the invoice to process cannot be read from there
  // and must come from the list row.
  d.Choose(f.upc, 2);
  EXPECT_EQ(f.qrydetalle.RecordCount(), 0);
  d.Click(f.btnproceso);
  EXPECT_EQ(f.frameproceso.Color(), "#ff0000");
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), V{"transaccion anulada"});
  EXPECT_EQ(Q("select fac_estado from facturas where tdo_codigo = 'FN' and fac_codigo = 7"), "R");
}

TEST_F(MonitorTest, TheDocumentTabOfAnEmptyListLoadsNothingAndProcessesNothing) {
  UiDriver d;
  auto& f = OpenIn(d, "Autorización");
  Search(d, f);
  // The empty search has left its own message; without this the check below would find two.
  d.ClearMessages();
  d.Choose(f.upc, 2);
  EXPECT_FALSE(f.qrydetalle.Active());
  EXPECT_FALSE(f.Shown().has_value());
  d.Click(f.btnproceso);
  EXPECT_EQ(d.MessageTexts(), V{"seleccione una factura"});
  EXPECT_FALSE(f.frameproceso.Visible());
}

TEST_F(MonitorTest, AFailedPostingLeavesTheConfirmationUpUntilCancelled) {
  Cash(1, 2);
  // A blank collector in the parameters makes the posting fail with the message checked below.
  Exec(conn(), "update parametros_cxc set par_cob_codigo = ' '");
  UiDriver d;
  auto& f = OpenIn(d, "Autorización");
  Search(d, f);
  d.Choose(f.upc, 2);
  d.Click(f.btnproceso);
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), V{"proceso cancelado: cobrador no encontrado"});
  EXPECT_EQ(Estado(1), "P");
  EXPECT_DOUBLE_EQ(Stock(), 10);
  EXPECT_TRUE(f.frameproceso.Visible());
  EXPECT_FALSE(f.btnproceso.Enabled());
  d.Click(f.frameproceso.btnCancelar);
  EXPECT_FALSE(f.frameproceso.Visible());
  EXPECT_TRUE(f.btnproceso.Enabled());
  EXPECT_EQ(Estado(1), "P");
}

// The header shows amounts with the session's mask; a search that finds
// nothing blanks it and forgets the invoice shown before.
TEST_F(MonitorTest, TheHeaderFollowsTheLastSearch) {
  // 6 at 200 is 1200, which the mask #,0.00 shows as 1,200.00.
  Cash(1, 6);
  UiDriver d;
  auto& f = OpenIn(d, "Autorización");
  Search(d, f);
  d.Choose(f.upc, 2);
  auto field = [&](const char* name) { return static_cast<ui::Edit*>(f.FindControl(name))->Text(); };
  EXPECT_EQ(field("dbeditfac_codigo"), "1");
  EXPECT_EQ(field("dbeditfac_neto"), "1,200.00");
  ASSERT_TRUE(f.Shown().has_value());
  // The status changes behind the form's back, so the next search finds nothing while invoice 1 is
  // still the one shown.
  Exec(conn(), "update facturas set fac_estado = 'A'");
  d.Choose(f.upc, 0);
  Search(d, f);
  d.ClearMessages();
  d.Choose(f.upc, 2);
  EXPECT_EQ(field("dbeditfac_codigo"), "");
  EXPECT_EQ(field("dbeditfac_neto"), "");
  EXPECT_FALSE(f.Shown().has_value());
  d.Click(f.btnproceso);
  EXPECT_EQ(d.MessageTexts(), V{"seleccione una factura"});
  EXPECT_FALSE(f.frameproceso.Visible());
  // No confirmation was opened, so the button stays enabled; with one open it would be disabled
  // until the user accepts or cancels.
  EXPECT_TRUE(f.btnproceso.Enabled());
}

}  // namespace
}  // namespace balemo::salestest
