// Payment agreements approved and declined, through their form and their
// posting: the agreement's instalments in the ledger, the credit note that
// takes the rescheduled invoice's open instalments to zero (and nothing when
// none is open or none is named), the note's number past those the ledger
// holds, refusals that leave every row as it was, the menu's two modes, and
// eight sessions approving one agreement at once.
#include <gtest/gtest.h>

#include <functional>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "platform/db/query.h"
#include "receivables/ledger/agreementposting.h"
#include "receivables/receivablesforms.h"
#include "receivables/uautorizacionacuerdosdepago.h"
#include "testkit/monitorkit.h"
#include "testkit/race.h"
#include "testkit/receivableskit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/textmatch.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;
using receivables::Tfautorizacionacuerdosdepago;
using testkit::UiDriver;
namespace kit = testkit::receivables;
namespace sales = testkit::sales;
using V = std::vector<std::string>;

// Every row of the tables an approval or a decline may write, as text.
std::string Snapshot(db::Connection& c) {
  std::string out;
  for (const char* sql : {"select * from transacciones_cxc order by loc_codigo, tdo_codigo, cxc_codigo, cxc_item",
                          "select * from transacciones_cxc_detalle order by loc_codigo, tdo_codigo, cxc_codigo, "
                          "dcc_item",
                          "select * from secuencia_documentos_loc order by loc_codigo, tdo_codigo",
                          "select * from facturas_cxc order by loc_codigo, fcc_codigo",
                          "select * from facturas_cxc_detalle order by loc_codigo, fcc_codigo, fcd_cuota_numero",
                          "select * from proceso_ejecutado"}) {
    db::Query q(&c);
    q.SQL.SetText(sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      for (int i = 0; i < q.FieldCount(); ++i) out += q.Fields(i).AsString() + "|";
      out += "\n";
    }
    out += "--\n";
  }
  return out;
}

class AgreementsTest : public coretest::CoreTest {
 protected:
  AgreementsTest() {
    sales::WriteSalesSetup(conn());
    Exec(conn(),
         "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', "
         "'01', 'Sucursal')");
    Prepare(m());
  }
  static void Prepare(core::TUniMainModule& s) {
    s.gsFormat = "#,0.00";
    s.gsciasusr = "('01')";
  }
  // Invoice FT `fac` of location 02, one instalment ("01", "02", ...) per
  // balance, of the invoice's collector and salesperson.
  void Invoice(long long fac, const std::vector<double>& balances, const std::string& loc = "02") {
    int item = 0;
    for (double b : balances) {
      ++item;
      sales::WriteInstalment(conn(), {.loc = loc,
                                      .fac = fac,
                                      .item = item,
                                      .pag = "0" + std::to_string(item),
                                      .original = b + 50,
                                      .balance = b});
    }
    Exec(conn(), "update transacciones_cxc set cob_codigo = 'C01', ven_codigo = 'V01' where tdo_codigo = 'FT'");
  }
  // Agreement AC `fcc` of location 02 on invoice `ref`, of two instalments of 250.
  void Agreement(long long fcc, long long ref) {
    kit::WriteAgreement(conn(), {.loc = "02",
                                 .fcc = fcc,
                                 .cxcReferencia = ref,
                                 .cuotas = {{"2026-04-10", 250}, {"2026-05-10", 250}}});
  }
  core::Outcome Approve(long long fcc = 1) { return receivables::ApproveAgreement(m(), {"01", "02", "AC", fcc}); }
  std::string Count(const std::string& where) { return Q("select count(*) from " + where); }
  double Balance(const std::string& loc, long long fac, int item) {
    return std::stod(Q("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT' and loc_codigo = '" +
                       loc + "' and cxc_codigo = " + std::to_string(fac) +
                       " and cxc_item = " + std::to_string(item)));
  }
  std::string Counter() {
    return Q("select coalesce(max(tdo_secuencia), 0) from secuencia_documentos_loc where loc_codigo = '02' and "
             "tdo_codigo = 'NC'");
  }
  // The agreement's two instalments as the ledger holds them.
  void ExpectInstalments(long long fcc) {
    const std::string n = std::to_string(fcc);
    for (const auto& [item, vence] : {std::pair{1, "2026-04-10"}, {2, "2026-05-10"}})
      EXPECT_EQ(Count("transacciones_cxc where cia_codigo = '01' and loc_codigo = '02' and tdo_codigo = 'AC' and "
                      "cxc_codigo = " +
                      n + " and cxc_item = " + std::to_string(item) + " and pag_codigo = '" +
                      std::to_string(item) + "' and cxc_fecha = '2026-03-10' and cxc_fecha_vence = '" + vence +
                      "' and cxc_monto_original = 250 and cxc_balance = 250 and cxc_monto_pagado = 0 and "
                      "clt_codigo = 'CL1' and mon_codigo = 'RD' and mon_tasa = 1 and cxc_estado = 'A' and "
                      "cxc_entrada_generada = 'N'"),
                "1")
          << "item " << item;
    EXPECT_EQ(Count("transacciones_cxc where tdo_codigo = 'AC' and cxc_codigo = " + n), "2");
  }
  Tfautorizacionacuerdosdepago& Open(UiDriver& d) {
    auto& f = testkit::OpenInMode<Tfautorizacionacuerdosdepago>(d, core::DecisionMode::Authorise);
    d.Type(f.dtpinicio, "01/01/2026");
    d.Type(f.dtpfin, "31/12/2026");
    return f;
  }
  // Searches and shows the agreement `fcc` on the document tab.
  static void Show(UiDriver& d, Tfautorizacionacuerdosdepago& f, long long fcc) {
    d.Click(f.UniSpeedButton1);
    auto& q = f.qrytransacciones_cxc;
    int row = 0;
    for (q.First(); !q.Eof() && q.FieldByName("fcc_codigo").AsInteger() != fcc; q.Next()) ++row;
    d.ChooseRow(f.gridtransacciones, row);
    d.Choose(f.UniPageControl1, 2);
  }
};

// Instalments of 300, 200 and 0.4: a note of 500 with a line on each of the
// first two takes them to zero; the 0.4 and an invoice of the same number in
// the session's location keep their balances. The note carries the collector
// and salesperson of the open instalments, not those of the settled one.
TEST_F(AgreementsTest, ApprovalReclassifiesTheOpenInstalmentsOfTheInvoice) {
  Invoice(1, {300, 200, 0.4});
  Invoice(1, {300}, "01");
  Exec(conn(),
       "update transacciones_cxc set cob_codigo = 'C99', ven_codigo = 'V99' where loc_codigo = '02' and "
       "tdo_codigo = 'FT' and cxc_item = 3");
  Agreement(1, 1);
  kit::WriteAgreement(conn(), {.loc = "02", .fcc = 2, .estado = "A", .cuotas = {{"2026-04-10", 1}}});
  UiDriver d;
  auto& f = Open(d);
  Show(d, f, 1);
  EXPECT_EQ(f.qrytransacciones_cxc.RecordCount(), 1);
  std::string cuotas;
  for (f.qrydetalle.First(); !f.qrydetalle.Eof(); f.qrydetalle.Next())
    cuotas += f.qrydetalle.FieldByName("fcd_cuota_numero_s").AsString() + " ";
  EXPECT_EQ(cuotas, "1 2 ");
  d.Click(f.btnaprobar);
  ASSERT_TRUE(f.frameproceso.Visible()) << d.LastMessage();
  EXPECT_EQ(f.frameproceso.Color(), "#005ab5");
  d.ClearMessages();
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), (V{"proceso terminado"}));

  ExpectInstalments(1);
  const std::string hoy = DateTime::Now().ToIsoDate();
  EXPECT_EQ(Count("transacciones_cxc where cia_codigo = '01' and loc_codigo = '02' and tdo_codigo = 'NC' and "
                  "cxc_codigo = 1 and cxc_item = 1 and pag_codigo is null and cxc_monto_original = 500 and "
                  "cxc_balance = 500 and cxc_monto_pagado = 0 and cxc_estado = 'A' and cxc_entrada_generada = "
                  "'N' and cxc_ind_impresa = 'S' and mon_codigo = 'DOP' and mon_tasa = 1 and clt_codigo = 'CL1' "
                  "and cob_codigo = 'C01' and ven_codigo = 'V01' and usr_codigo_add = 'DEMO' and cxc_fecha = "
                  "'2026-03-10' and cxc_concepto = 'AC-1 para el documento: FT-1' and cxc_fecha_add = '" +
                  hoy + "'"),
            "1");
  EXPECT_TRUE(testkit::FullMatch(Q("select cxc_hora_add from transacciones_cxc where tdo_codigo = 'NC'"),
                                 R"(\d\d:\d\d:\d\d)"));
  EXPECT_EQ(Count("transacciones_cxc where tdo_codigo = 'NC'"), "1");
  for (const auto& [item, monto] : {std::pair{1, "300"}, {2, "200"}})
    EXPECT_EQ(Count("transacciones_cxc_detalle where cia_codigo = '01' and loc_codigo = '02' and tdo_codigo = "
                    "'NC' and cxc_codigo = 1 and dcc_item = " +
                    std::to_string(item) + " and dcc_fecha = '2026-03-10' and dcc_monto = " + monto +
                    " and tdo_codigo_referencia = 'FT' and cxc_codigo_referencia = 1 and pag_codigo_referencia = "
                    "'0" +
                    std::to_string(item) + "' and dcc_cargo = 0 and dcc_balance_actual = 0 and " +
                    "dcc_monto_pendiente = " + monto + " and dcc_estado = 'A'"),
              "1")
        << "line " << item;
  EXPECT_EQ(Count("transacciones_cxc_detalle"), "2");
  EXPECT_DOUBLE_EQ(Balance("02", 1, 1), 0);
  EXPECT_DOUBLE_EQ(Balance("02", 1, 2), 0);
  EXPECT_DOUBLE_EQ(Balance("02", 1, 3), 0.4);
  EXPECT_DOUBLE_EQ(Balance("01", 1, 1), 300);
  EXPECT_EQ(Q("select fcc_estado from facturas_cxc where fcc_codigo = 1"), "A");
  EXPECT_EQ(Count("facturas_cxc_detalle where fcc_codigo = 1 and fcd_estado = 'A'"), "2");
  EXPECT_EQ(Counter(), "1");
  // The session's location and company, not the agreement's.
  EXPECT_EQ(Q("select proceso || '|' || tdo_codigo || '|' || numero || '|' || loc_codigo || '|' || cia_codigo "
              "from proceso_ejecutado"),
            "autorizacion|AC|1|01|01");
}

// A settled invoice gets no note, though the note's number is spent; an
// agreement naming no invoice reclassifies nothing and draws no number.
TEST_F(AgreementsTest, WithNothingOpenOrNoInvoiceNamedThereIsNoNote) {
  struct Case {
    const char* name;
    std::vector<double> balances;
    std::optional<long long> ref;  // nullopt: no invoice named (null)
    const char* counter;
  } cases[] = {
      {"settled", {0.5, 0}, 1, "1"},
      {"reference 0", {300}, 0, "1"},
      {"no reference", {300}, std::nullopt, "1"},
  };
  long long n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    Invoice(n, c.balances);
    Agreement(n, c.ref.value_or(0));
    if (!c.ref) Exec(conn(), "update facturas_cxc set cxc_codigo_referencia = null where fcc_codigo = " + std::to_string(n));
    const std::string invoice = Q("select sum(cxc_balance) from transacciones_cxc where tdo_codigo = 'FT'");
    EXPECT_EQ(Approve(n).messages, V{"proceso terminado"});
    ExpectInstalments(n);
    EXPECT_EQ(Count("transacciones_cxc where tdo_codigo = 'NC'"), "0");
    EXPECT_EQ(Count("transacciones_cxc_detalle"), "0");
    EXPECT_EQ(Q("select sum(cxc_balance) from transacciones_cxc where tdo_codigo = 'FT'"), invoice);
    EXPECT_EQ(Counter(), c.counter);
    EXPECT_EQ(Q("select fcc_estado from facturas_cxc where fcc_codigo = " + std::to_string(n)), "A");
  }
  // The number spent on the settled invoice stays a gap.
  Invoice(9, {100});
  Agreement(9, 9);
  EXPECT_EQ(Approve(9).messages, V{"proceso terminado"});
  EXPECT_EQ(Q("select cxc_codigo from transacciones_cxc where tdo_codigo = 'NC'"), "2");
}

// Notes 1 and 2 that another program already wrote at the location are
// passed over; a note 3 of another location is no obstacle.
TEST_F(AgreementsTest, TheNoteSkipsNumbersTheLedgerHolds) {
  for (long long held : {1, 2}) kit::WriteNote(conn(), {.loc = "02", .cxc = held, .monto = 10});
  kit::WriteNote(conn(), {.loc = "01", .cxc = 3, .monto = 10});
  Invoice(1, {300});
  Agreement(1, 1);
  EXPECT_EQ(Approve().messages, V{"proceso terminado"});
  EXPECT_EQ(Count("transacciones_cxc where tdo_codigo = 'NC' and loc_codigo = '02' and cxc_codigo = 3 and "
                  "cxc_monto_original = 300"),
            "1");
  EXPECT_EQ(Count("transacciones_cxc_detalle where tdo_codigo = 'NC' and cxc_codigo = 3 and dcc_monto = 300"), "1");
  EXPECT_EQ(Count("transacciones_cxc where tdo_codigo = 'NC' and cxc_monto_original = 10 and cxc_balance = 10 and "
                  "cxc_estado = 'P'"),
            "3");
  EXPECT_EQ(Counter(), "3");
}

TEST_F(AgreementsTest, DecliningWritesNothingToTheLedger) {
  Invoice(1, {300, 200});
  Agreement(1, 1);
  const std::string ledger = Q("select count(*) || '|' || sum(cxc_balance) from transacciones_cxc");
  UiDriver d;
  auto& f = Open(d);
  Show(d, f, 1);
  d.Click(f.btndeclinar);
  ASSERT_TRUE(f.frameproceso.Visible()) << d.LastMessage();
  EXPECT_EQ(f.frameproceso.Color(), "#ff0000");
  d.ClearMessages();
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), (V{"proceso terminado"}));
  EXPECT_EQ(Q("select count(*) || '|' || sum(cxc_balance) from transacciones_cxc"), ledger);
  EXPECT_EQ(Count("transacciones_cxc_detalle"), "0");
  EXPECT_EQ(Counter(), "0");
  EXPECT_EQ(Q("select fcc_estado from facturas_cxc"), "R");
  EXPECT_EQ(Count("facturas_cxc_detalle where fcd_estado = 'R'"), "2");
  EXPECT_EQ(Q("select proceso || '|' || numero || '|' || loc_codigo from proceso_ejecutado"), "anulacion|1|01");
  // Declined, it is decided: neither approved nor declined again.
  EXPECT_EQ(Approve().messages, V{"revise estado de la trs"});
  EXPECT_EQ(receivables::DeclineAgreement(m(), {"01", "02", "AC", 1}).messages, V{"revise estado de la trs"});
}

// The document tab names the invoice the agreement replaces, and nothing
// when it names none.
TEST_F(AgreementsTest, TheDocumentTabNamesTheInvoiceReplaced) {
  Invoice(7, {300});
  Agreement(1, 7);
  Agreement(2, 0);
  Exec(conn(),
       "update facturas_cxc set tdo_codigo_referencia = null, cxc_codigo_referencia = null"
       " where fcc_codigo = 2");
  UiDriver d;
  auto& f = Open(d);
  auto field = [&](const char* name) { return static_cast<ui::Edit*>(f.FindControl(name))->Text(); };
  struct Case {
    long long fcc;
    const char *tipo, *numero;
  } cases[] = {{1, "FT", "7"}, {2, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fcc);
    Show(d, f, c.fcc);
    EXPECT_EQ(field("dbedittdo_codigo_referencia"), c.tipo);
    EXPECT_EQ(field("dbeditcxc_codigo_referencia"), c.numero);
  }
}

// Each refusal leaves every row as it was, the agreement's instalments
// already opened and the number already drawn included.
struct Refusal {
  const char* name;
  const char* fault;  // statements that make it
  const char* reason;
  bool embeddedOnly = false;  // a server's column refuses to hold the fault at all
};

class AgreementRefusalTest : public AgreementsTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AgreementRefusalTest, LeavesEveryRowAsItWas) {
  Invoice(1, {300, 200});
  if (GetParam().embeddedOnly && testkit::OnPostgres()) GTEST_SKIP() << "the column holds no such amount";
  Agreement(1, 1);
  Exec(conn(), GetParam().fault);
  const std::string before = Snapshot(conn());
  EXPECT_EQ(Approve().messages, (V{"Proceso cancelado", GetParam().reason}));
  EXPECT_EQ(Snapshot(conn()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Agreements, AgreementRefusalTest,
    ::testing::Values(
        Refusal{"AlreadyInTheLedger",
                "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, "
                "cxc_balance) values ('01', '02', 'AC', 1, 1, 75)",
                "factura ya existe en cxc"},
        Refusal{"NoInstalments", "delete from facturas_cxc_detalle", "transaccion no actualizada"},
        Refusal{"NoReceivablesParameters", "delete from parametros_cxc", "nota de credito no generada"},
        Refusal{"BlankNoteType", "update parametros_cxc set tdo_nc = ' '", "nota de credito no generada"},
        // The collection program writes the instalments' amounts.
        Refusal{"ANegativeInstalment",
                "update facturas_cxc_detalle set fcd_monto_cuota = -50 where fcd_cuota_numero = 2",
                "Cuota 2, monto por cuota: El valor debe ser mayor que cero"},
        Refusal{"AnInstalmentOfNothing",
                "update facturas_cxc_detalle set fcd_monto_cuota = 0 where fcd_cuota_numero = 1",
                "Cuota 1, monto por cuota: El valor debe ser mayor que cero"},
        Refusal{"AnInstalmentBeyondTheColumn",
                "update facturas_cxc_detalle set fcd_monto_cuota = 1e308 where fcd_cuota_numero = 2",
                "Cuota 2, monto por cuota: Valor fuera de rango: debe ser menor que 10,000,000,000,000,000",
                true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each menu item opens the form in its mode; from the annulments menu only
// "Declinar" is offered, and it declines.
TEST_F(AgreementsTest, EachMenuItemOpensTheFormInItsMode) {
  receivables::RegisterReceivablesForms();
  struct Case {
    const char *item, *caption;
    bool aprobar;
  } cases[] = {
      {"Acuerdosdepagoreclasificacindecxc1",
       "Autorización de acuerdos de pagos y reclasificación de cuentas por cobrar", true},
      {"Acuerdosreclasificacindecxc1", "Anulación de acuerdos de pagos y reclasificación de cuentas por cobrar",
       false},
  };
  Agreement(1, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const core::MenuCommand* command = core::FindMenuCommand(c.item);
    ASSERT_NE(command, nullptr);
    UiDriver d;
    Tfautorizacionacuerdosdepago* form = nullptr;
    d.Run([&] { form = dynamic_cast<Tfautorizacionacuerdosdepago*>(&core::FindMenuTarget(*command)()); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), c.caption);
    EXPECT_EQ(form->btnaprobar.Visible(), c.aprobar);
    EXPECT_TRUE(form->btndeclinar.Visible());
  }
  UiDriver d;
  auto& f = Open(d);
  Show(d, f, 1);
  d.Click(f.btndeclinar);
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(Q("select fcc_estado from facturas_cxc"), "R");
}

// Eight sessions accept the approval of one agreement at one moment: one
// approves it, the others are told it was decided; its instalments, the note
// and its lines are written once.
TEST_F(AgreementsTest, EightSessionsApprovingOneAgreementWriteItOnce) {
  Invoice(1, {300, 200, 0.4});
  Agreement(1, 1);
  constexpr int kSessions = 8;
  const auto shown = testkit::AtOnce<V>(kSessions, [&](int, const std::function<void()>& start) {
    auto session = coretest::SignedInModule(db_);
    Prepare(*session);
    core::MainModuleScope scope(*session);
    UiDriver d;
    auto& f = Open(d);
    Show(d, f, 1);
    d.Click(f.btnaprobar);
    const bool confirming = f.frameproceso.Visible();
    d.ClearMessages();
    start();
    if (confirming) d.Click(f.frameproceso.btnAceptar);
    return d.MessageTexts();
  });
  int approved = 0;
  for (const auto& messages : shown) {
    ASSERT_FALSE(messages.empty());
    if (messages.front() == "proceso terminado")
      ++approved;
    else
      EXPECT_EQ(messages.front(), "revise estado de la trs");
  }
  EXPECT_EQ(approved, 1);
  ExpectInstalments(1);
  EXPECT_EQ(Count("transacciones_cxc where tdo_codigo = 'NC' and cxc_monto_original = 500"), "1");
  EXPECT_EQ(Count("transacciones_cxc where tdo_codigo = 'NC'"), "1");
  EXPECT_EQ(Count("transacciones_cxc_detalle"), "2");
  EXPECT_EQ(Q("select sum(cxc_balance) from transacciones_cxc where tdo_codigo = 'FT'"),
            Q("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT' and cxc_item = 3"));
  EXPECT_EQ(Counter(), "1");
  EXPECT_EQ(Count("proceso_ejecutado"), "1");
}

}  // namespace
}  // namespace balemo::receivablestest
