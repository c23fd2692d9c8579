// The live receipts monitor: which receipts it lists, the dates only when
// ticked, a receipt decided elsewhere leaving it at the next refresh, the
// automatic refresh turned on and off by the form and the filter, and quotes
// in the chosen values.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "receivables/receivablesforms.h"
#include "receivables/umonitoreorecibosingresos.h"
#include "testkit/receivableskit.h"
#include "testkit/saleskit.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;
using receivables::Tfmonitoreorecibosingresos;
using testkit::UiDriver;
namespace kit = testkit::receivables;
namespace sales = testkit::sales;

// The fixture gives each test a sales setup and a user whose companies, divisions and locations
// are all '01'. Its two helpers read the results from outside the form: one walks the monitor's
// dataset, the other searches the session's open forms.
class ReceiptsMonitorTest : public coretest::CoreTest {
 protected:
  ReceiptsMonitorTest() {
    sales::WriteSalesSetup(conn());
    m().gsFormat = "#,0.00";
    // The three lists have the shape of an SQL in-list, quotes and parentheses included. The first
    // test swaps the company list for "('02')" and then for an empty string.
    m().gsciasusr = "('01')";
    m().gsdivsusr = "('01')";
    m().gslocsusr = "('01')";
  }
  // The numbers of the receipts listed, in order.
  static std::string Found(Tfmonitoreorecibosingresos& f) {
    std::string found;
    auto& q = f.fframemonitoreorecibosingresos1.qryrecibos;
    // "closed" tells a dataset that was never opened from one that is open without rows, which
    // gives "". Each number is followed by a blank, so receipts 5 and 1 read "5 1 ".
    if (!q.Active()) return "closed";
    // The walk moves the form's own dataset and leaves it past the last row, so a test that needs
    // a current row must position it again.
    for (q.First(); !q.Eof(); q.Next()) found += q.FieldByName("cxc_codigo").AsString() + " ";
    return found;
  }
  static bool MonitorOpen(UiDriver& d) {
    // The form is recognised by its class, so the check needs no reference to a form that may
    // already be closed.
    for (ui::Form* f : d.session().Forms())
      if (dynamic_cast<Tfmonitoreorecibosingresos*>(f)) return true;
    return false;
  }
};

TEST_F(ReceiptsMonitorTest, ListsOnlyPendingUnauthorisedReceiptsOfTheUsersCompanies) {
  // Receipts 1 and 5 are the ones to be listed. Receipt 2 differs from 1 only in its state, and 4
  // is a note. Receipt 5 has the higher number but is expected first, so the date decides the
  // order before the number does.
  kit::WriteReceipt(conn(), {.cxc = 1});
  kit::WriteReceipt(conn(), {.cxc = 2, .estado = "A"});
  kit::WriteReceipt(conn(), {.cxc = 3});
  // Only the flag is changed and the state stays pending, so it must be the flag that keeps
  // receipt 3 out.
  Exec(conn(), "update transacciones_cxc set cxc_autorizada = 'S' where cxc_codigo = 3");
  kit::WriteNote(conn(), {.cxc = 4});
  kit::WriteReceipt(conn(), {.cxc = 5, .fecha = "2026-02-01"});
  UiDriver d;
  auto& f = d.Open<Tfmonitoreorecibosingresos>();
  EXPECT_EQ(f.Caption(), "Monitoreo");
  EXPECT_FALSE(f.fframemonitoreorecibosingresos1.pnlfiltro.Visible());
  struct Case {
    const char* companias;
    const char* found;
  } cases[] = {{"('01')", "5 1 "}, {"('02')", ""}, {"", ""}};
  // One open form serves all the cases, so the company list has to be read again at each refresh.
  // An empty list of companies must give an open dataset without rows, not every receipt.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.companias);
    m().gsciasusr = c.companias;
    d.Click(f.fframemonitoreorecibosingresos1.btnrefresh);
    EXPECT_EQ(Found(f), c.found);
  }
}

// More pending receipts than a window: the list counts them all, holds a
// window in date and number order, and the last one is reached by scrolling.
TEST_F(ReceiptsMonitorTest, AListLongerThanAWindowIsReadAWindowAtATime) {
  // Two full windows and 30 rows more, so the last receipt lies well outside the window read
  // first.
  const int muchos = db::RowWindow::kRows * 2 + 30;
  std::vector<std::pair<std::string, long long>> esperado;  // (date, number)
  conn().StartTransaction();
  for (int i = 0; i < muchos; ++i) {
    char fecha[16];
    // The day runs 1, 6, 11, 16, 21, 26, 3 and so on, so the receipts are not written in date
    // order. From i = 28 the days repeat: 100 and 128 share day 1 and only their numbers order
    // them. The two-digit day makes sorting the text the same as sorting the dates.
    std::snprintf(fecha, sizeof fecha, "2026-03-%02d", 1 + (i * 5) % 28);
    esperado.emplace_back(fecha, 100 + i);
    kit::WriteReceipt(conn(), {.cxc = 100 + i, .fecha = fecha});
  }
  conn().Commit();
  // Pairs compare by date and then by number, the order the list must have.
  std::sort(esperado.begin(), esperado.end());
  UiDriver d;
  auto& f = d.Open<Tfmonitoreorecibosingresos>();
  auto& fr = f.fframemonitoreorecibosingresos1;
  d.Click(fr.btnrefresh);
  // filas counts the whole result, while RecordCount of qryrecibos covers only the rows held at
  // the moment.
  EXPECT_EQ(fr.filas.Count(), muchos);
  // This must stop the test on failure, because it also bounds r, which indexes esperado in the
  // loop below.
  ASSERT_LE(fr.qryrecibos.RecordCount(), db::RowWindow::kRows);
  int r = 0;
  for (fr.qryrecibos.First(); !fr.qryrecibos.Eof(); fr.qryrecibos.Next(), ++r)
    ASSERT_EQ(fr.qryrecibos.FieldByName("cxc_codigo").AsInteger(), esperado[r].second) << "row " << r;
  EXPECT_EQ(r, fr.qryrecibos.RecordCount());
  // Rows count from 0, so muchos - 1 is the last. Choosing it must load the window around it and
  // make it current, still without holding more than kRows rows.
  d.ChooseRow(fr.UniDBGrid1, muchos - 1);
  EXPECT_EQ(fr.qryrecibos.FieldByName("cxc_codigo").AsInteger(), esperado[muchos - 1].second);
  EXPECT_LE(fr.qryrecibos.RecordCount(), db::RowWindow::kRows);
}

TEST_F(ReceiptsMonitorTest, DatesNarrowTheListOnlyWhenTicked) {
  kit::WriteReceipt(conn(), {.cxc = 1, .fecha = "2025-01-05"});
  kit::WriteReceipt(conn(), {.cxc = 2, .fecha = "2026-03-10"});
  kit::WriteReceipt(conn(), {.cxc = 3, .fecha = "2026-07-01"});
  UiDriver d;
  auto& f = d.Open<Tfmonitoreorecibosingresos>();
  auto& fr = f.fframemonitoreorecibosingresos1;
  d.Click(fr.btnfiltro);
  d.Type(fr.dtpinicio, "01/01/2026");
  d.Type(fr.dtpfin, "30/06/2026");
  struct Case {
    bool ticked;
    // The typed range is day/month/year, 1 January to 30 June 2026. Receipt 1 is dated before it,
    // 2 inside it and 3 one day after its end. The dates stay in the pickers in both cases, so
    // only the tick can explain the difference.
    const char* found;
  } cases[] = {{false, "1 2 3 "}, {true, "2 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticked);
    d.Check(fr.chkfecha, c.ticked);
    d.Click(fr.btnrefresh);
    EXPECT_EQ(Found(f), c.found);
  }
}

TEST_F(ReceiptsMonitorTest, TheDatePickersStartAtTheServersToday) {
  UiDriver d;
  auto& fr = d.Open<Tfmonitoreorecibosingresos>().fframemonitoreorecibosingresos1;
  const DateTime hoy = m().ServerToday();
  for (auto* e : {&fr.dtpinicio, &fr.dtpfin}) {
    // The value of a picker can be empty, so this guards the dereferences below.
    ASSERT_TRUE(e->AsDateTime());
    EXPECT_EQ(e->AsDateTime()->Year(), hoy.Year());
    EXPECT_EQ(e->AsDateTime()->Month(), hoy.Month());
    EXPECT_EQ(e->AsDateTime()->Day(), hoy.Day());
  }
}

// Another session posts one receipt and annuls another; the timer's refresh
// drops both.
TEST_F(ReceiptsMonitorTest, AReceiptDecidedElsewhereLeavesAtTheNextRefresh) {
  receivables::RegisterReceivablesForms();
  for (long long n : {1, 2, 3}) kit::WriteReceipt(conn(), {.cxc = n});
  UiDriver d;
  auto& f = d.Open<Tfmonitoreorecibosingresos>();
  d.Click(f.fframemonitoreorecibosingresos1.btnrefresh);
  EXPECT_EQ(Found(f), "1 2 3 ");
  // Direct updates play the other session. Receipt 1 changes in state and flag, receipt 3 in state
  // alone, and 2 is left as the one that must remain.
  Exec(conn(), "update transacciones_cxc set cxc_estado = 'A', cxc_autorizada = 'S' where cxc_codigo = 1");
  Exec(conn(), "update transacciones_cxc set cxc_estado = 'N' where cxc_codigo = 3");
  auto refresh = core::FindMonitorRefresh("fmonitoreorecibosingresos");
  ASSERT_TRUE(refresh);
  // The refresh is given no form and has to find the open monitor itself, unlike a click on
  // btnrefresh.
  d.Run(refresh);
  EXPECT_EQ(Found(f), "2 ");
  EXPECT_TRUE(m().gbMonitoreoRecibos);
}

TEST_F(ReceiptsMonitorTest, ClosingTheFormStopsTheAutomaticRefreshAndReopeningStartsIt) {
  receivables::RegisterReceivablesForms();
  UiDriver d;
  auto& f = d.Open<Tfmonitoreorecibosingresos>();
  EXPECT_TRUE(m().gbMonitoreoRecibos);
  // This click closes the form, so the checks after it use the main module and MonitorOpen and no
  // longer touch f.
  d.Click(f.fframemonitoreorecibosingresos1.UniButton2);
  EXPECT_FALSE(m().gbMonitoreoRecibos);
  EXPECT_FALSE(MonitorOpen(d));
  // The timer's refresh finds no monitor and opens none.
  d.Run(core::FindMonitorRefresh("fmonitoreorecibosingresos"));
  EXPECT_FALSE(MonitorOpen(d));
  EXPECT_FALSE(m().gbMonitoreoRecibos);

  const core::MenuCommand* command = core::FindMenuCommand("Recibosdeingresos3");
  ASSERT_NE(command, nullptr);
  ui::Form* form = nullptr;
  EXPECT_EQ(command->mode, core::OpenMode::Show);
  // The target is a function that returns the form by reference. Its address is kept so that the
  // checks after Run can reach it.
  d.Run([&] {
    form = &core::FindMenuTarget(command->target)();
    form->Show();
  });
  ASSERT_NE(dynamic_cast<Tfmonitoreorecibosingresos*>(form), nullptr);
  EXPECT_TRUE(m().gbMonitoreoRecibos);
  // A second way of closing, without the form's own button, has to turn the refresh off as well.
  d.CloseForm(*form);
  EXPECT_FALSE(m().gbMonitoreoRecibos);
  EXPECT_FALSE(MonitorOpen(d));
}

TEST_F(ReceiptsMonitorTest, TheOpenFilterKeepsTheTimerOffUntilARefresh) {
  kit::WriteReceipt(conn(), {.cxc = 1});
  UiDriver d;
  auto& fr = d.Open<Tfmonitoreorecibosingresos>().fframemonitoreorecibosingresos1;
  // The flag follows the panel: opening it turns the refresh off and closing it turns it on again.
  d.Click(fr.btnfiltro);
  EXPECT_TRUE(fr.pnlfiltro.Visible());
  EXPECT_FALSE(m().gbMonitoreoRecibos);
  d.Click(fr.btnfiltro);
  EXPECT_FALSE(fr.pnlfiltro.Visible());
  EXPECT_TRUE(m().gbMonitoreoRecibos);
  d.Click(fr.btnfiltro);
  // Here the panel stays open, so it is the refresh itself that turns the timer back on.
  d.Click(fr.btnrefresh);
  EXPECT_TRUE(fr.pnlfiltro.Visible());
  EXPECT_TRUE(m().gbMonitoreoRecibos);
  EXPECT_EQ(fr.qryrecibos.RecordCount(), 1);
  // A search that fails is shown as an error and leaves the timer off until
  // one succeeds.
  {
    // The view is out of reach only within this block, which makes the search fail; the search
    // after the block works again.
    kit::ViewAside aside(conn(), "vwtransacciones_cxc");
    // Earlier messages are dropped so that the count of one belongs to this click alone.
    d.ClearMessages();
    d.Click(fr.btnrefresh);
    ASSERT_EQ(d.Messages().size(), 1u);
    EXPECT_EQ(d.Messages()[0].kind, ui::Notice::Kind::Error);
    // The flag was on before the click, so the failed search must have turned it off.
    EXPECT_FALSE(m().gbMonitoreoRecibos);
  }
  d.Click(fr.btnrefresh);
  EXPECT_TRUE(m().gbMonitoreoRecibos);
  EXPECT_EQ(fr.qryrecibos.RecordCount(), 1);
}

// Quotes in a chosen company, division or location are values to compare.
TEST_F(ReceiptsMonitorTest, QuotesInTheChosenValuesChangeNothing) {
  kit::WriteReceipt(conn(), {.cxc = 1});
  UiDriver d;
  auto& f = d.Open<Tfmonitoreorecibosingresos>();
  auto& fr = f.fframemonitoreorecibosingresos1;
  struct Case {
    ui::DBLookupComboBox* list;
    const char* value;
    // The plain "01" cases come first and last to show that ordinary values still match. Were "'
    // or '1'='1" pasted into the statement, its condition would hold for any row and receipt 1
    // would be listed.
    const char* found;
  } cases[] = {{fr.lugares.compania.get(), "01", "1 "},
               {fr.lugares.compania.get(), "' or '1'='1", ""},
               {&fr.lugares.division, "01' --", ""},
               {&fr.lugares.localidad, "x' or 1=1 --", ""},
               {&fr.lugares.localidad, "01", "1 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // All three lists are emptied before each case, so just one value filters at a time. An empty
    // key sets no condition, or the "01" cases would find nothing.
    for (auto* l : {fr.lugares.compania.get(), &fr.lugares.division, &fr.lugares.localidad})
      l->SetKeyValue("");
    c.list->SetKeyValue(c.value);
    d.Click(fr.btnrefresh);
    EXPECT_EQ(Found(f), c.found);
  }
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where cxc_estado = 'P'"), "1");
}

}  // namespace
}  // namespace balemo::receivablestest
