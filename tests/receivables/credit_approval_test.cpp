// Credit requests started, approved and declined through their approval
// form: the three menu modes, the list's filters, the buttons following the
// request's state (as read, then as stored after a decision), every decision
// a claim of the stored request with its audit row, and sessions racing to
// decide one request.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "platform/db/query.h"
#include "receivables/credit/creditdecision.h"
#include "receivables/credit/uautorizacionsolicitudesdecreditos.h"
#include "receivables/receivablesforms.h"
#include "testkit/monitorkit.h"
#include "testkit/race.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;
using receivables::Tfautorizacionsolicitudesdecreditos;
using testkit::UiDriver;
using V = std::vector<std::string>;

// Location 02 is in the session's division; the user works in both locations.
constexpr const char* kPlaces = R"sql(
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '01', 'Santiago');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
)sql";

struct Request {
  std::string scr = "1";
  std::string estado = "P", iniciada = "N", iniciadaPor = "";
  std::string fecha = "2026-03-10", loc = "02", cia = "01";
  std::string nombres = "Ana", casa = "Propia";
};

class CreditApprovalTest : public coretest::CoreTest {
 protected:
  CreditApprovalTest() {
    Exec(conn(), kPlaces);
    Prepare(m());
  }
  static void Prepare(core::TUniMainModule& s) {
    s.gsFormat = "#,0.00";
    s.gsciasusr = "('01')";
  }
  void Write(const Request& r) {
    db::Query q(&conn());
    q.SQL.SetText(
        R"sql(insert into solicitud_credito (cia_codigo, clt_codigo, codigo_cliente, clt_fecha_ingreso,
  clt_nombres, clt_apellidos, loc_codigo, clt_limite_credito, clt_estado, clt_iniciada, usr_codigo_iniciada,
  clt_casa_propia_alquilada, usr_codigo_add)
values (:cia, :scr, 'CL1', :fecha, :nombres, 'Pérez', :loc, 1500, :estado, :iniciada, :por, :casa, 'VENDEDOR'))sql");
    for (auto [name, value] : {std::pair{"cia", r.cia},
                               {"scr", r.scr},
                               {"fecha", r.fecha},
                               {"nombres", r.nombres},
                               {"loc", r.loc},
                               {"estado", r.estado},
                               {"iniciada", r.iniciada},
                               {"casa", r.casa}})
      q.ParamByName(name).SetAsString(value);
    if (r.iniciadaPor.empty())
      q.ParamByName("por").Clear();
    else
      q.ParamByName("por").SetAsString(r.iniciadaPor);
    q.ExecSQL();
  }
  // The mode the form opens in, as its menu item hands it.
  core::DecisionMode mode_ = core::DecisionMode::Authorise;
  Tfautorizacionsolicitudesdecreditos& Open(UiDriver& d) {
    auto& f = testkit::OpenInMode<Tfautorizacionsolicitudesdecreditos>(d, mode_);
    d.Type(f.dtpinicio, "01/01/2026");
    d.Type(f.dtpfin, "31/12/2026");
    return f;
  }
  // The request numbers listed, in order.
  static std::string Listed(Tfautorizacionsolicitudesdecreditos& f) {
    db::Query& q = f.qrytransacciones_cxc;
    if (!q.Active()) return "(closed)";
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName("clt_codigo").AsString() + " ";
    q.First();
    return out;
  }
  // Searches with every status and processing state and shows request `scr`.
  static void Show(UiDriver& d, Tfautorizacionsolicitudesdecreditos& f, const std::string& scr) {
    d.Choose(f.UniPageControl1, 0);
    d.Choose(f.cbEstado, 0);
    d.Choose(f.cbProceso, 0);
    d.Click(f.UniSpeedButton1);
    auto& q = f.qrytransacciones_cxc;
    int row = 0;
    for (q.First(); !q.Eof() && q.FieldByName("clt_codigo").AsString() != scr; q.Next()) ++row;
    ASSERT_FALSE(q.Eof()) << scr;
    d.ChooseRow(f.gridtransacciones, row);
    d.Choose(f.UniPageControl1, 2);
  }
  // Which of "Iniciar", "Aprobar", "Declinar" are enabled.
  static std::string Buttons(Tfautorizacionsolicitudesdecreditos& f) {
    return std::string(f.btniniciar.Enabled() ? "I" : "-") + (f.btnaprobar.Enabled() ? "A" : "-") +
           (f.btndeclinar.Enabled() ? "D" : "-");
  }
  static V Act(UiDriver& d, ui::Button& action, Tfautorizacionsolicitudesdecreditos& f) {
    d.ClearMessages();
    d.Click(action);
    d.Click(f.frameproceso.btnAceptar);
    return d.MessageTexts();
  }
  std::string State(const std::string& scr = "1") {
    return Q("select clt_estado || '/' || clt_iniciada from solicitud_credito where clt_codigo = '" + scr +
             "'");
  }
  std::string Audit() {
    std::string out;
    db::Query q(&conn());
    q.SQL.SetText(
        "select proceso, tdo_codigo, numero, cia_codigo, loc_codigo from proceso_ejecutado order by "
        "id_proceso");
    q.Open();
    for (; !q.Eof(); q.Next())
      out += q.Fields(0).AsString() + ":" + q.Fields(1).AsString() + ":" + q.Fields(2).AsString() + ":" +
             q.Fields(3).AsString() + ":" + q.Fields(4).AsString() + " ";
    return out;
  }
};

TEST_F(CreditApprovalTest, EachMenuItemOpensTheFormInItsMode) {
  receivables::RegisterReceivablesForms();
  struct Case {
    const char *item, *caption, *visible;
  } cases[] = {
      {"Solicitudesdecrditos1", "Autorización de solicitudes de créditos", "IAD"},
      {"Solicitudesdecrditos2", "Anulación de solicitudes de créditos", "--D"},
      {"Consultadesolicitudedecrdito1", "Consulta de solicitudes de créditos", "---"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const core::MenuCommand* command = core::FindMenuCommand(c.item);
    ASSERT_NE(command, nullptr);
    UiDriver d;
    Tfautorizacionsolicitudesdecreditos* form = nullptr;
    d.Run([&] {
      form = dynamic_cast<Tfautorizacionsolicitudesdecreditos*>(&core::FindMenuTarget(*command)());
    });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), c.caption);
    const std::string visible = std::string(form->btniniciar.Visible() ? "I" : "-") +
                                (form->btnaprobar.Visible() ? "A" : "-") +
                                (form->btndeclinar.Visible() ? "D" : "-");
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(form->cbEstado.Text(), "Pendientes");
    EXPECT_EQ(form->cbProceso.Text(), "No iniciadas");
    EXPECT_EQ(form->editusuario.Text(), m().gs_usuario);
  }
}

// Requests 1 pending, 2 started by DEMO, 3 started by OTRO, 4 approved,
// 5 declined, 6 declined by an older program ('R'), 7 of another company,
// 8 outside the dates, 9 in location 01.
TEST_F(CreditApprovalTest, TheFiltersChooseTheRequests) {
  Write({.scr = "1"});
  Write({.scr = "2", .iniciada = "S", .iniciadaPor = "DEMO"});
  Write({.scr = "3", .iniciada = "S", .iniciadaPor = "OTRO"});
  Write({.scr = "4", .estado = "A", .iniciada = "S", .iniciadaPor = "DEMO"});
  Write({.scr = "5", .estado = "N"});
  Write({.scr = "6", .estado = "R"});
  Write({.scr = "7", .cia = "02"});
  Write({.scr = "8", .fecha = "2025-12-31"});
  Write({.scr = "9", .loc = "01", .nombres = "O'Neil"});
  struct Case {
    int estado, proceso;
    bool usuario;
    std::string nombre, loc, expected;
  } cases[] = {
      {1, 2, false, "", "", "9 1 "},
      {0, 0, false, "", "", "9 1 2 3 4 5 6 "},
      {3, 0, false, "", "", "5 6 "},
      {2, 0, false, "", "", "4 "},
      {1, 1, false, "", "", "2 3 "},
      {1, 1, true, "", "", "2 "},
      {0, 1, true, "", "", "2 4 "},
      // The user narrows only the started requests.
      {1, 0, true, "", "", "9 1 2 3 "},
      {1, 2, true, "", "", "9 1 "},
      {0, 0, false, "O'N", "", "9 "},
      {0, 0, false, "", "02", "1 2 3 4 5 6 "},
  };
  UiDriver d;
  auto& f = Open(d);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    d.Choose(f.UniPageControl1, 0);
    d.Choose(f.cbEstado, c.estado);
    d.Choose(f.cbProceso, c.proceso);
    d.Check(f.chkusuario, c.usuario);
    d.Type(f.buscados["editnombre"], c.nombre);
    if (c.loc.empty())
      d.ChooseKey(f.lugares.localidad, "");
    else
      d.ChooseKey(f.lugares.localidad, c.loc);
    d.Click(f.UniSpeedButton1);
    EXPECT_EQ(Listed(f), c.expected);
  }
  // A request started by another user is not the own user's.
  d.Choose(f.UniPageControl1, 0);
  d.Choose(f.cbEstado, 1);
  d.Choose(f.cbProceso, 1);
  d.Check(f.chkusuario, true);
  d.Type(f.editusuario, "OTRO");
  d.Click(f.UniSpeedButton1);
  EXPECT_EQ(Listed(f), "3 ");
}

// A chosen company lists its requests at every location, as the monitors
// do, while its picker offers only the places the user has in it: the user
// works at company 02's location 02 only, so 02's location 01 (the code of
// the session's own location) is not offered.
TEST_F(CreditApprovalTest, AChosenCompanyListsItsRequestsAndItsPickerOffersOnlyTheUsersPlaces) {
  Exec(conn(), R"sql(
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Segunda');
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('02', '01', 'Principal');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '01', '01', 'Este');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '02', '01', 'Oeste');
insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', '02');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('02', 'DEMO', '02');
)sql");
  m().gsciasusr = "('01','02')";
  Write({.scr = "1"});
  Write({.scr = "2", .loc = "01", .cia = "02"});
  Write({.scr = "3", .loc = "02", .cia = "02"});
  UiDriver d;
  auto& f = Open(d);
  EXPECT_EQ(f.lugares.compania->KeyValue(), "01");
  d.Click(f.UniSpeedButton1);
  EXPECT_EQ(Listed(f), "1 ");
  d.Choose(f.UniPageControl1, 0);
  d.ChooseKey(*f.lugares.compania, "02");
  EXPECT_EQ(f.lugares.division.KeyValue(), "01");
  EXPECT_THROW(d.ChooseKey(f.lugares.localidad, "01"), std::exception)
      << "a location outside the user's list";
  d.Click(f.UniSpeedButton1);
  // The chosen company's requests at every location, as the monitors list them.
  EXPECT_EQ(Listed(f), "2 3 ");
  // No company chosen: the user's companies, each at any location.
  d.Choose(f.UniPageControl1, 0);
  d.ChooseKey(*f.lugares.compania, "");
  d.Click(f.UniSpeedButton1);
  EXPECT_EQ(Listed(f), "1 2 3 ");
}

// Started, then approved at once from the same screen: the buttons follow
// the stored request; each decision writes its user, the server's date and
// an audit row with the session's company and location (not the request's).
TEST_F(CreditApprovalTest, StartThenApproveFromTheSameScreen) {
  Write({.scr = "1"});
  UiDriver d;
  auto& f = Open(d);
  Show(d, f, "1");
  EXPECT_EQ(Buttons(f), "I-D");
  EXPECT_EQ(Act(d, f.btniniciar, f), V{"proceso terminado"});
  EXPECT_EQ(State(), "P/S");
  EXPECT_EQ(Buttons(f), "-AD");
  EXPECT_FALSE(f.frameproceso.Visible());
  EXPECT_EQ(f.Chosen(), nullptr);
  EXPECT_EQ(Act(d, f.btnaprobar, f), V{"proceso terminado"});
  EXPECT_EQ(State(), "A/S");
  EXPECT_EQ(Buttons(f), "---");
  const std::string today = m().ServerToday().ToIsoDate();
  db::Query q(&conn());
  q.SQL.SetText("select * from solicitud_credito where clt_codigo = '1'");
  q.Open();
  EXPECT_EQ(q.FieldByName("usr_codigo_iniciada").AsString(), m().gs_usuario);
  EXPECT_EQ(q.FieldByName("clt_fecha_iniciada").AsDateTime().ToIsoDate(), today);
  EXPECT_EQ(q.FieldByName("usr_codigo_autoriza").AsString(), m().gs_usuario);
  EXPECT_EQ(q.FieldByName("clt_fecha_autorizacion").AsDateTime().ToIsoDate(), today);
  EXPECT_TRUE(q.FieldByName("usr_codigo_anula").IsNull());
  EXPECT_EQ(Audit(), "inicioSCR:SCR:1:01:" + m().gs_loc_codigo +
                         " autorizacionSCR:SCR:1:01:" + m().gs_loc_codigo + " ");
}

// Each button opens the confirmation in its own colour, and cancelling it
// leaves the request as it was.
TEST_F(CreditApprovalTest, EachButtonConfirmsInItsColour) {
  Write({.scr = "1"});
  Write({.scr = "2", .iniciada = "S", .iniciadaPor = "DEMO"});
  UiDriver d;
  auto& f = Open(d);
  struct Case {
    const char* scr;
    ui::Button* button;
    const char* colour;
  } cases[] = {
      {"1", &f.btniniciar, "#ff8040"}, {"2", &f.btnaprobar, "#005ab5"}, {"2", &f.btndeclinar, "#ff0000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button->Caption());
    Show(d, f, c.scr);
    d.Click(*c.button);
    ASSERT_TRUE(f.frameproceso.Visible()) << d.LastMessage();
    EXPECT_EQ(f.frameproceso.Color(), c.colour);
    d.Click(f.frameproceso.btnCancelar);
    EXPECT_EQ(State(c.scr), std::string(c.scr) == "1" ? "P/N" : "P/S");
  }
}

// The stored request decides: a decision it no longer allows is refused
// with "revise estado de la trs" and writes nothing, whatever the list
// showed.
TEST_F(CreditApprovalTest, ADecisionTheStoredRequestNoLongerAllowsWritesNothing) {
  struct Case {
    const char* name;
    Request stored;
    const char* action;
  } cases[] = {
      {"approve not started", {.scr = "1"}, "Aprobar"},
      {"start started", {.scr = "2", .iniciada = "S"}, "Iniciar"},
      {"approve approved", {.scr = "3", .estado = "A", .iniciada = "S"}, "Aprobar"},
      {"approve declined", {.scr = "4", .estado = "N", .iniciada = "S"}, "Aprobar"},
      {"decline approved", {.scr = "5", .estado = "A", .iniciada = "S"}, "Declinar"},
      {"decline declined", {.scr = "6", .estado = "R"}, "Declinar"},
      {"missing", {.scr = "7"}, "Declinar"},
  };
  for (const auto& c : cases)
    if (std::string(c.name) != "missing") Write(c.stored);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before =
        Q("select count(*) from solicitud_credito where clt_codigo = '" + c.stored.scr +
          "' and usr_codigo_autoriza is null and usr_codigo_anula is null");
    const core::Outcome out = receivables::DecideCreditRequest(m(), "01", c.stored.scr, c.action);
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.messages, V{"revise estado de la trs"});
    EXPECT_EQ(Q("select count(*) from solicitud_credito where clt_codigo = '" + c.stored.scr +
                "' and usr_codigo_autoriza is null and usr_codigo_anula is null"),
              before);
  }
  EXPECT_EQ(State("1"), "P/N");
  EXPECT_EQ(State("2"), "P/S");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0");
  // A request of the same number in another company is not this one.
  Write({.scr = "8", .cia = "02"});
  EXPECT_FALSE(receivables::DecideCreditRequest(m(), "01", "8", "Declinar").done);
  EXPECT_EQ(State("8"), "P/N");
}

// Decided in another session after this list was read: the button the list
// offered is refused and the buttons then follow the stored request.
TEST_F(CreditApprovalTest, ARequestDecidedElsewhereIsRefused) {
  Write({.scr = "1", .iniciada = "S"});
  UiDriver d;
  auto& f = Open(d);
  Show(d, f, "1");
  EXPECT_EQ(Buttons(f), "-AD");
  Exec(conn(), "update solicitud_credito set clt_estado = 'N' where clt_codigo = '1'");
  EXPECT_EQ(Act(d, f.btnaprobar, f), V{"revise estado de la trs"});
  EXPECT_EQ(State(), "N/S");
  EXPECT_FALSE(f.frameproceso.Visible());
  EXPECT_EQ(Buttons(f), "---");
}

TEST_F(CreditApprovalTest, DecliningInAnnulmentModeAndTheHomeShown) {
  mode_ = core::DecisionMode::Annul;
  Write({.scr = "1", .casa = "Propia"});
  Write({.scr = "2", .casa = "P"});
  Write({.scr = "3", .casa = "Alquilada"});
  Write({.scr = "4", .casa = "A"});
  UiDriver d;
  auto& f = Open(d);
  for (const auto& [scr, own] : {std::pair{"1", true}, {"2", true}, {"3", false}, {"4", false}}) {
    Show(d, f, scr);
    EXPECT_EQ(f.chkcasapropia.Checked(), own) << scr;
  }
  Show(d, f, "3");
  EXPECT_EQ(Act(d, f.btndeclinar, f), V{"proceso terminado"});
  EXPECT_EQ(State("3"), "N/N");
  EXPECT_EQ(Q("select usr_codigo_anula from solicitud_credito where clt_codigo = '3'"), m().gs_usuario);
  EXPECT_EQ(Audit(), "anulacionSCR:SCR:3:01:" + m().gs_loc_codigo + " ");
}

// The document tab opens the row's request in the editor, whose customer
// pick and request search do nothing here.
TEST_F(CreditApprovalTest, TheDocumentTabShowsTheRowsRequestInTheEditor) {
  Write({.scr = "1", .nombres = "Ana"});
  Write({.scr = "2", .nombres = "Berta"});
  UiDriver d;
  auto& f = Open(d);
  for (const char* scr : {"2", "1"}) {
    Show(d, f, scr);
    EXPECT_EQ(f.framescr.qrysolicitud_credito.FieldByName("clt_codigo").AsString(), scr);
  }
  EXPECT_EQ(f.framescr.datos.identidad["editclt_nombres"].Text(), "Ana");
  d.Click(f.framescr.framenavegador1.btneditar);
  ASSERT_TRUE(f.framescr.btncliente.Enabled());
  d.Click(f.framescr.btncliente);
  EXPECT_FALSE(f.framescr.framecliente.Visible());
  d.Click(f.framescr.framenavegador1.btncancelar);
  d.Click(f.framescr.btnscr);
  EXPECT_EQ(f.framescr.qrysolicitud_credito.FieldByName("clt_codigo").AsString(), "1");
}

// The notes tab shows the notes of the request's customer.
TEST_F(CreditApprovalTest, TheNotesTabIsTheRequestsCustomers) {
  Write({.scr = "1"});
  UiDriver d;
  auto& f = Open(d);
  Show(d, f, "1");
  d.Choose(f.UniPageControl1, 3);
  EXPECT_EQ(f.framenotas.editcliente.Text(), "CL1");
  EXPECT_EQ(f.framenotas.editnombrecliente.Text(), "Ana Pérez");
}

// Sessions confirm decisions on one started request at one moment: eight
// approving, or four approving against four declining. Exactly one decision
// is written, with its one audit row; the others are told it was decided.
TEST_F(CreditApprovalTest, SessionsRacingOnOneRequestWriteOneDecision) {
  for (bool mixed : {false, true}) {
    SCOPED_TRACE(mixed ? "approve against decline" : "eight approving");
    Exec(conn(), "delete from solicitud_credito");
    Exec(conn(), "delete from proceso_ejecutado");
    Write({.scr = "1", .iniciada = "S"});
    constexpr int kSessions = 8;
    const auto shown = testkit::AtOnce<V>(kSessions, [&](int i, const std::function<void()>& start) {
      auto session = coretest::SignedInModule(db_);
      Prepare(*session);
      core::MainModuleScope scope(*session);
      UiDriver d;
      auto& f = Open(d);
      Show(d, f, "1");
      d.Click(mixed && i % 2 ? f.btndeclinar : f.btnaprobar);
      const bool confirming = f.frameproceso.Visible();
      d.ClearMessages();
      start();
      if (confirming) d.Click(f.frameproceso.btnAceptar);
      return d.MessageTexts();
    });
    int done = 0;
    for (const auto& messages : shown) {
      ASSERT_FALSE(messages.empty());
      if (messages.front() == "proceso terminado")
        ++done;
      else
        EXPECT_EQ(messages.front(), "revise estado de la trs");
    }
    EXPECT_EQ(done, 1);
    const std::string state = State();
    EXPECT_TRUE(state == "A/S" || (mixed && state == "N/S")) << state;
    EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "1");
    EXPECT_EQ(Q("select count(*) from solicitud_credito where usr_codigo_autoriza is not null and "
                "usr_codigo_anula is not null"),
              "0");
  }
}

}  // namespace
}  // namespace balemo::receivablestest
