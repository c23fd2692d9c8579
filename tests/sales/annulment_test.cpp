// Annulling a pending invoice: everything written with it is annulled, and
// the money it had collected becomes one credit document in the customer's
// favour, rewritten when the invoice is annulled again.
#include "sales/invoiceposting.h"
#include "sales/sales_fixture.h"

namespace balemo::salestest {
namespace {

// Sets up pending invoices with rows in the tables an annulment has to reach. The session starts
// as administrator because the default invoice date is a fixed day, and only an administrator may
// annul invoices of earlier days.
class AnnulmentTest : public SalesTest {
 protected:
  AnnulmentTest() { m().gbUsradm = true; }
  // Writes two rows of each kind: article lines, payment forms, accounting rows and cash lines.
  // The tests count on these twos.
  void FullInvoice(int fac, const std::string& fecha = "2026-03-02") {
    Invoice f = Simple("FT", fac, {"A", "B"});
    f.fecha = fecha;
    WriteInvoice(conn(), f);
    WritePaymentForms(conn(), f.key, {{"EF", 150}, {"CR", 50}});
    WriteAccountingRows(conn(), f.key, 2);
    WriteCashLine(conn(), f.key, 1, 100, "01");
    WriteCashLine(conn(), f.key, 2, 50, "02");
  }
};

TEST_F(AnnulmentTest, MarksTheInvoiceAndWhatCameWithItAnnulled) {
  FullInvoice(1);
  // The second invoice is a control: its rows must keep their status when the first is annulled.
  FullInvoice(2);
  const auto out = Annul("FT", 1);
  ASSERT_TRUE(out.done) << out.messages.front();
  EXPECT_EQ(out.messages, std::vector<std::string>{"transaccion anulada"});
  EXPECT_EQ(Estado("FT", 1), "R");
  // The three tables share the fac_codigo column but name their status columns differently, so the
  // name travels with the table. The cash lines are found by trs_numero and are checked apart.
  struct Rows {
    const char* table;
    const char* status;
  } rows[] = {{"facturas_detalle", "dfa_estado"},
              {"facturas_formas_pago", "fpa_estado"},
              {"facturas_detalle_contable", "tdc_estado"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.table);
    const std::string from = std::string(" from ") + r.table + " where fac_codigo = ";
    EXPECT_EQ(Q(std::string("select count(*)") + from + "1 and " + r.status + " = 'R'"), "2");
    EXPECT_EQ(Q(std::string("select count(*)") + from + "2 and " + r.status + " = 'R'"), "0");
  }
  EXPECT_EQ(Q("select count(*) from cuadre_caja_detalle where trs_numero = 1 and ccd_estado = 'R'"), "2");
  EXPECT_EQ(Q("select count(*) from cuadre_caja_detalle where trs_numero = 2 and ccd_estado = 'A'"), "2");
  // The invoice has cash lines of 150 but no breakdown row, and so no credit document arises.
  EXPECT_EQ(Q("select count(*) from transacciones_cxc"), "0");
  EXPECT_DOUBLE_EQ(Stock("A"), 100);
  // The four columns run together: process "Anular", number 1, location "01" and company "01" give
  // "Anular10101".
  EXPECT_EQ(Q("select proceso || numero || loc_codigo || cia_codigo from proceso_ejecutado"), "Anular10101");
}

TEST_F(AnnulmentTest, TheCollectedMoneyBecomesOneCreditDocument) {
  // The credit is the initial payment plus the advances of the breakdown, 300 + 200 = 500. A
  // missing breakdown and one of zeros both give no document, although the invoice has cash lines
  // in these cases too.
  struct Case {
    const char* name;
    bool breakdown;
    double inicial, anticipo;
    bool earlier;        // a credit document of the invoice already exists (number 9)
    const char* credit;  // "number|original|balance" of the credit document, "" none
    const char* counter;
  } cases[] = {
      {"no breakdown", false, 0, 0, false, "", "0"},
      {"nothing collected", true, 0, 0, false, "", "0"},
      {"initial 300 and advances 200", true, 300, 200, false, "1|500.00|500.00", "1"},
      {"annulled again: rewritten", true, 300, 200, true, "9|500.00|500.00", "0"},
  };
  int fac = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++fac;
    // Clears the documents of the case before and sets the counters back to 0, so a new document
    // gets number 1 and the table holds only what this case wrote.
    Exec(conn(),
         "delete from transacciones_cxc; delete from transacciones_cxc_contable; "
         "update secuencia_documentos_loc set tdo_secuencia = 0;");
    FullInvoice(fac);
    const InvoiceKey key{.tdo = "FT", .fac = fac};
    if (c.breakdown)
      WriteBreakdown(conn(), key, {.cxcCodigo = 3, .anticipo = c.anticipo, .inicial = c.inicial});
    // The earlier document carries the reference FT-4 and amounts of 1. Annulling must keep its
    // number 9, raise both amounts to 500 and leave the counter at 0.
    if (c.earlier)
      Exec(conn(),
           "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, "
           "cxc_referencia, cxc_monto_original, cxc_balance) values ('01', '01', 'RD', 9, 1, 'FT-" +
               std::to_string(fac) + "', 1, 1);");
    ASSERT_TRUE(Annul("FT", fac).done);
    EXPECT_EQ(Q("select count(*) from transacciones_cxc"), c.credit[0] ? "1" : "0");
    EXPECT_EQ(Q("select tdo_secuencia from secuencia_documentos_loc where tdo_codigo = 'RD'"), c.counter);
    // Cases without a credit document have no row to look into and end here.
    if (!c.credit[0]) continue;
    db::Query q(&conn());
    q.SQL.Add("select * from transacciones_cxc");
    q.Open();
    char row[64];
    std::snprintf(row, sizeof row, "%lld|%.2f|%.2f",
                  static_cast<long long>(q.FieldByName("cxc_codigo").AsInteger()),
                  q.FieldByName("cxc_monto_original").AsFloat(), q.FieldByName("cxc_balance").AsFloat());
    EXPECT_EQ(std::string(row), c.credit);
    EXPECT_EQ(q.FieldByName("tdo_codigo").AsString(), "RD");
    EXPECT_EQ(q.FieldByName("cxc_concepto").AsString(), "Anulación de la Factura FT-" + std::to_string(fac));
    EXPECT_EQ(q.FieldByName("cxc_referencia").AsString(), "FT-" + std::to_string(fac));
    EXPECT_EQ(q.FieldByName("clt_codigo").AsString() + q.FieldByName("ven_codigo").AsString() +
                  q.FieldByName("cob_codigo").AsString() + q.FieldByName("cxc_estado").AsString(),
              "CL1V01C01A");
    // The type keeps a journal: cash debited, the type's account credited.
    EXPECT_EQ(Q("select cat_codigo || tdc_estado from transacciones_cxc_contable where tdc_item = 1"),
              "1-1-01A");
    EXPECT_EQ(Q("select cat_codigo || tdc_estado from transacciones_cxc_contable where tdc_item = 2"),
              "2-1-07A");
    // Debit plus credit gives the amount of the row whichever of the two columns holds it.
    EXPECT_DOUBLE_EQ(N("select tdc_debito + tdc_credito from transacciones_cxc_contable where tdc_item = 2"),
                     500);
  }
}

TEST_F(AnnulmentTest, OnlyAnAdministratorAnnulsInvoicesOfEarlierDays) {
  // Today is taken from the database clock and cut to its first ten characters, the date without
  // the time.
  const std::string hoy = Q("select getdate()").substr(0, 10);
  FullInvoice(1, "2020-01-06");
  FullInvoice(2, hoy);
  m().gbUsradm = false;
  const auto refused = Annul("FT", 1);
  EXPECT_EQ(refused.messages,
            std::vector<std::string>{
                "proceso cancelado: solo un administrador puede anular facturas de dias anteriores"});
  EXPECT_EQ(Estado("FT", 1), "P");
  // This count covers the cash lines of both invoices, so it must come before invoice 2 is
  // annulled.
  EXPECT_EQ(Q("select count(*) from cuadre_caja_detalle where ccd_estado = 'R'"), "0");
  EXPECT_TRUE(Annul("FT", 2).done);
  // The same invoice that was refused goes through once the flag is back, so the refusal left it
  // pending and fit to be annulled.
  m().gbUsradm = true;
  EXPECT_TRUE(Annul("FT", 1).done);
  EXPECT_EQ(Estado("FT", 1), "R");
}

// Posting moves the invoice from "P" to "A", and from then on even the administrator set by the
// fixture is refused. The article lines keep status "A" and no cash line is annulled.
TEST_F(AnnulmentTest, APostedInvoiceCannotBeAnnulled) {
  FullInvoice(1);
  ASSERT_TRUE(Post("FT", 1).done);
  const auto out = Annul("FT", 1);
  EXPECT_EQ(out.messages, std::vector<std::string>{"proceso cancelado: la factura ya fue autorizada"});
  EXPECT_EQ(Estado("FT", 1), "A");
  EXPECT_EQ(Q("select count(*) from facturas_detalle where dfa_estado = 'A'"), "2");
  EXPECT_EQ(Q("select count(*) from cuadre_caja_detalle where ccd_estado = 'R'"), "0");
}

}  // namespace
}  // namespace balemo::salestest
