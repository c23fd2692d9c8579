// The credit and debit note authorisation driven as a supervisor would: the
// limit a note may leave and its sign, what approval leaves alone, the
// decline and all that came with the note, the audit row's location, the
// mode of each menu item, the type filter and its pick list, typed quotes,
// a note decided meanwhile, a line naming no instalment, and eight sessions
// approving one note.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "receivables/ledger/notesposting.h"
#include "receivables/receivablesforms.h"
#include "receivables/uautorizacionncndclientes.h"
#include "testkit/monitorkit.h"
#include "testkit/race.h"
#include "testkit/receivableskit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;
using receivables::Tfautorizacionncndclientes;
using testkit::UiDriver;
namespace kit = testkit::receivables;
namespace sales = testkit::sales;
using V = std::vector<std::string>;

// The session's settings a supervisor of company 01 works with.
void Prepare(core::TUniMainModule& s) {
  s.gsFormat = "#,0.00";
  s.gsciasusr = "('01')";
}

// Searches the whole year and shows note `cxc` of type `tdo` on the document tab.
void Show(UiDriver& d, Tfautorizacionncndclientes& f, const std::string& tdo = "", long long cxc = 0) {
  d.Type(f.dtpinicio, "01/01/2026");
  d.Type(f.dtpfin, "31/12/2026");
  d.Click(f.UniSpeedButton1);
  auto& q = f.qrytransacciones_cxc;
  int row = 0;
  for (q.First(); !q.Eof(); q.Next(), ++row)
    if ((tdo.empty() || q.FieldByName("tdo_codigo").AsString() == tdo) &&
        (cxc == 0 || q.FieldByName("cxc_codigo").AsInteger() == cxc))
      break;
  d.ChooseRow(f.gridtransacciones, row);
  d.Choose(f.UniPageControl1, 2);
}

class NotesFormTest : public coretest::CoreTest {
 protected:
  NotesFormTest() {
    sales::WriteSalesSetup(conn());
    // Both note types post to receivables; "RD", a credit-note class too, does not.
    Exec(conn(), "update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo in ('NC', 'ND')");
    Prepare(m());
  }
  Tfautorizacionncndclientes& Open(UiDriver& d) {
    return testkit::OpenInMode<Tfautorizacionncndclientes>(d, core::DecisionMode::Authorise);
  }
  // Shows the note, presses the button of `tag` (1 "Aprobar", 2 "Declinar") and accepts.
  void Decide(UiDriver& d, Tfautorizacionncndclientes& f, int tag, const std::string& tdo = "",
              long long cxc = 0) {
    Show(d, f, tdo, cxc);
    d.Click(tag == 1 ? f.btnaprobar : f.btndeclinar);
    ASSERT_TRUE(f.frameproceso.Visible()) << d.LastMessage();
    EXPECT_EQ(f.frameproceso.Color(), tag == 1 ? "#005ab5" : "#ff0000");
    d.ClearMessages();
    d.Click(f.frameproceso.btnAceptar);
  }
  double Balance(const std::string& where) {
    return std::stod(Q("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT' and " + where));
  }
  std::string Estado(const std::string& tdo, long long cxc) {
    return Q("select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = '" + tdo +
             "' and cxc_codigo = " + std::to_string(cxc));
  }
  std::string Listed(Tfautorizacionncndclientes& f) {
    std::string found;
    auto& q = f.qrytransacciones_cxc;
    if (!q.Active()) return found;
    for (q.First(); !q.Eof(); q.Next())
      found += q.FieldByName("tdo_codigo").AsString() + q.FieldByName("cxc_codigo").AsString() + " ";
    return found;
  }
};

TEST_F(NotesFormTest, ANoteMayNotLeaveAnInstalmentBelowMinusHalfAndMovesItByItsSign) {
  struct Case {
    const char* tdo;
    double balance, monto;
    V messages;
    double after;
    const char* estado;
  } cases[] = {
      {"NC", 99.5, 100, {"proceso terminado"}, -0.5, "AS"},
      {"NC", 99.4, 100, {"Balance no valido\nproceso cancelado:"}, 99.4, "PN"},
      {"ND", 99.4, 100, {"proceso terminado"}, 199.4, "AS"},
      // A debit note fails only where a balance was already out of bounds.
      {"ND", -2, 1, {"Balance no valido\nproceso cancelado:"}, -2, "PN"},
  };
  long long fac = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tdo) + " " + std::to_string(c.balance));
    ++fac;
    sales::WriteInstalment(conn(), {.fac = fac, .pag = "01", .original = 100, .balance = c.balance});
    kit::WriteNote(conn(),
                   {.tdo = c.tdo, .cxc = fac, .lines = {{.cxc = fac, .pag = "01", .monto = c.monto}}});
    UiDriver d;
    auto& f = Open(d);
    Decide(d, f, 1);
    EXPECT_EQ(d.MessageTexts(), c.messages);
    EXPECT_FALSE(f.frameproceso.Visible());
    EXPECT_NEAR(Balance("cxc_codigo = " + std::to_string(fac)), c.after, 1e-9);
    EXPECT_EQ(Estado(c.tdo, fac), c.estado);
    EXPECT_EQ(Q("select count(*) from proceso_ejecutado where numero = " + std::to_string(fac)),
              std::string(c.estado) == "AS" ? "1" : "0");
    Exec(conn(), "update transacciones_cxc set cxc_estado = 'R' where tdo_codigo in ('NC', 'ND')");
  }
}

// The refusal names the balance and says the process was cancelled, with no
// reason of its own after it.
TEST_F(NotesFormTest, ABalanceOutOfBoundsIsTheWholeReason) {
  sales::WriteInstalment(conn(), {.pag = "01", .original = 100, .balance = 10});
  kit::WriteNote(conn(), {.lines = {{.pag = "01", .monto = 11}}});
  const core::Outcome out = receivables::PostNote(m(), {"01", "01", "NC", 1});
  EXPECT_FALSE(out.done);
  EXPECT_EQ(out.messages, (V{"Balance no valido", "proceso cancelado: "}));
  EXPECT_DOUBLE_EQ(Balance("cxc_item = 1"), 10);
}

// Approval moves the instalments of the note's own location only (a blank
// code reaching the invoice's first one), posts the note and nothing else:
// its lines, its payment means, its cash lines and the customer stay as
// they were.
TEST_F(NotesFormTest, ApprovalPostsTheNoteAndMovesOnlyItsOwnLocationsInstalments) {
  sales::Insert(
      conn(), "localidades",
      {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"div_codigo", "01"}, {"loc_descripcion", "Norte"}});
  for (const char* loc : {"01", "02"})
    for (int item : {1, 2})
      sales::WriteInstalment(
          conn(),
          {.loc = loc, .item = item, .pag = "0" + std::to_string(item), .original = 100, .balance = 100});
  const kit::ReceivableDoc note{.tdo = "NC", .cxc = 7, .lines = {{.monto = 30}, {.pag = "02", .monto = 20}}};
  kit::WriteNote(conn(), note);
  kit::WritePaymentMean(conn(), note, 1, "EF", 50);
  kit::WriteCashLine(conn(), note, "01", 1, 50);
  UiDriver d;
  auto& f = Open(d);
  Decide(d, f, 1);
  EXPECT_EQ(d.MessageTexts(), (V{"proceso terminado"}));
  EXPECT_DOUBLE_EQ(Balance("loc_codigo = '01' and cxc_item = 1"), 70);
  EXPECT_DOUBLE_EQ(Balance("loc_codigo = '01' and cxc_item = 2"), 80);
  EXPECT_EQ(Q("select sum(cxc_balance) from transacciones_cxc where tdo_codigo = 'FT' and loc_codigo = '02'"),
            Q("select sum(cxc_monto_original) from transacciones_cxc where tdo_codigo = 'FT' and loc_codigo "
              "= '02'"));
  EXPECT_EQ(Estado("NC", 7), "AS");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle where dcc_estado = 'P'"), "2");
  EXPECT_EQ(Q("select fpa_estado from transacciones_cxc_formas_pago"), "P");
  EXPECT_EQ(Q("select ccd_estado from cuadre_caja_detalle"), "A");
  EXPECT_EQ(Q("select count(*) from clientes where clt_fecha_ultimo_pago is not null"), "0");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where tdo_codigo = 'FT' and cxc_fecha_ultimo_pago is "
              "not null"),
            "0");
  EXPECT_EQ(
      Q("select proceso || '|' || tdo_codigo || '|' || numero || '|' || loc_codigo || '|' || cia_codigo "
        "from proceso_ejecutado"),
      "autorizacion|NC|7|01|01");
}

TEST_F(NotesFormTest, DecliningAnnulsTheNoteAndAllThatCameWithItAndMovesNoBalance) {
  struct Case {
    const char* tdo;
    int means, cashBoxes;
  } cases[] = {{"NC", 2, 2}, {"ND", 0, 0}};
  long long n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tdo);
    sales::WriteInstalment(conn(), {.fac = ++n, .pag = "01", .original = 100, .balance = 100});
    const kit::ReceivableDoc note{.tdo = c.tdo, .cxc = n, .lines = {{.cxc = n, .pag = "01", .monto = 40}}};
    kit::WriteNote(conn(), note);
    for (int i = 1; i <= c.means; ++i) kit::WritePaymentMean(conn(), note, i, "EF", 20);
    for (int i = 1; i <= c.cashBoxes; ++i) kit::WriteCashLine(conn(), note, "0" + std::to_string(i), i, 20);
    // A cash line of another document of the same number stays as it is.
    kit::WriteCashLine(conn(), {.tdo = "RI", .cxc = n}, "01", 1, 20);
    UiDriver d;
    auto& f = Open(d);
    Decide(d, f, 2);
    EXPECT_EQ(d.MessageTexts(), (V{"proceso terminado"}));
    const std::string num = std::to_string(n), tdo = std::string("'") + c.tdo + "'";
    EXPECT_EQ(Estado(c.tdo, n), "RD");
    EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle where cxc_codigo = " + num +
                " and dcc_estado <> 'R'"),
              "0");
    EXPECT_EQ(Q("select count(*) from transacciones_cxc_formas_pago where cxc_codigo = " + num +
                " and fpa_estado = 'R'"),
              std::to_string(c.means));
    EXPECT_EQ(Q("select count(*) from cuadre_caja_detalle where trs_numero = " + num +
                " and tdo_codigo = " + tdo + " and ccd_estado = 'R'"),
              std::to_string(c.cashBoxes));
    EXPECT_EQ(Q("select ccd_estado from cuadre_caja_detalle where tdo_codigo = 'RI' and trs_numero = " + num),
              "A");
    EXPECT_DOUBLE_EQ(Balance("cxc_codigo = " + num), 100);
    EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'declinacion' and numero = " + num),
              "1");
  }
}

// Whichever the decision, the audit row of a note of another location
// records the session's location and company.
TEST_F(NotesFormTest, TheAuditRowOfAnotherLocationsNoteRecordsTheSessions) {
  sales::Insert(
      conn(), "localidades",
      {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"div_codigo", "01"}, {"loc_descripcion", "Norte"}});
  sales::WriteInstalment(conn(), {.loc = "02", .pag = "01", .original = 100, .balance = 100});
  struct Case {
    int tag;
    long long cxc;
    const char* audit;
  } cases[] = {{1, 1, "autorizacion|NC|1|01|01"}, {2, 2, "declinacion|NC|2|01|01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    kit::WriteNote(conn(), {.loc = "02", .cxc = c.cxc, .lines = {{.pag = "01", .monto = 10}}});
    UiDriver d;
    auto& f = Open(d);
    Decide(d, f, c.tag, "NC", c.cxc);
    EXPECT_EQ(d.MessageTexts().at(0), "proceso terminado");
    EXPECT_EQ(
        Q("select proceso || '|' || tdo_codigo || '|' || numero || '|' || loc_codigo || '|' || cia_codigo "
          "from proceso_ejecutado where numero = " +
          std::to_string(c.cxc)),
        c.audit);
  }
  EXPECT_DOUBLE_EQ(Balance("loc_codigo = '02'"), 90);
}

// The authorisations' item offers both decisions; the annulments' only "Declinar".
TEST_F(NotesFormTest, EachMenuItemOpensTheFormInItsMode) {
  receivables::RegisterReceivablesForms();
  struct Case {
    const char *item, *caption;
    bool aprobar;
  } cases[] = {
      {"NCyNDaclientes1", "Autorización de notas de créditos y débitos a clientes", true},
      {"Notasdedbitosycrditosaclientes1", "Anulación de notas de créditos y débitos a clientes", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const core::MenuCommand* command = core::FindMenuCommand(c.item);
    ASSERT_NE(command, nullptr);
    UiDriver d;
    ui::Form* form = nullptr;
    d.Run([&] { form = &core::FindMenuTarget(*command)(); });
    ASSERT_NE(form, nullptr);
    auto& f = dynamic_cast<Tfautorizacionncndclientes&>(*form);
    EXPECT_EQ(f.Caption(), c.caption);
    EXPECT_EQ(f.btnaprobar.Visible(), c.aprobar);
    EXPECT_TRUE(f.btndeclinar.Visible());
  }
}

// The pick list offers the company's note types that post to receivables;
// a type picked or typed narrows the list, and a type that is not a note's
// is taken but finds nothing.
TEST_F(NotesFormTest, TheTypeNarrowsTheListToNotesOfThatType) {
  kit::WriteNote(conn(), {.tdo = "NC", .cxc = 1});
  kit::WriteNote(conn(), {.tdo = "ND", .cxc = 2});
  kit::WriteNote(conn(), {.tdo = "RD", .cxc = 3});
  kit::WriteReceipt(conn(), {.cxc = 4});
  // Pending in every column but of an invoice type.
  kit::WriteReceivableDoc(conn(), {.tdo = "FT", .cxc = 5});
  UiDriver d;
  auto& f = Open(d);
  auto& tipos = f.frametipos;
  EXPECT_TRUE(tipos.Visible());
  EXPECT_EQ(tipos.lbltitulo.Caption(), "Tipos de documentos");
  EXPECT_FALSE(tipos.unibutton1.Enabled());
  std::string offered;
  for (tipos.qryConsulta.First(); !tipos.qryConsulta.Eof(); tipos.qryConsulta.Next())
    offered += tipos.qryConsulta.FieldByName("codigo").AsString() + " ";
  EXPECT_EQ(offered, "NC ND ");

  d.ChooseRow(tipos.UniDBGrid1, 1);
  d.Click(tipos.unibutton2);
  EXPECT_EQ(f.edittdo_codigo.Text(), "ND");
  EXPECT_EQ(f.editdocumento.Text(), "Nota de debito");
  EXPECT_TRUE(tipos.Visible());
  d.Type(f.dtpinicio, "01/01/2026");
  d.Type(f.dtpfin, "31/12/2026");
  d.Click(f.UniSpeedButton1);
  EXPECT_EQ(Listed(f), "ND2 ");

  const std::string types = Q("select count(*) from tipos_documentos");
  struct Case {
    const char* typed;
    const char* shown;
    V messages;
    const char* listed;
  } cases[] = {
      {"NC", "Nota de credito", {}, "NC1 "},
      {"FT", "Factura a plazos", {"no hay registros"}, ""},
      {"ZZ", "", {"codigo no encontrado", "no hay registros"}, ""},
      {"NC' or '1'='1", "", {"codigo no encontrado", "no hay registros"}, ""},
      {"", "", {}, "NC1 ND2 RD3 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    d.Choose(f.UniPageControl1, 0);
    d.ClearMessages();
    d.Type(f.edittdo_codigo, c.typed);
    // Leaving the type for "Buscar" checks it first.
    d.Click(f.UniSpeedButton1);
    EXPECT_EQ(f.editdocumento.Text(), c.shown);
    EXPECT_EQ(d.MessageTexts(), c.messages);
    EXPECT_EQ(Listed(f), c.listed);
  }
  // The pick list kept its condition: a search in it still finds note types only.
  d.Type(tipos.editbuscar, "Nota");
  d.PressKey(tipos.editbuscar, ui::VK_RETURN);
  EXPECT_EQ(tipos.qryConsulta.RecordCount(), 2);
  // Accepting an empty list clears the type.
  d.Type(tipos.editbuscar, "nada asi");
  d.PressKey(tipos.editbuscar, ui::VK_RETURN);
  d.Click(tipos.unibutton2);
  EXPECT_EQ(f.edittdo_codigo.Text(), "");
  EXPECT_EQ(f.editdocumento.Text(), "");
  EXPECT_EQ(Q("select count(*) from tipos_documentos"), types);
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where cxc_estado = 'P'"), "5");
}

// Quotes typed into the names are text to look for, nothing more.
TEST_F(NotesFormTest, TypedQuotesInTheNamesAreOnlyLookedFor) {
  sales::Insert(conn(), "clientes",
                {{"cia_codigo", "01"},
                 {"clt_codigo", "CL2"},
                 {"clt_nombres", "Juan D'Oleo"},
                 {"clt_apellidos", "Paz"}});
  kit::WriteNote(conn(), {.cxc = 1});
  kit::WriteNote(conn(), {.cxc = 2, .clt = "CL2"});
  UiDriver d;
  auto& f = Open(d);
  d.Type(f.dtpinicio, "01/01/2026");
  d.Type(f.dtpfin, "31/12/2026");
  struct Case {
    const char* typed;
    const char* listed;
  } cases[] = {{"D'Ol", "NC2 "}, {"' or '1'='1", ""}, {"", "NC1 NC2 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    d.Choose(f.UniPageControl1, 0);
    d.Type(f.buscados["editnombre"], c.typed);
    d.Click(f.UniSpeedButton1);
    EXPECT_EQ(Listed(f), c.listed);
  }
  EXPECT_EQ(Q("select count(*) from clientes"), "2");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where cxc_estado = 'P' and cxc_autorizada = 'N'"), "2");
}

// A note decided by another session between "Aprobar" and "Aceptar" is not
// acted on again, whichever column that session wrote; a flag that was
// never written still counts as waiting.
TEST_F(NotesFormTest, ANoteDecidedMeanwhileIsLeftAsItIs) {
  struct Case {
    const char* meanwhile;
    V messages;
    const char* estado;
    double balance;
  } cases[] = {
      {"cxc_estado = 'A', cxc_autorizada = 'S'", {"revise estado de la trs"}, "AS", 100},
      {"cxc_autorizada = 'D'", {"revise estado de la trs"}, "PD", 100},
      {"cxc_estado = null, cxc_autorizada = null", {"proceso terminado"}, "AS", 60},
  };
  long long n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    sales::WriteInstalment(conn(), {.fac = ++n, .pag = "01", .original = 100, .balance = 100});
    kit::WriteNote(conn(), {.cxc = n, .lines = {{.cxc = n, .pag = "01", .monto = 40}}});
    UiDriver d;
    auto& f = Open(d);
    Show(d, f);
    d.Click(f.btnaprobar);
    ASSERT_TRUE(f.frameproceso.Visible());
    Exec(conn(), "update transacciones_cxc set " + std::string(c.meanwhile) +
                     " where tdo_codigo = 'NC' and cxc_codigo = " + std::to_string(n));
    d.ClearMessages();
    d.Click(f.frameproceso.btnAceptar);
    EXPECT_EQ(d.MessageTexts(), c.messages);
    EXPECT_EQ(Estado("NC", n), c.estado);
    EXPECT_DOUBLE_EQ(Balance("cxc_codigo = " + std::to_string(n)), c.balance);
    EXPECT_EQ(Q("select count(*) from proceso_ejecutado where numero = " + std::to_string(n)),
              c.balance == 100 ? "0" : "1");
  }
}

// The list offers exactly the notes "Autorizar nota" would take: pending and
// not decided, a status or flag never written read as pending and waiting,
// just as the check before the frame reads them.
TEST_F(NotesFormTest, TheListHoldsTheNotesApprovalWouldTake) {
  struct Case {
    const char* estado;
    const char* autorizada;
    bool listed;
  } cases[] = {
      {"'P'", "'N'", true},  {"null", "'N'", true},  {"'P'", "null", true}, {"null", "null", true},
      {"'P'", "'D'", false}, {"'P'", "'S'", false},  {"'A'", "'S'", false}, {"'R'", "'D'", false},
      {"'A'", "'N'", false}, {"'R'", "null", false},
  };
  std::string expected;
  long long n = 0;
  for (const auto& c : cases) {
    kit::WriteNote(conn(), {.cxc = ++n});
    Exec(conn(), std::string("update transacciones_cxc set cxc_estado = ") + c.estado +
                     ", cxc_autorizada = " + c.autorizada + " where cxc_codigo = " + std::to_string(n));
    if (c.listed) expected += "NC" + std::to_string(n) + " ";
  }
  UiDriver d;
  auto& f = Open(d);
  Show(d, f);
  EXPECT_EQ(Listed(f), expected);
  // Every note listed passes the check before the frame.
  auto& q = f.qrytransacciones_cxc;
  for (int row = 0; row < q.RecordCount(); ++row) {
    d.ChooseRow(f.gridtransacciones, row);
    d.ClearMessages();
    d.Click(f.btnaprobar);
    EXPECT_TRUE(f.frameproceso.Visible()) << row << " " << d.LastMessage();
    d.Click(f.frameproceso.btnCancelar);
  }
}

// The status check before the frame reads the authorisation flag: a note
// declined meanwhile (its status still pending) is not offered.
TEST_F(NotesFormTest, TheButtonsCheckTheFlagBeforeTheFrame) {
  kit::WriteNote(conn(), {});
  UiDriver d;
  auto& f = Open(d);
  Show(d, f);
  Exec(conn(), "update transacciones_cxc set cxc_autorizada = 'D' where tdo_codigo = 'NC'");
  for (ui::Button* b : {&f.btnaprobar, &f.btndeclinar}) {
    d.ClearMessages();
    d.Click(*b);
    EXPECT_EQ(d.MessageTexts(), V{"revise estado de la trs"});
    EXPECT_FALSE(f.frameproceso.Visible());
  }
}

TEST_F(NotesFormTest, ALineNamingNoInstalmentRefusesTheNoteWithNothingWritten) {
  sales::WriteInstalment(conn(), {.pag = "01", .original = 100, .balance = 100});
  kit::WriteNote(conn(), {.tdo = "ND", .lines = {{.pag = "01", .monto = 40}, {.pag = "09", .monto = 10}}});
  UiDriver d;
  auto& f = Open(d);
  Decide(d, f, 1);
  const std::string missing = "no existe la cuota de la linea 2: FT 1 cuota 09 en la localidad 01";
  EXPECT_EQ(d.MessageTexts(), V{"proceso cancelado: " + missing + "\n" + missing});
  EXPECT_DOUBLE_EQ(Balance("cxc_item = 1"), 100);
  EXPECT_EQ(Estado("ND", 1), "PN");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0");
}

TEST_F(NotesFormTest, EightSessionsApprovingOneNotePostItOnce) {
  sales::WriteInstalment(conn(), {.pag = "01", .original = 100, .balance = 100});
  kit::WriteNote(conn(), {.tdo = "ND", .lines = {{.pag = "01", .monto = 40}}});
  constexpr int kSessions = 8;
  const auto shown = testkit::AtOnce<V>(kSessions, [&](int, const std::function<void()>& start) {
    auto session = coretest::SignedInModule(db_);
    Prepare(*session);
    core::MainModuleScope scope(*session);
    UiDriver d;
    auto& f = testkit::OpenInMode<Tfautorizacionncndclientes>(d, core::DecisionMode::Authorise);
    Show(d, f);
    d.Click(f.btnaprobar);
    const bool offered = f.frameproceso.Visible();
    d.ClearMessages();
    start();
    if (offered) d.Click(f.frameproceso.btnAceptar);
    return d.MessageTexts();
  });
  int posted = 0;
  for (const auto& messages : shown) {
    ASSERT_FALSE(messages.empty());
    if (messages.front() == "proceso terminado")
      ++posted;
    else
      EXPECT_EQ(messages.front(), "revise estado de la trs");
  }
  EXPECT_EQ(posted, 1);
  EXPECT_DOUBLE_EQ(Balance("cxc_item = 1"), 140);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "1");
  EXPECT_EQ(Estado("ND", 1), "AS");
}

}  // namespace
}  // namespace balemo::receivablestest
