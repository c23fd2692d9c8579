// The receipt authorisation driven as a supervisor would: the limits a
// receipt may leave, lines sharing an instalment, a blank instalment code,
// the receipt's own location, a line naming no instalment, typed quotes in
// the filter, a receipt decided meanwhile, the customer's notes and
// "Histórico" before the inquiry exists.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "receivables/receivablesforms.h"
#include "receivables/uanulacionrecibosdeingresos.h"
#include "receivables/uautorizacionrecibosdeingresos.h"
#include "testkit/receivableskit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;
using receivables::Tfautorizacionrecibosdeingresos;
using testkit::UiDriver;
namespace kit = testkit::receivables;
namespace sales = testkit::sales;
using V = std::vector<std::string>;

class ReceiptsFormTest : public coretest::CoreTest {
 protected:
  ReceiptsFormTest() {
    sales::WriteSalesSetup(conn());
    m().gsFormat = "#,0.00";
    m().gsciasusr = "('01')";
    m().gsdivsusr = "('01')";
    m().gslocsusr = "('01')";
  }
  Tfautorizacionrecibosdeingresos& Open(UiDriver& d) {
    auto& f = d.Open<Tfautorizacionrecibosdeingresos>();
    d.Type(f.dtpinicio, "01/01/2026");
    d.Type(f.dtpfin, "31/12/2026");
    return f;
  }
  // The notes tab of a receipt of CL1, who has one note, of 1 March, whose
  // `column` holds `value`.
  receivables::Tfframenotasdeclientes& NotesTab(UiDriver& d, const std::string& column,
                                                const std::string& value) {
    sales::Insert(conn(), "nota_cliente",
                  {{"cia_codigo", "01"},
                   {"loc_codigo", "01"},
                   {"clt_codigo", "CL1"},
                   {"ncl_codigo", 1},
                   {"ncl_fecha", sales::Date("2026-03-01")},
                   {column, value}});
    kit::WriteReceipt(conn(), {});
    auto& f = Open(d);
    d.Click(f.UniSpeedButton1);
    d.Choose(f.UniPageControl1, 3);
    return f.framenotas;
  }
  // Searches, shows the first receipt, approves and accepts.
  void Approve(UiDriver& d, Tfautorizacionrecibosdeingresos& f) {
    d.Click(f.UniSpeedButton1);
    d.ChooseRow(f.gridtransacciones, 0);
    d.Choose(f.UniPageControl1, 2);
    d.Click(f.btnaprobar);
    ASSERT_TRUE(f.frameproceso.Visible()) << d.LastMessage();
    EXPECT_EQ(f.frameproceso.Color(), "#005ab5");
    d.ClearMessages();
    d.Click(f.frameproceso.btnAceptar);
  }
  double Balance(const std::string& where) {
    return std::stod(Q("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT' and " + where));
  }
  std::string Estado(long long ri) {
    return Q(
        "select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = 'RI' and cxc_codigo "
        "= " +
        std::to_string(ri));
  }
};

TEST_F(ReceiptsFormTest, AReceiptMayNotLeaveAnInstalmentAtMinusOne) {
  struct Case {
    double paid;
    V messages;
    double balance;
    const char* estado;
  } cases[] = {
      {101, {"Balance no valido\nProceso cancelado"}, 100, "PN"},
      {100.99, {"proceso terminado"}, -0.99, "AS"},
  };
  long long fac = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paid);
    ++fac;
    sales::WriteInstalment(conn(), {.fac = fac, .pag = "01", .original = 100, .balance = 100});
    kit::WriteReceipt(conn(), {.cxc = fac, .lines = {{.cxc = fac, .pag = "01", .monto = c.paid}}});
    UiDriver d;
    auto& f = Open(d);
    Approve(d, f);
    EXPECT_EQ(d.MessageTexts(), c.messages);
    EXPECT_FALSE(f.frameproceso.Visible());
    EXPECT_NEAR(Balance("cxc_codigo = " + std::to_string(fac)), c.balance, 1e-9);
    EXPECT_EQ(Estado(fac), c.estado);
    Exec(conn(), "update transacciones_cxc set cxc_estado = 'R' where tdo_codigo = 'RI'");
  }
}

// Three lines paying one instalment each see the balance the one before
// left; the receipt, its lines, the instalment's last payment and the
// customer's, and the audit row are written once.
TEST_F(ReceiptsFormTest, LinesSharingAnInstalmentLeaveWhatTheyAllPaid) {
  Exec(conn(), "update clientes set clt_fecha_ultimo_pago = '2026-05-01' where clt_codigo = 'CL1'");
  sales::WriteInstalment(conn(), {.pag = "01", .original = 500.4, .balance = 500.4, .fecha = "2026-03-20"});
  kit::WriteReceipt(
      conn(),
      {.cxc = 5,
       .fecha = "2026-03-10",
       .lines = {{.pag = "01", .monto = 300}, {.pag = "01", .monto = 200}, {.pag = "01", .monto = 0.4}}});
  UiDriver d;
  auto& f = Open(d);
  Approve(d, f);
  EXPECT_EQ(d.MessageTexts(), (V{"proceso terminado"}));
  EXPECT_NEAR(Balance("cxc_codigo = 1"), 0, 1e-9);
  EXPECT_EQ(Estado(5), "AS");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle where cxc_codigo = 5 and dcc_estado = 'A'"),
            "3");
  // Paid ten days before it fell due; an older receipt sets the customer's date back.
  EXPECT_EQ(Q("select cxc_dia_atrazo_pago from transacciones_cxc where tdo_codigo = 'FT'"), "-10");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where tdo_codigo = 'FT' and cxc_fecha_ultimo_pago = "
              "'2026-03-10'"),
            "1");
  EXPECT_EQ(
      Q("select count(*) from clientes where clt_codigo = 'CL1' and clt_fecha_ultimo_pago = '2026-03-10'"),
      "1");
  EXPECT_EQ(
      Q("select proceso || '|' || tdo_codigo || '|' || numero || '|' || loc_codigo || '|' || cia_codigo "
        "from proceso_ejecutado"),
      "autorizacion|RI|5|01|01");
}

// A blank instalment code pays the invoice's first instalment only, and an
// invoice of the same number in another location is not the one paid.
TEST_F(ReceiptsFormTest, ABlankCodePaysOneInstalmentOfTheReceiptsOwnLocation) {
  for (const char* loc : {"01", "02"})
    for (int item : {1, 2})
      sales::WriteInstalment(
          conn(),
          {.loc = loc, .item = item, .pag = "0" + std::to_string(item), .original = 100, .balance = 100});
  kit::WriteReceipt(conn(), {.lines = {{.monto = 40}}});
  UiDriver d;
  auto& f = Open(d);
  Approve(d, f);
  EXPECT_EQ(d.MessageTexts(), (V{"proceso terminado"}));
  EXPECT_EQ(Q("select sum(cxc_balance) from transacciones_cxc where tdo_codigo = 'FT' and loc_codigo = '02'"),
            Q("select sum(cxc_monto_original) from transacciones_cxc where tdo_codigo = 'FT' and loc_codigo "
              "= '02'"));
  EXPECT_DOUBLE_EQ(Balance("loc_codigo = '01' and cxc_item = 1"), 60);
  EXPECT_DOUBLE_EQ(Balance("loc_codigo = '01' and cxc_item = 2"), 100);
}

TEST_F(ReceiptsFormTest, ALineNamingNoInstalmentRefusesTheReceiptWithNothingWritten) {
  sales::WriteInstalment(conn(), {.pag = "01", .original = 100, .balance = 100});
  kit::WriteReceipt(conn(), {.lines = {{.pag = "01", .monto = 40}, {.pag = "09", .monto = 10}}});
  UiDriver d;
  auto& f = Open(d);
  Approve(d, f);
  EXPECT_EQ(d.MessageTexts(),
            V{"Proceso cancelado\nno existe la cuota de la linea 2: FT 1 cuota 09 en la localidad 01"});
  EXPECT_DOUBLE_EQ(Balance("cxc_item = 1"), 100);
  EXPECT_EQ(Estado(1), "PN");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle where dcc_estado = 'P'"), "2");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0");
  EXPECT_EQ(Q("select count(*) from clientes where clt_fecha_ultimo_pago is not null"), "0");
}

// Quotes and LIKE wildcards typed into the filter are text to look for,
// nothing more.
TEST_F(ReceiptsFormTest, TypedQuotesAndWildcardsAreOnlyLookedFor) {
  sales::Insert(conn(), "clientes",
                {{"cia_codigo", "01"},
                 {"clt_codigo", "CL2"},
                 {"clt_nombres", "Juan D'Oleo"},
                 {"clt_apellidos", "Paz"}});
  sales::Insert(conn(), "clientes",
                {{"cia_codigo", "01"},
                 {"clt_codigo", "CL3"},
                 {"clt_nombres", "Colmado 50%_Sur"},
                 {"clt_apellidos", "Paz"}});
  kit::WriteReceipt(conn(), {.cxc = 1});
  kit::WriteReceipt(conn(), {.cxc = 2, .clt = "CL2"});
  kit::WriteReceipt(conn(), {.cxc = 3, .clt = "CL3"});
  UiDriver d;
  auto& f = Open(d);
  struct Case {
    const char* typed;
    const char* found;
  } cases[] = {{"D'Ol", "2 "}, {"' or '1'='1", ""}, {"%", "3 "},   {"_", "3 "},
               {"D_Ol", ""},   {"0%_S", "3 "},      {"", "1 2 3 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    d.Choose(f.UniPageControl1, 0);
    d.Type(f.buscados["editnombre"], c.typed);
    d.Click(f.UniSpeedButton1);
    std::string found;
    auto& q = f.qrytransacciones_cxc;
    for (q.First(); !q.Eof(); q.Next()) found += q.FieldByName("cxc_codigo").AsString() + " ";
    EXPECT_EQ(found, c.found);
  }
  EXPECT_EQ(Q("select count(*) from clientes"), "3");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where cxc_estado = 'P'"), "3");
}

// The list offers the receipts approval would take: pending ones, a status
// never written read as pending, whatever their flag.
TEST_F(ReceiptsFormTest, TheListHoldsTheReceiptsApprovalWouldTake) {
  struct Case {
    const char* estado;
    bool listed;
  } cases[] = {{"'P'", true}, {"null", true}, {"'A'", false}, {"'R'", false}};
  std::string expected;
  long long n = 0;
  for (const auto& c : cases) {
    kit::WriteReceipt(conn(), {.cxc = ++n});
    Exec(conn(), std::string("update transacciones_cxc set cxc_estado = ") + c.estado +
                     " where tdo_codigo = 'RI' and cxc_codigo = " + std::to_string(n));
    if (c.listed) expected += std::to_string(n) + " ";
  }
  UiDriver d;
  auto& f = Open(d);
  d.Click(f.UniSpeedButton1);
  std::string found;
  auto& q = f.qrytransacciones_cxc;
  for (q.First(); !q.Eof(); q.Next()) found += q.FieldByName("cxc_codigo").AsString() + " ";
  EXPECT_EQ(found, expected);
}

TEST_F(ReceiptsFormTest, AReceiptDecidedMeanwhileIsNotApprovedAgain) {
  sales::WriteInstalment(conn(), {.pag = "01", .original = 100, .balance = 100});
  kit::WriteReceipt(conn(), {.lines = {{.pag = "01", .monto = 40}}});
  UiDriver d;
  auto& f = Open(d);
  d.Click(f.UniSpeedButton1);
  d.Choose(f.UniPageControl1, 2);
  // Another session posts it before "Aprobar"...
  Exec(conn(), "update transacciones_cxc set cxc_estado = 'A' where tdo_codigo = 'RI'");
  d.Click(f.btnaprobar);
  EXPECT_EQ(d.LastMessage(), "revise estado de la trs");
  EXPECT_FALSE(f.frameproceso.Visible());
  // ... or between "Aprobar" and "Aceptar".
  Exec(conn(), "update transacciones_cxc set cxc_estado = 'P' where tdo_codigo = 'RI'");
  d.Click(f.btnaprobar);
  ASSERT_TRUE(f.frameproceso.Visible());
  Exec(conn(), "update transacciones_cxc set cxc_estado = 'R' where tdo_codigo = 'RI'");
  d.ClearMessages();
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), V{"revise estado de la trs"});
  EXPECT_DOUBLE_EQ(Balance("cxc_item = 1"), 100);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0");
}

// The notes tab shows the customer of the receipt, in the receipt's company;
// a note written there is numbered from the session company's counter.
TEST_F(ReceiptsFormTest, TheNotesTabIsTheReceiptCustomers) {
  Exec(conn(),
       "insert into nota_cliente (cia_codigo, loc_codigo, clt_codigo, ncl_codigo, ncl_fecha, ncl_comentario) "
       "values "
       "('01','01','CL1',1,'2026-03-01','primera'), ('01','01','CL1',2,'2026-03-05','segunda'), "
       "('01','01','CL9',3,'2026-03-06','de otro');"
       "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'CRM', 41);");
  kit::WriteReceipt(conn(), {});
  UiDriver d;
  auto& f = Open(d);
  d.Click(f.UniSpeedButton1);
  d.Choose(f.UniPageControl1, 3);
  EXPECT_EQ(f.framenotas.editcliente.Text(), "CL1");
  EXPECT_EQ(f.framenotas.editnombrecliente.Text(), "Ana Peralta");
  auto& notas = f.framenotas.qrynota_cliente;
  std::string shown;
  for (notas.First(); !notas.Eof(); notas.Next())
    shown += notas.FieldByName("ncl_comentario").AsString() + " ";
  EXPECT_EQ(shown, "segunda primera ");
  d.Click(f.framenotas.framenavegador.btnnuevo);
  d.Type(f.framenotas.nota["dbeditncl_comentario"], "llamar el lunes");
  d.Click(f.framenotas.framenavegador.btnguardar);
  EXPECT_EQ(Q("select ncl_codigo || '|' || cia_codigo || '|' || clt_codigo || '|' || usr_codigo || '|' || "
              "ncl_estado from nota_cliente where ncl_comentario = 'llamar el lunes'"),
            "42|01|CL1|DEMO|A");
}

// Notes are never deleted, the customer is the receipt's and nothing prints
// from the tab: "Borrar", "..." and "Imprimir" stay disabled while a note is
// browsed, written and saved; the buttons that act stay enabled.
TEST_F(ReceiptsFormTest, TheNotesTabDisablesTheButtonsWithoutAnAction) {
  UiDriver d;
  auto& notas = NotesTab(d, "ncl_comentario", "primera");
  auto& nav = notas.framenavegador;
  const auto shown = [&] {
    std::string s;
    for (ui::Button* b : {&nav.btnnuevo, &nav.btneditar, &nav.btnguardar, &nav.btnborrar, &notas.btncliente,
                          &notas.UniBitBtn3, &notas.UniBitBtn4, &notas.btnbuscar, &notas.btncontacto})
      s += b->Enabled() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(shown(), "110000111");
  d.Click(nav.btnnuevo);
  EXPECT_EQ(shown(), "001000111");
  d.Type(notas.nota["dbeditncl_comentario"], "llamar el lunes");
  d.Click(nav.btnguardar);
  EXPECT_EQ(shown(), "110000111");
  d.Click(nav.btneditar);
  d.Click(nav.btncancelar);
  EXPECT_EQ(shown(), "110000111");
}

// A contact chosen for a note being written becomes its contact; chosen
// while the note is only browsed, it changes nothing.
TEST_F(ReceiptsFormTest, AContactIsTakenOnlyIntoANoteBeingWritten) {
  sales::Insert(conn(), "referencias_clientes",
                {{"cia_codigo", "01"},
                 {"clt_codigo", "CL1"},
                 {"rcl_codigo", 1},
                 {"rcl_nombre", "Rosa Mena"},
                 {"rcl_telefono", "809-555-0101"},
                 {"rcl_parentesco", "Tia"}});
  UiDriver d;
  auto& notas = NotesTab(d, "ncl_contacto", "nadie");
  d.Click(notas.btncontacto);
  ASSERT_TRUE(notas.pnlcontactos.Visible());
  d.Click(notas.btnaceptarcontacto);
  EXPECT_FALSE(notas.pnlcontactos.Visible());
  EXPECT_EQ(notas.qrynota_cliente.FieldByName("ncl_contacto").AsString(), "nadie");
  d.Click(notas.framenavegador.btneditar);
  d.Click(notas.btncontacto);
  d.Click(notas.btnaceptarcontacto);
  d.Click(notas.framenavegador.btnguardar);
  EXPECT_EQ(Q("select ncl_contacto from nota_cliente"), "Rosa Mena 809-555-0101 (Tia)");
}

// The authorisations' and annulments' "Recibos de ingresos" open their forms.
TEST_F(ReceiptsFormTest, EachMenuItemOpensItsReceiptForm) {
  receivables::RegisterReceivablesForms();
  struct Case {
    const char *item, *caption;
    core::DecisionMode mode;
  } cases[] = {{"Recibosdeingresos1", "Autorización de recibos de ingresos", core::DecisionMode::Authorise},
               {"Recibosdeingresos2", "Anulación de recibos de ingresos", core::DecisionMode::Annul}};
  UiDriver d;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const core::MenuCommand* command = core::FindMenuCommand(c.item);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->argument.decision, c.mode);
    ui::Form* form = nullptr;
    d.Run([&] { form = &core::FindMenuTarget(*command)(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), c.caption);
  }
}

TEST_F(ReceiptsFormTest, HistoricoBeforeTheInquiryExistsSaysSo) {
  // The forms an earlier test of this binary registered stay registered.
  core::UnregisterMenuTarget("fconsultacuentasporcobrar");
  kit::WriteReceipt(conn(), {});
  UiDriver d;
  auto& f = Open(d);
  d.Click(f.UniSpeedButton1);
  d.Choose(f.UniPageControl1, 2);
  d.ClearMessages();
  d.Click(f.btnhistorico);
  EXPECT_EQ(d.MessageTexts(), V{"la consulta de cuentas por cobrar no está disponible"});
  EXPECT_TRUE(f.Visible());
}

}  // namespace
}  // namespace balemo::receivablestest
