// Reprint requests listed and decided through their form: only the open
// requests of the session company, narrowed by location and number (the
// division only fills the location list), the decision written once with the
// deciding user and the server's date and time, two sessions deciding one
// request, and typed numbers that are no numbers.
#include <gtest/gtest.h>

#include <thread>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "platform/db/query.h"
#include "receivables/cash/uautorizarreimpresion.h"
#include "receivables/receivablesforms.h"
#include "testkit/race.h"
#include "testkit/textmatch.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;
using receivables::Tfautorizarreimpresion;
using testkit::UiDriver;

// Location 02 is in division 02; the user works in both locations.
constexpr const char* kPlaces = R"sql(
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '02', 'Santiago');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Otra');
)sql";

// The defaults describe an open request of the session company, so a test names only the fields
// that matter to it. Designated initialisers must follow the order of the members, so reordering
// these breaks the calls to Write.
struct Request {
  const char* cia = "01";
  const char* loc = "01";
  const char* tdo = "FT";
  long long numero = 1;
  const char* solicitud = "2026-03-01";
  const char* transaccion = "2026-02-01";
  // A request is open with 'N' in both indicators; authorising it gives 'S' in autorizada and
  // leaves impresa at 'N', declining it puts 'X' in both.
  const char* impresa = "N";
  const char* autorizada = "N";
  const char* causa = "papel atascado";
};

// The fixture adds a second location and a second company to the basic data. Its helpers write
// requests, read them back from the form or the table, and carry one decision through the form.
class ReprintTest : public coretest::CoreTest {
 protected:
  ReprintTest() {
    Exec(conn(), kPlaces);
    m().gsFormat = "#,0.00";
  }
  void Write(const Request& r) {
    db::Query q(&conn());
    // The columns for the deciding user, date and time are left out, so they stay null until a
    // decision fills them. A later test counts the decided requests by that.
    q.SQL.SetText(
        "insert into autorizacion_reimpresion (cia_codigo, loc_codigo, tdo_codigo, numero_transaccion, "
        "fecha_transaccion, cliente, monto_transaccion, solicitado_por, fecha_solicitud, causa_reimpresion, "
        "indicador_impresa, indicador_autorizada) values (:cia, :loc, :tdo, :numero, :ftrs, 'Juan Pérez', "
        "1234.5, 'CAJERO', :fsol, :causa, :impresa, :autorizada)");
    q.ParamByName("cia").SetAsString(r.cia);
    q.ParamByName("loc").SetAsString(r.loc);
    q.ParamByName("tdo").SetAsString(r.tdo);
    q.ParamByName("numero").SetAsInteger(r.numero);
    q.ParamByName("ftrs").SetAsString(r.transaccion);
    q.ParamByName("fsol").SetAsString(r.solicitud);
    q.ParamByName("causa").SetAsString(r.causa);
    q.ParamByName("impresa").SetAsString(r.impresa);
    q.ParamByName("autorizada").SetAsString(r.autorizada);
    q.ExecSQL();
  }
  // The list as shown, "loc/tdo/numero" each, in its order.
  static std::string Listed(Tfautorizarreimpresion& f) {
    db::Query& q = f.qryAutorizacionReImpresion;
    // A search that was refused leaves the dataset closed, which must not look like a search that
    // found nothing and gives "".
    if (!q.Active()) return "(closed)";
    std::string out;
    for (q.First(); !q.Eof(); q.Next())
      out += q.FieldByName("loc_codigo").AsString() + "/" + q.FieldByName("tdo_codigo").AsString() + "/" +
             q.FieldByName("numero_transaccion").AsString() + " ";
    // The walk moves the form's own dataset, so it is put back on the first row, where the form's
    // other controls can be checked afterwards.
    q.First();
    return out;
  }
  // Every request as text, to show that nothing was written.
  std::string Snapshot() {
    db::Query q(&conn());
    // Taking every column in a fixed row order makes two snapshots equal only if no value has
    // changed and no row was added or removed.
    q.SQL.SetText("select * from autorizacion_reimpresion order by ari_id");
    q.Open();
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) {
      for (int i = 0; i < q.FieldCount(); ++i) out += q.Fields(i).AsString() + "|";
      out += "\n";
    }
    return out;
  }
  std::string Indicators(long long numero) {
    // The authorised indicator comes first and the printed one second, so "SN" means authorised
    // and not yet printed. The number has to be unique in the table, since nothing else selects
    // the row.
    return Q("select indicador_autorizada || indicador_impresa from autorizacion_reimpresion where "
             "numero_transaccion = " +
             std::to_string(numero));
  }
  // Searches, puts the request `numero` current and accepts the decision
  // that `button` asks for.
  static void Decide(UiDriver& d, Tfautorizarreimpresion& f, long long numero, ui::Button& button) {
    d.Click(f.btnbuscar);
    db::Query& q = f.qryAutorizacionReImpresion;
    int row = 0;
    // Counts the rows before the wanted one, as the grid is addressed by position. If the number
    // is not listed, row ends up one past the last row.
    for (q.First(); !q.Eof() && q.FieldByName("numero_transaccion").AsInteger() != numero; q.Next()) ++row;
    d.ChooseRow(f.UniDBGrid1, row);
    d.Click(button);
    // A failed ASSERT leaves only this helper, and the calling test runs on to its own checks.
    ASSERT_TRUE(f.frameproceso.Visible());
    d.Click(f.frameproceso.btnAceptar);
  }
};

TEST_F(ReprintTest, ListsOnlyTheOpenRequestsOfTheCompanyInRequestOrder) {
  // The four open requests test one step of the order each. Request 1 has the later request date
  // and goes last, though its transaction date equals that of 4. Request 4 has the earliest
  // transaction date and goes first in spite of location 02. Requests 2 and 3 share both dates,
  // and FT comes before NC although it was written later and has the higher number.
  Write({.numero = 1, .solicitud = "2026-03-02"});
  Write({.tdo = "NC", .numero = 2, .solicitud = "2026-03-01", .transaccion = "2026-02-05"});
  Write({.tdo = "FT", .numero = 3, .solicitud = "2026-03-01", .transaccion = "2026-02-05"});
  Write({.loc = "02", .numero = 4, .solicitud = "2026-03-01", .transaccion = "2026-02-01"});
  // Decided in every way a request can be: never listed.
  Write({.numero = 5, .autorizada = "S"});
  Write({.numero = 6, .impresa = "X", .autorizada = "X"});
  Write({.numero = 7, .impresa = "S", .autorizada = "S"});
  Write({.numero = 8, .impresa = "S"});
  // Open by its indicators, so the company alone must keep it out.
  Write({.cia = "02", .numero = 9});
  UiDriver d;
  auto& f = d.Open<Tfautorizarreimpresion>();
  EXPECT_EQ(f.Caption(), "Autorización de reimpresión de transacciones");
  d.Click(f.btnbuscar);
  EXPECT_EQ(Listed(f), "02/FT/4 01/FT/3 01/NC/2 01/FT/1 ");
  EXPECT_EQ(f.memcausa.Text(), "papel atascado");
  EXPECT_TRUE(f.btnautorizar.Enabled());
  EXPECT_TRUE(f.btncancelar.Enabled());
}

TEST_F(ReprintTest, LocationAndNumberNarrowTheListAndTheDivisionDoesNot) {
  // Number 10 exists in both locations, so the number alone finds two requests and only number and
  // location together find one.
  Write({.loc = "01", .numero = 10});
  Write({.loc = "02", .numero = 10});
  Write({.loc = "02", .numero = 11});
  struct Case {
    const char* name;
    const char* division;
    const char* location;
    const char* number;
    const char* listed;
  } cases[] = {
      {"nothing chosen", "01", "", "", "01/FT/10 02/FT/10 02/FT/11 "},
      {"a location", "02", "02", "", "02/FT/10 02/FT/11 "},
      {"a number", "01", "", "10", "01/FT/10 02/FT/10 "},
      {"a number with blanks around it", "01", "", " 11 ", "02/FT/11 "},
      {"location and number", "02", "02", "10", "02/FT/10 "},
      {"a division without the requests' locations", "02", "", "", "01/FT/10 02/FT/10 02/FT/11 "},
      {"a number no request has", "01", "", "12", ""},
  };
  for (const Case& c : cases) {
    // A new driver and form for each case, so no choice carries over from the case before.
    UiDriver d;
    auto& f = d.Open<Tfautorizarreimpresion>();
    // The division goes first because it fills the location list from which the next line chooses.
    d.ChooseKey(f.lugares.division, c.division);
    if (*c.location) d.ChooseKey(f.lugares.localidad, c.location);
    // In the cases without a location this shows that choosing a division does not pick a location
    // by itself, which would narrow the list unnoticed.
    EXPECT_EQ(f.lugares.localidad.KeyValue(), c.location) << c.name;
    d.Type(f.editnumero, c.number);
    d.Click(f.btnbuscar);
    EXPECT_EQ(Listed(f), c.listed) << c.name;
    d.CloseForm(f);
  }
}

TEST_F(ReprintTest, ASearchFindingNothingLeavesBothButtonsDisabled) {
  Write({.numero = 1});
  UiDriver d;
  auto& f = d.Open<Tfautorizarreimpresion>();
  EXPECT_FALSE(f.btnautorizar.Enabled());
  EXPECT_FALSE(f.btncancelar.Enabled());
  // This search must succeed first. Otherwise the buttons would still be disabled from the opening
  // and the empty search below would prove nothing.
  d.Type(f.editnumero, "1");
  d.Click(f.btnbuscar);
  EXPECT_TRUE(f.btnautorizar.Enabled());
  EXPECT_TRUE(f.btncancelar.Enabled());
  d.Type(f.editnumero, "2");
  d.Click(f.btnbuscar);
  EXPECT_EQ(Listed(f), "");
  EXPECT_FALSE(f.btnautorizar.Enabled());
  EXPECT_FALSE(f.btncancelar.Enabled());
  // The cause of the request found before must not stay on screen when no request is current.
  EXPECT_EQ(f.memcausa.Text(), "");
}

// Authorising leaves the document to be reprinted ('S', 'N'); declining
// closes the request ('X', 'X'). Either way the user, the server's date and
// time are written, the other requests are left alone and the decided one
// leaves the list.
TEST_F(ReprintTest, TheDecisionIsWrittenOnTheChosenRequestOnly) {
  struct Case {
    const char* name;
    // A pointer to member lets the table name the button before a form exists; f.*c.button then
    // picks it from the form opened for the case.
    ui::Button Tfautorizarreimpresion::*button;
    const char* indicators;
  } cases[] = {
      {"authorise", &Tfautorizarreimpresion::btnautorizar, "SN"},
      {"decline", &Tfautorizarreimpresion::btncancelar, "XX"},
  };
  for (const Case& c : cases) {
    // Each case starts from three open requests, and number 2 stays unique for the queries below.
    Exec(conn(), "delete from autorizacion_reimpresion");
    Write({.numero = 1});
    Write({.numero = 2});
    Write({.numero = 3});
    UiDriver d;
    auto& f = d.Open<Tfautorizarreimpresion>();
    // Request 2 is in the middle of the list, so a decision written on the first or last row would
    // show up in 1 or 3.
    Decide(d, f, 2, f.*c.button);
    EXPECT_EQ(d.LastMessage(), "proceso completado") << c.name;
    EXPECT_EQ(Indicators(2), c.indicators) << c.name;
    EXPECT_EQ(Indicators(1), "NN") << c.name;
    EXPECT_EQ(Indicators(3), "NN") << c.name;
    EXPECT_EQ(Q("select count(*) from autorizacion_reimpresion where autorizada_por is not null"), "1") << c.name;
    db::Query q(&conn());
    q.SQL.SetText(
        "select autorizada_por, fecha_autorizacion, hora_autorizacion from autorizacion_reimpresion where "
        "numero_transaccion = 2");
    q.Open();
    EXPECT_EQ(q.FieldByName("autorizada_por").AsString(), m().gs_usuario) << c.name;
    EXPECT_EQ(q.FieldByName("fecha_autorizacion").AsDateTime().ToIsoDate(), m().ServerToday().ToIsoDate())
        << c.name;
    // Only the form of the time is checked, as hh:mm:ss, because its value depends on when the
    // test runs.
    EXPECT_TRUE(testkit::FullMatch(q.FieldByName("hora_autorizacion").AsString(),
                                   R"([0-2][0-9]:[0-5][0-9]:[0-5][0-9])"))
        << c.name << ": " << q.FieldByName("hora_autorizacion").AsString();
    // No new search is clicked here, so the form must have read its list again after the decision.
    EXPECT_EQ(Listed(f), "01/FT/1 01/FT/3 ") << c.name;
    EXPECT_FALSE(f.frameproceso.Visible()) << c.name;
    // The decision goes through the shared confirm frame but must leave no row in the table of
    // executed processes.
    EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0") << c.name;
    d.CloseForm(f);
  }
}

// The confirm frame's "Cancelar" records nothing.
TEST_F(ReprintTest, CancellingTheConfirmationWritesNothing) {
  Write({.numero = 1});
  const std::string before = Snapshot();
  UiDriver d;
  auto& f = d.Open<Tfautorizarreimpresion>();
  d.Click(f.btnbuscar);
  d.Click(f.btnautorizar);
  d.Click(f.frameproceso.btnCancelar);
  EXPECT_FALSE(f.frameproceso.Visible());
  // The comparison covers every column, so a stray user or date would be noticed as well as a
  // changed indicator.
  EXPECT_EQ(Snapshot(), before);
}

// One session has the request on screen, another declines it meanwhile: the
// first one's authorisation writes nothing and says so.
TEST_F(ReprintTest, ARequestDecidedMeanwhileIsNotDecidedAgain) {
  Write({.numero = 1});
  UiDriver d;
  auto& f = d.Open<Tfautorizarreimpresion>();
  d.Click(f.btnbuscar);
  // The confirm frame stays open while the other session works, so this session still takes the
  // request for open when it accepts.
  d.Click(f.btnautorizar);
  ASSERT_TRUE(f.frameproceso.Visible());
  std::string other;
  // The second session has its own main module and user, and runs on its own thread. Joining at
  // once fixes the order: its decline is finished before the first session accepts, so this is a
  // stale screen and not a race.
  std::thread([&] {
    auto session = coretest::SignedInModule(db_);
    session->gs_usuario = "OTRO";
    core::MainModuleScope scope(*session);
    UiDriver d2;
    auto& f2 = d2.Open<Tfautorizarreimpresion>();
    Decide(d2, f2, 1, f2.btncancelar);
    other = d2.LastMessage();
  }).join();
  // Without a completed decline there would be nothing for the first session to collide with.
  ASSERT_EQ(other, "proceso completado");
  // Taken after the decline, so the later comparison shows that the refused authorisation changed
  // no column, the user and time included.
  const std::string decided = Snapshot();
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.LastMessage(), "proceso <<NO>> completado");
  EXPECT_EQ(Snapshot(), decided);
  EXPECT_EQ(Indicators(1), "XX");
  EXPECT_EQ(Q("select autorizada_por from autorizacion_reimpresion"), "OTRO");
}

// Six sessions accept a decision on one request at one moment, half of them
// authorising and half declining: exactly one is written, and it is whole.
TEST_F(ReprintTest, SessionsDecidingOneRequestAtOnceWriteOneDecision) {
  Write({.numero = 1});
  constexpr int kSessions = 6;
  const auto shown = testkit::AtOnce<std::string>(kSessions, [&](int i, const std::function<void()>& start) {
    auto session = coretest::SignedInModule(db_);
    // A different user for each session lets the stored row tell whose decision it holds.
    session->gs_usuario = "U" + std::to_string(i);
    core::MainModuleScope scope(*session);
    UiDriver d;
    auto& f = d.Open<Tfautorizarreimpresion>();
    d.Click(f.btnbuscar);
    // Even sessions authorise and odd ones decline, so the winner's number tells which indicators
    // to expect.
    d.Click(i % 2 ? f.btncancelar : f.btnautorizar);
    const bool confirming = f.frameproceso.Visible();
    // Searching and opening the confirm frame come before this point, so all the sessions have
    // seen the request as open and only the accepting clicks compete.
    start();
    if (confirming) d.Click(f.frameproceso.btnAceptar);
    return d.LastMessage();
  });
  int winner = -1;
  for (int i = 0; i < kSessions; ++i) {
    if (shown[i] == "proceso completado") {
      // winner is still -1 at the first success; a second success finds it set and names both
      // sessions.
      EXPECT_EQ(winner, -1) << "sessions " << winner << " and " << i << " both decided";
      winner = i;
    } else {
      EXPECT_EQ(shown[i], "proceso <<NO>> completado") << "session " << i;
    }
  }
  ASSERT_NE(winner, -1);
  // Indicators and user must belong to the same session: if 3 wins, the row holds "XX" and "U3",
  // if 4 wins, "SN" and "U4". A mixture of two sessions' writes fails one of the two checks.
  EXPECT_EQ(Indicators(1), winner % 2 ? "XX" : "SN");
  EXPECT_EQ(Q("select autorizada_por from autorizacion_reimpresion"), "U" + std::to_string(winner));
}

// Quotes, signs, letters and separators in the number: a message, no search,
// no row changed.
TEST_F(ReprintTest, ANumberWithAnythingButDigitsSearchesNothing) {
  Write({.numero = 1});
  Write({.numero = 2});
  const std::string before = Snapshot();
  // Some of these, such as "1e3" or "12a", would pass a parser that stops at the first odd
  // character or accepts decimals. The last is all digits, but its twenty digits exceed a 64-bit
  // integer, and it is refused with the same message.
  for (const char* typed : {"1' or '1'='1", "1 or 1=1", "2;update autorizacion_reimpresion set indicador_impresa='S'",
                            "-1", "1.0", "1e3", "12a", "99999999999999999999"}) {
    UiDriver d;
    auto& f = d.Open<Tfautorizarreimpresion>();
    d.Type(f.editnumero, typed);
    d.Click(f.btnbuscar);
    EXPECT_EQ(d.LastMessage(), "El número de la transacción sólo admite dígitos") << typed;
    // "(closed)" shows that the query was not even opened; a search without results would give "".
    // The new form for each value rules out a dataset left over from the value before.
    EXPECT_EQ(Listed(f), "(closed)") << typed;
    EXPECT_FALSE(f.btnautorizar.Enabled()) << typed;
    EXPECT_EQ(Snapshot(), before) << typed;
    d.CloseForm(f);
  }
}

// "Reimpresión" under the authorisations opens this form.
TEST_F(ReprintTest, TheMenuItemOpensTheForm) {
  receivables::RegisterReceivablesForms();
  const core::MenuCommand* command = core::FindMenuCommand("Reimpresin1");
  ASSERT_NE(command, nullptr);
  // Checked before the target is called below, since an empty function cannot be called.
  ASSERT_TRUE(core::FindMenuTarget(command->target));
  UiDriver d;
  Tfautorizarreimpresion* form = nullptr;
  // The cast gives null if the menu leads to a form of another class, which the next assertion
  // catches.
  d.Run([&] { form = dynamic_cast<Tfautorizarreimpresion*>(&core::FindMenuTarget(command->target)()); });
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Autorización de reimpresión de transacciones");
}

}  // namespace
}  // namespace balemo::receivablestest
