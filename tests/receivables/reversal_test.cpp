// Taking posted receipts and notes back to pending: each kind gives back
// exactly what its posting moved, on the one instalment it reached; posting
// again after a reversal ends as one posting did; documents not posted and
// failures leave everything as it was; and the screen with its search, its
// cause, its confirmation and its audit comment. A debit note whose amount
// another document has since taken is not reversed before that one.
#include "receivables/ledger/reversal.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "receivables/ledger/agreementposting.h"
#include "receivables/ledger/receiptposting.h"
#include "receivables/ledger/receivabledocs.h"
#include "receivables/receivablesforms.h"
#include "receivables/uanulacionrecibosdeingresos.h"
#include "receivables/uautorizacionrecibosdeingresos.h"
#include "receivables/udesactualizaciontrscxc.h"
#include "testkit/receivableskit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;
using receivables::ReverseReceivable;
using testkit::UiDriver;
namespace kit = testkit::receivables;
namespace sales = testkit::sales;
using V = std::vector<std::string>;

class ReceivableReversalTest : public coretest::CoreTest {
 protected:
  ReceivableReversalTest() {
    sales::WriteSalesSetup(conn());
    m().gsFormat = "#,0.00";
    m().gsciasusr = "('01')";
    // A credit invoice type, and notes that touch receivables.
    sales::Insert(conn(), "tipos_documentos",
                  {{"cia_codigo", "01"},
                   {"tdo_codigo", "FX"},
                   {"tdo_descripcion", "Factura de credito a favor"},
                   {"tdo_tipo", "FT"},
                   {"tdo_estado", "A"},
                   {"tdo_debito_credito", "C"}});
    Exec(conn(), "update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo in ('NC','ND')");
    // The higher item is written first: the lowest is not simply the first stored.
    sales::WriteInstalment(conn(), {.item = 2, .pag = "02", .original = 500, .balance = 400});
    sales::WriteInstalment(conn(), {.item = 1, .pag = "01", .original = 500, .balance = 500});
  }
  static core::DocKey Key(const std::string& tdo, long long n) { return {"01", "01", tdo, n}; }
  double Balance(int item) {
    return std::stod(Q("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT' and cxc_item = " +
                       std::to_string(item)));
  }
  // A receipt through its approval; a note as its approval leaves it: its
  // lines applied, header posted and authorised, lines as they were.
  void Post(const core::DocKey& key) {
    if (key.tdo == "RI") {
      const core::Outcome o = receivables::PostReceipt(m(), key);
      ASSERT_TRUE(o.done) << o.messages.at(0);
      return;
    }
    core::OpenItemLedger(conn(), core::Side::Receivables).ApplyLines(key, core::Aplica::Nota);
    Exec(conn(), "update transacciones_cxc set cxc_estado = 'A', cxc_autorizada = 'S' where tdo_codigo = '" +
                     key.tdo + "' and cxc_codigo = " + std::to_string(key.numero));
  }
  // Document `tdo` `n` of one line on instalment 02.
  core::DocKey WriteOneLine(const std::string& tdo, long long n, double monto, double descuento) {
    kit::WriteReceivableDoc(
        conn(), {.tdo = tdo, .cxc = n, .lines = {{.pag = "02", .monto = monto, .descuento = descuento}}});
    return Key(tdo, n);
  }
  core::Outcome Reverse(const core::DocKey& key) { return ReverseReceivable(m(), key, "por prueba"); }
  std::string Estado(const core::DocKey& key) {
    const std::string where =
        " where tdo_codigo = '" + key.tdo + "' and cxc_codigo = " + std::to_string(key.numero);
    return Q("select coalesce(cxc_estado, '') || cxc_autorizada from transacciones_cxc" + where) + "|" +
           Q("select count(*) from transacciones_cxc_detalle" + where + " and dcc_estado = 'P'");
  }
  // Every row of a statement, fields joined by '|', rows by ' '.
  std::string Rows(const std::string& sql) {
    db::Query q(&conn());
    q.SQL.SetText(sql);
    q.Open();
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) {
      for (int i = 0; i < q.FieldCount(); ++i) out += q.Fields(i).AsString() + "|";
      out += " ";
    }
    return out;
  }
  std::string Audits() {
    return Q("select count(*) from proceso_ejecutado where proceso = 'DesActualizacion'");
  }
};

TEST_F(ReceivableReversalTest, EachKindGivesBackWhatItsPostingMoved) {
  struct Case {
    const char* tdo;
    double monto, descuento;
    double posted;  // instalment 2's balance once posted (400 before)
  } cases[] = {
      {"RI", 100, 5, 295},   // the reversal adds 105
      {"RI", 100, -5, 305},  // the approval took 95; the reversal adds 95
      {"ND", 50, 0, 450},    // the reversal takes the 50 back off
      {"NC", 40, 3, 360},    // a note's discount never moved anything
      {"FX", 30, 0, 370},    // a credit invoice is a credit note
  };
  long long n = 0;
  int audits = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tdo) + " " + std::to_string(c.descuento));
    const core::DocKey key = Key(c.tdo, ++n);
    kit::WriteReceivableDoc(
        conn(),
        {.tdo = c.tdo, .cxc = n, .lines = {{.pag = "02", .monto = c.monto, .descuento = c.descuento}}});
    Post(key);
    ASSERT_DOUBLE_EQ(Balance(2), c.posted);
    const core::Outcome o = Reverse(key);
    EXPECT_TRUE(o.done);
    EXPECT_EQ(o.messages, V{"Proceso Terminado"});
    EXPECT_DOUBLE_EQ(Balance(2), 400);
    EXPECT_DOUBLE_EQ(Balance(1), 500);
    EXPECT_EQ(Estado(key), "PN|1");
    EXPECT_EQ(Audits(), std::to_string(++audits));
  }
  EXPECT_EQ(Rows("select tdo_codigo, numero, enviar_notificacion, cia_codigo, loc_codigo, comentario "
                 "from proceso_ejecutado where proceso = 'DesActualizacion' and numero = 1"),
            "RI|1|S|01|01|por prueba| ");
}

// A reversal gives back what the posting applied, whatever the document's
// type says by then: a receipt of a type not kept as one, and notes whose
// type changed sign since their posting.
TEST_F(ReceivableReversalTest, AReversalUndoesWhatThePostingAppliedNotWhatTheTypeSaysNow) {
  sales::Insert(conn(), "tipos_documentos",
                {{"cia_codigo", "01"},
                 {"tdo_codigo", "RX"},
                 {"tdo_descripcion", "Recibo de la cobranza externa"},
                 {"tdo_tipo", "RC"},
                 {"tdo_estado", "A"},
                 {"tdo_debito_credito", "C"}});
  struct Case {
    const char* tdo;
    double monto, descuento;
    double posted;                      // instalment 2's balance once posted (400 before)
    const char* debitoAfter = nullptr;  // the type's sign changed to this after the posting
  } cases[] = {
      {"RX", 100, 5, 295},      // approved as a receipt: amount and discount go back
      {"ND", 50, 0, 450, "C"},  // raised as a debit: taken back off
      {"NC", 40, 0, 360, "D"},  // lowered as a credit: given back
  };
  long long n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tdo);
    const core::DocKey key = WriteOneLine(c.tdo, ++n, c.monto, c.descuento);
    if (key.tdo == "RX")
      ASSERT_TRUE(receivables::PostReceipt(m(), key).done);
    else
      Post(key);
    ASSERT_DOUBLE_EQ(Balance(2), c.posted);
    if (c.debitoAfter)
      Exec(conn(), std::string("update tipos_documentos set tdo_debito_credito = '") + c.debitoAfter +
                       "' where tdo_codigo = '" + c.tdo + "'");
    ASSERT_TRUE(Reverse(key).done);
    EXPECT_DOUBLE_EQ(Balance(2), 400);
    EXPECT_DOUBLE_EQ(Balance(1), 500);
  }
}

// Lines posted before postings recorded what they applied are given back as
// their type says, as they always were.
TEST_F(ReceivableReversalTest, LinesPostedWithoutARecordedEffectAreGivenBackByTheirType) {
  struct Case {
    const char* tdo;
    double monto, descuento;
    double posted;
  } cases[] = {{"RI", 100, 5, 295}, {"ND", 50, 0, 450}, {"NC", 40, 3, 360}};
  long long n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tdo);
    const core::DocKey key = WriteOneLine(c.tdo, ++n, c.monto, c.descuento);
    Post(key);
    ASSERT_DOUBLE_EQ(Balance(2), c.posted);
    Exec(conn(), "update transacciones_cxc_detalle set dcc_efecto = null, dcc_signo = null");
    ASSERT_TRUE(Reverse(key).done);
    EXPECT_DOUBLE_EQ(Balance(2), 400);
    EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle where dcc_efecto is not null"), "0");
  }
}

// A blank code reached the referenced invoice's lowest row only; the
// reversal gives back to that row and to no other.
TEST_F(ReceivableReversalTest, ABlankCodeIsGivenBackToTheOneRowItChanged) {
  for (const char* tdo : {"RI", "ND"}) {
    SCOPED_TRACE(tdo);
    const core::DocKey key = Key(tdo, 1);
    kit::WriteReceivableDoc(conn(), {.tdo = tdo, .lines = {{.monto = 60}}});
    Post(key);
    EXPECT_DOUBLE_EQ(Balance(1), tdo == std::string("RI") ? 440 : 560);
    EXPECT_DOUBLE_EQ(Balance(2), 400);
    ASSERT_TRUE(Reverse(key).done);
    EXPECT_DOUBLE_EQ(Balance(1), 500);
    EXPECT_DOUBLE_EQ(Balance(2), 400);
  }
}

// Posted, reversed and posted again, a receipt leaves balances, statuses
// and last payments as one posting did; the reversal itself leaves the
// last payments, the payment means and the cash lines as the posting did.
TEST_F(ReceivableReversalTest, PostingAgainAfterAReversalEqualsOnePosting) {
  const kit::ReceivableDoc receipt{.lines = {{.pag = "01", .monto = 100, .descuento = 5},
                                             {.pag = "02", .monto = 50, .descuento = -5},
                                             {.monto = 10}}};
  kit::WriteReceipt(conn(), receipt);
  kit::WritePaymentMean(conn(), receipt, 1, "EF", 160);
  sales::Insert(conn(), "cuadre_caja_detalle",
                {{"cia_codigo", "01"},
                 {"loc_codigo", "01"},
                 {"caj_codigo", "01"},
                 {"tdo_codigo", "RI"},
                 {"trs_numero", 1},
                 {"ccd_item", 1},
                 {"trs_monto", 160.0},
                 {"ccd_estado", "A"}});
  const auto state = [&] {
    return Rows(
               "select tdo_codigo, cxc_item, cxc_balance, cxc_estado, cxc_autorizada, cxc_fecha_ultimo_pago, "
               "cxc_dia_atrazo_pago from transacciones_cxc order by tdo_codigo, cxc_item") +
           Rows("select dcc_item, dcc_estado from transacciones_cxc_detalle order by dcc_item") +
           Rows("select clt_fecha_ultimo_pago from clientes where clt_codigo = 'CL1'");
  };
  const std::string meansAndCash = Rows("select fpa_estado from transacciones_cxc_formas_pago") +
                                   Rows("select ccd_estado from cuadre_caja_detalle");
  Post(Key("RI", 1));
  const std::string once = state();
  ASSERT_DOUBLE_EQ(Balance(1), 500 - 105 - 10);
  ASSERT_TRUE(Reverse(Key("RI", 1)).done);
  EXPECT_DOUBLE_EQ(Balance(1), 500);
  EXPECT_DOUBLE_EQ(Balance(2), 400);
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where tdo_codigo = 'FT' and cxc_fecha_ultimo_pago is "
              "not null"),
            "2");
  EXPECT_EQ(Q("select count(*) from clientes where clt_fecha_ultimo_pago = '2026-03-10'"), "1");
  EXPECT_EQ(Rows("select fpa_estado from transacciones_cxc_formas_pago") +
                Rows("select ccd_estado from cuadre_caja_detalle"),
            meansAndCash);
  Post(Key("RI", 1));
  EXPECT_EQ(state(), once);
}

TEST_F(ReceivableReversalTest, ADocumentNotPostedIsLeftAsItIs) {
  struct Case {
    std::optional<std::string> estado;
    const char* shown;
  } cases[] = {{"P", "PN|1"}, {std::nullopt, "N|1"}, {"R", "RN|1"}};
  long long n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.estado.value_or("null"));
    kit::WriteReceipt(conn(), {.cxc = ++n, .estado = c.estado, .lines = {{.pag = "02", .monto = 40}}});
    const core::Outcome o = Reverse(Key("RI", n));
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.messages, V{"Esta transacción no está actualizada."});
    EXPECT_EQ(Estado(Key("RI", n)), c.shown);
  }
  EXPECT_DOUBLE_EQ(Balance(2), 400);
  EXPECT_EQ(Audits(), "0");
}

// A failure after the claim undoes the claim too.
TEST_F(ReceivableReversalTest, AFailureLeavesTheDocumentPostedAndEveryBalanceAsItWas) {
  sales::WriteInstalment(conn(), {.fac = 7, .pag = "01", .original = 80, .balance = 80});
  kit::WriteReceipt(conn(), {.lines = {{.pag = "02", .monto = 40}, {.cxc = 7, .pag = "01", .monto = 20}}});
  Post(Key("RI", 1));
  Exec(conn(), "delete from transacciones_cxc where cxc_codigo = 7");
  const core::Outcome o = Reverse(Key("RI", 1));
  EXPECT_FALSE(o.done);
  EXPECT_EQ(o.messages,
            V{"proceso cancelado: no existe la cuota de la linea 2: FT 7 cuota 01 en la localidad 01"});
  EXPECT_DOUBLE_EQ(Balance(2), 360);
  EXPECT_EQ(Q("select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = 'RI'"), "AS");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle where dcc_estado = 'A'"), "2");
  EXPECT_EQ(Audits(), "0");
}

// A debit note raised the instalment and another document has since taken
// that amount too: reversing the note first would leave the instalment owing
// less than nothing. It is refused, naming that document; reversed in the
// other order, both go through.
TEST_F(ReceivableReversalTest, ADebitNoteWhoseAmountWasTakenSinceWaitsForThatDocument) {
  struct Case {
    const char* taker;
    // Takes instalment 2 to zero; answers the document that did.
    std::function<core::DocKey(long long n)> take;
  } cases[] = {
      {"receipt",
       [&](long long n) {
         kit::WriteReceipt(conn(), {.cxc = n, .lines = {{.pag = "02", .monto = 440, .descuento = 10}}});
         Post(Key("RI", n));
         return Key("RI", n);
       }},
      {"credit note",
       [&](long long n) {
         kit::WriteNote(conn(), {.cxc = n, .lines = {{.pag = "02", .monto = 450}}});
         Post(Key("NC", n));
         return Key("NC", n);
       }},
      {"agreement",
       [&](long long n) {
         kit::WriteAgreement(conn(), {.fcc = n, .cuotas = {{"2026-04-10", 950}}});
         const core::Outcome o = receivables::ApproveAgreement(m(), {"01", "01", "AC", n});
         EXPECT_TRUE(o.done) << o.messages.at(0);
         // The reclassification note the approval posted.
         return Key("NC", std::stoll(Q("select cxc_codigo from transacciones_cxc where tdo_codigo = 'NC' and "
                                       "cxc_concepto = 'AC-" +
                                       std::to_string(n) + " para el documento: FT-1'")));
       }},
  };
  long long n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taker);
    const core::DocKey nota = Key("ND", ++n);
    kit::WriteNote(conn(), {.tdo = "ND", .cxc = n, .lines = {{.pag = "02", .monto = 50}}});
    Post(nota);
    ASSERT_DOUBLE_EQ(Balance(2), 450);
    const core::DocKey taker = c.take(++n);
    ASSERT_DOUBLE_EQ(Balance(2), 0);
    const std::string audits = Audits();

    const core::Outcome refused = Reverse(nota);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.messages, V{"proceso cancelado: la cuota FT 1 cuota 02 quedaría con balance -50.00: el "
                                  "documento " +
                                  taker.tdo + " " + std::to_string(taker.numero) +
                                  " le aplicó ese monto; desactualice ese documento primero"});
    EXPECT_DOUBLE_EQ(Balance(2), 0);
    EXPECT_EQ(Estado(nota), "AS|1");
    EXPECT_EQ(Audits(), audits);

    ASSERT_TRUE(Reverse(taker).done);
    ASSERT_TRUE(Reverse(nota).done);
    EXPECT_DOUBLE_EQ(Balance(2), 400);
    EXPECT_DOUBLE_EQ(Balance(1), 500);
  }
}

// Reversed, a receipt waits again in its authorisation and its annulment.
TEST_F(ReceivableReversalTest, AReversedReceiptIsListedAgainForApprovalAndAnnulment) {
  kit::WriteReceipt(conn(), {.cxc = 3, .lines = {{.pag = "02", .monto = 40}}});
  Post(Key("RI", 3));
  const auto listed = [&]<class Form>(Form*) {
    UiDriver d;
    auto& f = d.Open<Form>();
    d.Type(f.dtpinicio, "01/01/2026");
    d.Type(f.dtpfin, "31/12/2026");
    d.Click(f.UniSpeedButton1);
    std::string found;
    auto& q = f.qrytransacciones_cxc;
    for (q.First(); q.Active() && !q.Eof(); q.Next()) found += q.FieldByName("cxc_codigo").AsString() + " ";
    return found;
  };
  EXPECT_EQ(listed(static_cast<receivables::Tfautorizacionrecibosdeingresos*>(nullptr)), "");
  ASSERT_TRUE(Reverse(Key("RI", 3)).done);
  EXPECT_EQ(listed(static_cast<receivables::Tfautorizacionrecibosdeingresos*>(nullptr)), "3 ");
  EXPECT_EQ(listed(static_cast<receivables::Tfanulacionrecibosdeingresos*>(nullptr)), "3 ");
}

class ReceivableReversalFormTest : public ReceivableReversalTest {
 protected:
  ReceivableReversalFormTest() {
    kit::WriteReceipt(conn(), {.lines = {{.pag = "02", .monto = 40, .descuento = 5}}});
    Post(Key("RI", 1));
    f_ = &d_.Open<receivables::Tfdesactualizaciontrscxc>();
  }
  balemo::sales::Tfframefiltrodesactualizar& fr() { return f_->framefiltro; }
  void Find(const std::string& numero, const std::string& tdo = "RI") {
    d_.ChooseKey(fr().dbltipodocmto, tdo);
    d_.Type(fr().editnumero, numero);
    d_.Click(fr().btnbuscar);
  }

  UiDriver d_;
  receivables::Tfdesactualizaciontrscxc* f_ = nullptr;
};

TEST_F(ReceivableReversalFormTest, TheSearchShowsThePostedReceiptAndTheReversalAsksForACause) {
  Find("1");
  EXPECT_EQ(fr().editclt_codigo.Text(), "CL1");
  EXPECT_EQ(fr().editcliente.Text(), "Ana Peralta");
  EXPECT_EQ(fr().dtpfin.Text(), "10/03/2026");
  EXPECT_EQ(fr().editmonto.Text(), "40.00");
  EXPECT_TRUE(fr().btnDesactualizar.Enabled());
  for (const char* causa : {"", "   "}) {
    d_.Type(fr().memcausa, causa);
    d_.Click(fr().btnDesactualizar);
    EXPECT_EQ(d_.LastMessage(), "Debe digitar una causa o motivo");
    EXPECT_FALSE(fr().frameaceptar.Visible());
  }
  d_.Type(fr().memcausa, "Recibo duplicado");
  d_.Click(fr().btnDesactualizar);
  ASSERT_TRUE(fr().frameaceptar.Visible());
  EXPECT_EQ(fr().frameaceptar.UniLabel1.Caption(), "Desea DESACTUALIZAR esta transacción");
  EXPECT_FALSE(fr().btnDesactualizar.Enabled());
  EXPECT_EQ(Audits(), "0");
  EXPECT_DOUBLE_EQ(Balance(2), 355);
  d_.Click(fr().frameaceptar.btnAceptar);
  EXPECT_EQ(d_.LastMessage(), "Proceso Terminado");
  EXPECT_FALSE(fr().frameaceptar.Visible());
  EXPECT_DOUBLE_EQ(Balance(2), 400);
  EXPECT_EQ(Q("select comentario from proceso_ejecutado where proceso = 'DesActualizacion'"),
            "De fecha: 10/03/2026\r\rCliente: (CL1) Ana Peralta\r\rMonto: RD$40.00\r\rCAUSA: Recibo "
            "duplicado\r\r");
  d_.Click(fr().btnbuscar);
  EXPECT_EQ(d_.LastMessage(), "Esta transacción no está actualizada.");
  EXPECT_FALSE(fr().btnDesactualizar.Enabled());
}

// Another session reversing it between "Buscar" and "DesActualizar": the
// fresh search says so and nothing is offered.
TEST_F(ReceivableReversalFormTest, DesActualizarActsOnTheDocumentAsItIsNow) {
  Find("1");
  ASSERT_TRUE(fr().btnDesactualizar.Enabled());
  ASSERT_TRUE(Reverse(Key("RI", 1)).done);
  d_.Type(fr().memcausa, "Recibo duplicado");
  d_.Click(fr().btnDesactualizar);
  EXPECT_EQ(d_.LastMessage(), "Esta transacción no está actualizada.");
  EXPECT_FALSE(fr().frameaceptar.Visible());
  EXPECT_FALSE(fr().btnDesactualizar.Enabled());
  EXPECT_EQ(Audits(), "1");
}

TEST_F(ReceivableReversalFormTest, ChangingTheNumberAfterASearchDisablesDesActualizar) {
  Find("1");
  ASSERT_TRUE(fr().btnDesactualizar.Enabled());
  d_.Type(fr().editnumero, "12");
  EXPECT_FALSE(fr().btnDesactualizar.Enabled());
  EXPECT_EQ(fr().editmonto.Text(), "");
  EXPECT_EQ(fr().editclt_codigo.Text(), "");
  d_.Type(fr().editnumero, "1");
  d_.Click(fr().btnbuscar);
  EXPECT_TRUE(fr().btnDesactualizar.Enabled());
}

TEST_F(ReceivableReversalFormTest, TypedQuotesInTheNumberChangeNothing) {
  const auto ledger = [&] {
    return Rows("select cxc_balance, cxc_estado from transacciones_cxc order by tdo_codigo, cxc_item");
  };
  const std::string before = ledger();
  for (const char* typed :
       {"1' or '1'='1", "1 or 1=1", "1;update transacciones_cxc set cxc_balance = 0", "-1"}) {
    SCOPED_TRACE(typed);
    d_.ClearMessages();
    Find(typed);
    EXPECT_EQ(d_.MessageTexts(), V{"\"Número trs\" debe ser un número de solo dígitos."});
    EXPECT_FALSE(fr().btnDesactualizar.Enabled());
  }
  EXPECT_EQ(ledger(), before);
  struct Case {
    const char *tdo, *numero, *message;
  } refusals[] = {
      {"", "1", "tipo no valido"}, {"RI", " ", "numero no valido"}, {"RI", "99", "no hay registros"}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.message);
    d_.ClearMessages();
    Find(r.numero, r.tdo);
    EXPECT_EQ(d_.MessageTexts(), V{r.message});
    EXPECT_FALSE(fr().btnDesactualizar.Enabled());
  }
}

TEST_F(ReceivableReversalFormTest, AFailedReversalShowsTheConfirmationAgain) {
  Find("1");
  d_.Type(fr().memcausa, "Recibo duplicado");
  d_.Click(fr().btnDesactualizar);
  Exec(conn(), "update transacciones_cxc set pag_codigo = '09' where tdo_codigo = 'FT' and cxc_item = 2");
  d_.ClearMessages();
  d_.Click(fr().frameaceptar.btnAceptar);
  EXPECT_EQ(d_.MessageTexts(),
            V{"proceso cancelado: no existe la cuota de la linea 1: FT 1 cuota 02 en la localidad 01"});
  EXPECT_TRUE(fr().frameaceptar.Visible());
  EXPECT_EQ(Q("select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = 'RI'"), "AS");
  EXPECT_EQ(Audits(), "0");
}

// The reversals' "Recibos de ingresos, notas de créditos y débitos" opens
// the form, listing the receivables types the reversal knows.
TEST_F(ReceivableReversalFormTest, TheMenuItemOpensTheFormWithItsTypes) {
  receivables::RegisterReceivablesForms();
  const core::MenuCommand* command = core::FindMenuCommand("Recibosnotasdecr1");
  ASSERT_NE(command, nullptr);
  ui::Form* form = nullptr;
  d_.Run([&] { form = &core::FindMenuTarget(command->target)(); });
  ASSERT_EQ(form, f_);
  EXPECT_EQ(form->Caption(), "DesActualización de recibos, notas de débitos y créditos");
  std::string tipos;
  auto& q = fr().qrytiposdocumentos;
  for (q.First(); !q.Eof(); q.Next()) tipos += q.FieldByName("tdo_codigo").AsString() + " ";
  EXPECT_EQ(tipos, "FX NC ND RI ");
}

}  // namespace
}  // namespace balemo::receivablestest
