// The credit request monitor: which requests its status and processing
// choices list ("Declinadas" takes the older 'R' too), the period only when
// ticked, the places with quotes bound, the automatic refresh turned on by
// the menu item and off by the open filter and by closing the form, the
// timer's refresh that opens no form, and the editor's copy of the frame
// that leaves the flag to the monitor.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "receivables/credit/umonitoreoscr.h"
#include "receivables/receivablesforms.h"
#include "testkit/receivableskit.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;
using receivables::Tfmonitoreoscr;
using receivables::Tframemonitoreoscr;
using testkit::UiDriver;
namespace kit = testkit::receivables;

// The credit request editor's search: the frame on a form of its own, made
// its copy.
class EditorHost : public ui::Form {
 public:
  Tframemonitoreoscr framefiltro{this, "framefiltro"};
  EditorHost() : Form("fhostsolicitud") { framefiltro.AsRequestSearch(); }
};

class CreditMonitorTest : public coretest::CoreTest {
 protected:
  CreditMonitorTest() {
    receivables::RegisterReceivablesForms();
    m().gsFormat = "#,0.00";
    m().gsciasusr = "('01')";
    // Besides the company's main office: a location of division 02, and one
    // of another company.
    Exec(conn(),
         "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values "
         "('01', '02', '02', 'Santiago'), ('02', '01', '01', 'La Vega')");
  }
  // The numbers of the requests listed, in order.
  static std::string Found(Tframemonitoreoscr& fr) {
    std::string found;
    auto& q = fr.qryscr;
    if (!q.Active()) return "closed";
    for (q.First(); !q.Eof(); q.Next()) found += q.FieldByName("clt_codigo").AsString() + " ";
    return found;
  }
  // The monitor as the menu item opens it: the flag set, then the form shown.
  static Tfmonitoreoscr& OpenFromMenu(UiDriver& d) {
    const core::MenuCommand* command = core::FindMenuCommand("Solicitudesdecrditos3");
    EXPECT_NE(command, nullptr);
    EXPECT_EQ(command->mode, core::OpenMode::Show);
    ui::Form* form = nullptr;
    d.Run([&] {
      form = &core::FindMenuTarget(*command)();
      form->Show();
    });
    auto* monitor = dynamic_cast<Tfmonitoreoscr*>(form);
    EXPECT_NE(monitor, nullptr);
    return *monitor;
  }
  // The filter shown, as the user opens it before choosing (a search hides it).
  static void ShowFilter(UiDriver& d, Tframemonitoreoscr& fr) {
    if (!fr.pnlfiltro.Visible()) d.Click(fr.btnfiltro);
    ASSERT_TRUE(fr.pnlfiltro.Visible());
  }
  // The codes a list offers, in order.
  static std::string Keys(db::Query& q, const char* column) {
    std::string keys;
    for (q.First(); !q.Eof(); q.Next()) keys += q.FieldByName(column).AsString() + " ";
    return keys;
  }
  static bool MonitorOpen(UiDriver& d) {
    for (ui::Form* f : d.session().Forms())
      if (dynamic_cast<Tfmonitoreoscr*>(f)) return true;
    return false;
  }
  static void TimerRefresh(UiDriver& d) {
    auto refresh = core::FindMonitorRefresh("fmonitoreoscr");
    ASSERT_TRUE(refresh);
    d.Run(refresh);
  }
};

TEST_F(CreditMonitorTest, StatusAndProcessingChooseTheRequests) {
  kit::WriteCreditRequest(conn(), {.scr = "1"});
  kit::WriteCreditRequest(conn(), {.scr = "2", .iniciada = "S"});
  kit::WriteCreditRequest(conn(), {.scr = "3", .estado = "A"});
  kit::WriteCreditRequest(conn(), {.scr = "4", .estado = "N"});
  kit::WriteCreditRequest(conn(), {.scr = "5", .estado = "R", .iniciada = "S"});
  kit::WriteCreditRequest(conn(), {.cia = "02", .scr = "6"});
  UiDriver d;
  auto& fr = d.Open<Tfmonitoreoscr>().fframemonitoreoscr1;
  EXPECT_EQ(fr.cbEstado.Text(), "Pendientes");
  EXPECT_EQ(fr.cbProceso.Text(), "No iniciadas");
  EXPECT_FALSE(fr.chkfecha.Checked());
  d.Click(fr.btnrefresh);
  EXPECT_EQ(Found(fr), "1 ");
  struct Case {
    int estado, proceso;
    const char* found;
  } cases[] = {{0, 0, "1 2 3 4 5 "}, {1, 1, "2 "}, {2, 0, "3 "},     {3, 0, "4 5 "},
               {3, 1, "5 "},         {3, 2, "4 "}, {0, 2, "1 3 4 "}, {2, 1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.estado << "/" << c.proceso);
    ShowFilter(d, fr);
    d.Choose(fr.cbEstado, c.estado);
    d.Choose(fr.cbProceso, c.proceso);
    d.Click(fr.btnrefresh);
    EXPECT_EQ(Found(fr), c.found);
  }
  // The amount in the session's mask, the status as stored.
  ShowFilter(d, fr);
  d.Choose(fr.cbEstado, 0);
  d.Choose(fr.cbProceso, 0);
  m().gsFormat = "#,0.000";
  d.Click(fr.btnrefresh);
  fr.qryscr.First();
  EXPECT_EQ(fr.UniDBGrid1.Column("clt_limite_credito")->Format(fr.qryscr.FieldByName("clt_limite_credito").AsValue()),
            "1,000.000");
  // The date as every date box shows one.
  EXPECT_EQ(fr.UniDBGrid1.Column("clt_fecha_ingreso")->Format(db::Value(DateTime::FromYMD(2026, 12, 16))),
            "16/12/2026");
  EXPECT_EQ(fr.qryscr.FieldByName("usr_envia").AsString(), "DEMO");
  EXPECT_EQ(fr.qryscr.FieldByName("loc_descripcion").AsString(), "Oficina Principal");
}

TEST_F(CreditMonitorTest, DatesNarrowTheListOnlyWhenTickedAndStartAWeekBack) {
  kit::WriteCreditRequest(conn(), {.scr = "1", .fecha = "2025-01-05"});
  kit::WriteCreditRequest(conn(), {.scr = "2", .fecha = "2026-03-10"});
  kit::WriteCreditRequest(conn(), {.scr = "3", .fecha = "2026-07-01"});
  UiDriver d;
  auto& fr = d.Open<Tfmonitoreoscr>().fframemonitoreoscr1;
  const DateTime hoy = m().ServerToday();
  ASSERT_TRUE(fr.dtpfin.AsDateTime() && fr.dtpinicio.AsDateTime());
  EXPECT_EQ(fr.dtpfin.IsoText(), hoy.ToIsoDate());
  EXPECT_EQ(fr.dtpinicio.IsoText(), hoy.AddDays(-7).ToIsoDate());

  d.Click(fr.btnfiltro);
  d.Type(fr.dtpinicio, "01/01/2026");
  d.Type(fr.dtpfin, "30/06/2026");
  struct Case {
    bool ticked;
    const char* found;
  } cases[] = {{false, "1 2 3 "}, {true, "2 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticked);
    ShowFilter(d, fr);
    d.Check(fr.chkfecha, c.ticked);
    d.Click(fr.btnrefresh);
    EXPECT_EQ(Found(fr), c.found);
  }
}

// A chosen company takes the place of the user's list; quotes in a chosen
// company, division or location are values to compare.
TEST_F(CreditMonitorTest, CompanyDivisionAndLocationAreBoundValues) {
  m().gsciasusr = "('01','02')";
  // The user works at company 02's location too.
  Exec(conn(),
       "insert into companias (cia_codigo, cia_descripcion) values ('02', 'Segunda');"
       "insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('02', 'DEMO', '01')");
  kit::WriteCreditRequest(conn(), {.scr = "1"});
  kit::WriteCreditRequest(conn(), {.scr = "2", .loc = "02"});
  kit::WriteCreditRequest(conn(), {.cia = "02", .scr = "3"});
  UiDriver d;
  auto& fr = d.Open<Tfmonitoreoscr>().fframemonitoreoscr1;
  struct Case {
    ui::DBLookupComboBox* list;
    const char* value;
    const char* found;
  } cases[] = {{fr.lugares.compania.get(), "", "1 2 3 "},
               {fr.lugares.compania.get(), "02", "3 "},
               {&fr.lugares.division, "02", "2 "},
               {&fr.lugares.localidad, "01", "1 3 "},
               {fr.lugares.compania.get(), "' or '1'='1", ""},
               {&fr.lugares.division, "01' --", ""},
               {&fr.lugares.localidad, "x' or 1=1 --", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    for (auto* l : {fr.lugares.compania.get(), &fr.lugares.division, &fr.lugares.localidad})
      l->SetKeyValue("");
    c.list->SetKeyValue(c.value);
    d.Click(fr.btnrefresh);
    EXPECT_EQ(Found(fr), c.found);
  }
  EXPECT_EQ(Q("select count(*) from solicitud_credito"), "3");
}

// A chosen company lists its requests at every location, while the boxes
// offer only the places the user has in it: company 02's location 01 bears
// the code of the session's own location, but the user works only at 02's
// location 02, and a place the boxes do not offer is not taken from the
// browser.
TEST_F(CreditMonitorTest, AChosenCompanyListsItsRequestsAndItsPickerOffersOnlyTheUsersPlaces) {
  m().gsciasusr = "('01','02')";
  Exec(conn(), R"sql(
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Segunda');
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('02', '01', 'Principal');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '02', '01', 'Oeste');
insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', '02');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('02', 'DEMO', '02');
)sql");
  kit::WriteCreditRequest(conn(), {.scr = "1"});
  kit::WriteCreditRequest(conn(), {.cia = "02", .scr = "2"});
  kit::WriteCreditRequest(conn(), {.cia = "02", .scr = "3", .loc = "02"});
  UiDriver d;
  auto& fr = d.Open<Tfmonitoreoscr>().fframemonitoreoscr1;
  ShowFilter(d, fr);
  EXPECT_EQ(Keys(fr.lugares.qryciasusr, "cia_codigo"), "01 02 ");
  EXPECT_EQ(fr.lugares.compania->KeyValue(), "");
  d.Click(fr.btnrefresh);
  EXPECT_EQ(Found(fr), "1 2 3 ");

  ShowFilter(d, fr);
  d.ChooseKey(*fr.lugares.compania, "02");
  EXPECT_EQ(Keys(fr.lugares.qrydivsusr, "div_codigo"), "01 ");
  EXPECT_EQ(fr.lugares.division.KeyValue(), "01");
  d.ChooseKey(fr.lugares.division, "01");
  EXPECT_EQ(Keys(fr.lugares.qrylocsusr, "loc_codigo"), "02 ");
  d.Click(fr.btnrefresh);
  EXPECT_EQ(Found(fr), "2 3 ");
  // Without the division: every request of the chosen company.
  ShowFilter(d, fr);
  d.ChooseKey(fr.lugares.division, "");
  d.Click(fr.btnrefresh);
  EXPECT_EQ(Found(fr), "2 3 ");
  // Location 01 of company 02 is not offered, so not taken.
  ShowFilter(d, fr);
  d.ChooseKey(fr.lugares.division, "01");
  EXPECT_THROW(d.ChooseKey(fr.lugares.localidad, "01"), std::exception)
      << "a location outside the user's list";
  EXPECT_EQ(fr.lugares.localidad.KeyValue(), "");
  d.Click(fr.btnrefresh);
  EXPECT_EQ(Found(fr), "2 3 ");
  EXPECT_EQ(Q("select count(*) from solicitud_credito"), "3");
}

// The menu item sets the flag, so the form's frame drives it; the list waits
// for the first refresh, which the timer may bring.
TEST_F(CreditMonitorTest, TheMenuItemTurnsTheTimerOnAndTheListWaitsForTheFirstRefresh) {
  kit::WriteCreditRequest(conn(), {.scr = "1"});
  UiDriver d;
  ASSERT_FALSE(m().gbMonitoreoSCR);
  auto& f = OpenFromMenu(d);
  EXPECT_EQ(f.Caption(), "Monitoreo");
  auto& fr = f.fframemonitoreoscr1;
  EXPECT_TRUE(m().gbMonitoreoSCR);
  EXPECT_TRUE(fr.aTimer);
  EXPECT_FALSE(fr.pnlfiltro.Visible());
  EXPECT_EQ(Found(fr), "closed");

  kit::WriteCreditRequest(conn(), {.scr = "2"});
  TimerRefresh(d);
  EXPECT_EQ(Found(fr), "1 2 ");
  EXPECT_TRUE(m().gbMonitoreoSCR);
  // A request approved elsewhere leaves the pending list at the next refresh.
  Exec(conn(), "update solicitud_credito set clt_estado = 'A' where clt_codigo = '1'");
  TimerRefresh(d);
  EXPECT_EQ(Found(fr), "2 ");
}

TEST_F(CreditMonitorTest, TheOpenFilterKeepsTheTimerOffAndRefreshClosesIt) {
  kit::WriteCreditRequest(conn(), {.scr = "1"});
  UiDriver d;
  auto& fr = OpenFromMenu(d).fframemonitoreoscr1;
  d.Click(fr.btnfiltro);
  EXPECT_TRUE(fr.pnlfiltro.Visible());
  EXPECT_FALSE(m().gbMonitoreoSCR);  // the menu timer leaves the list alone
  d.Click(fr.btnfiltro);
  EXPECT_FALSE(fr.pnlfiltro.Visible());
  EXPECT_TRUE(m().gbMonitoreoSCR);

  d.Click(fr.btnfiltro);
  d.Click(fr.btnrefresh);
  EXPECT_FALSE(fr.pnlfiltro.Visible());
  EXPECT_TRUE(m().gbMonitoreoSCR);
  EXPECT_EQ(Found(fr), "1 ");
  // A search that fails is shown as an error and leaves the timer off until
  // one succeeds.
  {
    kit::ViewAside aside(conn(), "viewsolicitud_credito");
    d.ClearMessages();
    d.Click(fr.btnrefresh);
    ASSERT_EQ(d.Messages().size(), 1u);
    EXPECT_EQ(d.Messages()[0].kind, ui::Notice::Kind::Error);
    EXPECT_FALSE(m().gbMonitoreoSCR);
  }
  d.Click(fr.btnrefresh);
  EXPECT_TRUE(m().gbMonitoreoSCR);
  EXPECT_EQ(Found(fr), "1 ");
}

TEST_F(CreditMonitorTest, ClosingTheFormInAnyWayTurnsTheTimerOffAndTheTimerOpensNone) {
  UiDriver d;
  auto& f = OpenFromMenu(d);
  d.Click(f.fframemonitoreoscr1.UniButton2);
  EXPECT_FALSE(m().gbMonitoreoSCR);
  EXPECT_FALSE(MonitorOpen(d));
  TimerRefresh(d);
  EXPECT_FALSE(MonitorOpen(d));
  EXPECT_FALSE(m().gbMonitoreoSCR);
  // Even with the flag left on (an editor's copy closing its filter), the
  // timer's refresh finds no monitor and opens none.
  m().gbMonitoreoSCR = true;
  TimerRefresh(d);
  EXPECT_FALSE(MonitorOpen(d));

  auto& again = OpenFromMenu(d);
  EXPECT_TRUE(m().gbMonitoreoSCR);
  d.CloseForm(again);
  EXPECT_FALSE(m().gbMonitoreoSCR);
  EXPECT_FALSE(MonitorOpen(d));
}

// The editor's copy made while no monitor runs neither clears nor sets the
// flag around its searches; one made while it runs does, like the monitor.
TEST_F(CreditMonitorTest, AnEditorsCopyDrivesTheFlagOnlyWhenMadeWhileItWasSet) {
  kit::WriteCreditRequest(conn(), {.scr = "1", .fecha = "2026-03-10"});
  UiDriver d;
  auto& fr = d.Open<EditorHost>().framefiltro;
  EXPECT_FALSE(fr.aTimer);
  EXPECT_EQ(fr.pnltitulo.Caption(), "Solicitudes de créditos");
  EXPECT_TRUE(fr.chkfecha.Checked());
  d.Type(fr.dtpinicio, "01/03/2026");
  d.Type(fr.dtpfin, "31/03/2026");
  d.Click(fr.btnrefresh);
  EXPECT_EQ(Found(fr), "1 ");
  EXPECT_FALSE(m().gbMonitoreoSCR);
  // A monitor opened meanwhile keeps its flag through the editor's searches.
  m().gbMonitoreoSCR = true;
  d.Click(fr.btnrefresh);
  EXPECT_TRUE(m().gbMonitoreoSCR);
  {
    kit::ViewAside aside(conn(), "viewsolicitud_credito");
    d.Click(fr.btnrefresh);
    EXPECT_TRUE(m().gbMonitoreoSCR);
  }
  // Its filter sets the flag from the panel, as on the monitor.
  d.Click(fr.btnfiltro);
  EXPECT_FALSE(m().gbMonitoreoSCR);
  d.Click(fr.btnfiltro);
  EXPECT_TRUE(m().gbMonitoreoSCR);
  // "Cerrar" closes the list and hides the frame.
  d.Click(fr.btnrefresh);
  d.Click(fr.UniButton2);
  EXPECT_EQ(Found(fr), "closed");
  EXPECT_FALSE(fr.Visible());

  d.CloseForm(d.Form<EditorHost>());
  m().gbMonitoreoSCR = true;
  auto& timed = d.Open<EditorHost>().framefiltro;
  EXPECT_TRUE(timed.aTimer);
  kit::ViewAside aside(conn(), "viewsolicitud_credito");
  d.Click(timed.btnrefresh);
  EXPECT_FALSE(m().gbMonitoreoSCR);
}

}  // namespace
}  // namespace balemo::receivablestest
