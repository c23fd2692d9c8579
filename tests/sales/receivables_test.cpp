// The receivables a posted invoice leaves: the instalment schedule and its
// due dates, the initial-payment documents, the customer's balance, the cash
// receipt, and the advances a cash or credit invoice consumes.
#include "sales/invoiceposting.h"
#include "sales/sales_fixture.h"

namespace balemo::salestest {
namespace {

// Posts invoices of several types and compares the receivables rows they leave, as text, with
// whole expected schedules. Schedule turns the rows of one document type and number into strings,
// so the same helper reads instalments, receipts and credit notes; Balance reads what the customer
// owes in total. The amounts of an FT invoice come from the breakdown written beside it, so that
// must be in place before the posting. The tests with case tables reuse one database and restore
// or renumber what the cases share.
class ReceivablesTest : public SalesTest {
 protected:
  // "item|pag_codigo|due date|original|balance" of the invoice's rows, in item order.
  std::vector<std::string> Schedule(const std::string& tdo, int fac) {
    // Each string ends with a sixth field, the payment day from cxc_dia_pago, so
    // "1||2026-04-01|300.00|300.00|1" has an empty label and day 1. The search goes by type and
    // number without company or location, so it would mix rows if a test here used two companies.
    db::Query q(&conn());
    q.SQL.Add("select cxc_item, pag_codigo, cxc_fecha_vence, cxc_monto_original, cxc_balance, cxc_dia_pago");
    q.SQL.Add(" from transacciones_cxc where tdo_codigo = :tdo and cxc_codigo = :fac order by cxc_item");
    q.ParamByName("tdo").SetAsString(tdo);
    q.ParamByName("fac").SetAsInteger(fac);
    q.Open();
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(std::to_string(q.Fields(0).AsInteger()) + "|" + q.Fields(1).AsString() + "|" +
                    q.Fields(2).AsDateTime().ToIsoDate() + "|" + Amount(q.Fields(3).AsFloat()) + "|" +
                    Amount(q.Fields(4).AsFloat()) + "|" + std::to_string(q.Fields(5).AsInteger()));
    return out;
  }
  // Two decimals make amounts comparable as text. The rounding would hide a row stored as
  // 3736.666, which also prints as 3736.67; it is the last instalment, expected as 3736.66, that
  // shows the cents were really divided.
  static std::string Amount(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
  }
  // The customer's code is the only condition, which is enough while the tests here stay in one
  // company.
  double Balance() { return N("select clt_balance from clientes where clt_codigo = 'CL1'"); }
};

// Day 31 falls back to 28 in February and returns to 31 in March, so each date follows the wanted
// day, not the previous date. For 11210 in three, two instalments of 3736.67 make 7473.34 and the
// last takes the remaining 3736.66. Under condition C1 the second instalment comes one day after
// the first, on the 16th, whatever diaPago says.
TEST_F(ReceivablesTest, InstalmentSchedulesOfCreditInvoices) {
  struct Case {
    const char* name;
    std::string tdo, cpa;
    bool breakdown;
    Breakdown b;
    // The item numbers are part of the expectation. INI is item 1, CIN 2 and INP 3, and when INP
    // exists the instalments start at 4 even if the items before it are absent.
    std::vector<std::string> rows;
    // With initial, completion and unpaid initial the balance still grows by 200, the financed
    // part; the 20 and 30 open on CIN and INP are not in it.
    double balance;  // the customer's balance grows by the credit amount
  } cases[] = {
      {"a plain credit type: one instalment of the whole amount",
       "FS",
       "C30",
       false,
       {},
       {"1||2026-04-01|300.00|300.00|1"},
       300},
      {"day 31 from 31 January",
       "FT",
       "C30",
       true,
       {.restante = 300,
        .cuotas = 3,
        .montoCuotas = 100,
        .vencePrimeraCuota = "2026-01-31",
        .diaPago = 31,
        .capital = 90,
        .interes = 10},
       {"1|01|2026-01-31|100.00|100.00|31", "2|02|2026-02-28|100.00|100.00|28",
        "3|03|2026-03-31|100.00|100.00|31"},
       300},
      {"instalments in cents add up to the credit, the cents left over on the last",
       "FT",
       "C30",
       true,
       {.restante = 11210,
        .cuotas = 3,
        .montoCuotas = 11210.0 / 3,
        .vencePrimeraCuota = "2026-04-02",
        .diaPago = 2},
       {"1|01|2026-04-02|3736.67|3736.67|2", "2|02|2026-05-02|3736.67|3736.67|2",
        "3|03|2026-06-02|3736.66|3736.66|2"},
       11210},
      {"day 15 with a condition of one day",
       "FT",
       "C1",
       true,
       {.restante = 200, .cuotas = 2, .montoCuotas = 100, .vencePrimeraCuota = "2026-05-15", .diaPago = 15},
       {"1|01|2026-05-15|100.00|100.00|15", "2|02|2026-05-16|100.00|100.00|16"},
       200},
      {"initial, completion and unpaid initial",
       "FT",
       "C30",
       true,
       {.cxcCodigo = 7,
        .inicial = 50,
        .inicialNoPagado = 30,
        .venceInicialNoPagado = "2026-03-20",
        .completivo = 20,
        .venceCompletivo = "2026-03-10",
        .restante = 200,
        .cuotas = 2,
        .montoCuotas = 100,
        .vencePrimeraCuota = "2026-04-02",
        .diaPago = 2},
       {"1|INI|2026-03-02|50.00|0.00|2", "2|CIN|2026-03-10|20.00|20.00|10", "3|INP|2026-03-20|30.00|30.00|20",
        "4|01|2026-04-02|100.00|100.00|2", "5|02|2026-05-02|100.00|100.00|2"},
       200},
      {"unpaid initial without completion",
       "FT",
       "C30",
       true,
       {.inicialNoPagado = 30,
        .venceInicialNoPagado = "2026-03-20",
        .restante = 100,
        .cuotas = 1,
        .montoCuotas = 100,
        .vencePrimeraCuota = "2026-04-02",
        .diaPago = 2},
       {"3|INP|2026-03-20|30.00|30.00|20", "4|01|2026-04-02|100.00|100.00|2"},
       100},
  };
  int fac = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The number is the position of the case in the table, and the query after the loop reads
    // number 2, the case with capital and interest, so that case has to stay second.
    ++fac;
    // A starting balance other than zero shows that the posting adds to it: the plain case must
    // end at 550, not 300.
    Exec(conn(), "update clientes set clt_balance = 250;");
    Invoice f = Simple(c.tdo, fac, {"A", "B", "S"});
    f.cpa = c.cpa;
    WriteInvoice(conn(), f);
    // The breakdown's amounts need not match the lines: the same three articles serve for 300 and
    // for 11210, and the schedule follows the breakdown. The FS case has none and takes the
    // invoice's whole amount.
    if (c.breakdown) WriteBreakdown(conn(), f.key, c.b);
    const auto out = Post(c.tdo, fac);
    ASSERT_TRUE(out.done) << out.messages.front();
    EXPECT_EQ(Schedule(c.tdo, fac), c.rows);
    EXPECT_DOUBLE_EQ(Balance(), 250 + c.balance);
  }
  // Every instalment carries the collector, currency, capital and interest.
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where cxc_codigo = 2 and cob_codigo = 'C01' "
              "and mon_codigo = 'DOP' and cxc_estado = 'A' and cxc_capital = 90 and cxc_interes = 10"),
            "3");
}

// The item number, not the instalment number, sets the width of the label. INI takes item 1, so
// instalment 99 is item 100 and is labelled 099, while instalment 98 at item 99 keeps two digits.
TEST_F(ReceivablesTest, InstalmentLabelsWidenWhenTheItemReachesAHundred) {
  Invoice f = Simple("FT", 1, {"A"});
  WriteInvoice(conn(), f);
  WriteBreakdown(conn(), f.key,
                 {.cxcCodigo = 3,
                  .inicial = 10,
                  .restante = 100,
                  .cuotas = 100,
                  .montoCuotas = 1,
                  .vencePrimeraCuota = "2026-04-02",
                  .diaPago = 2});
  ASSERT_TRUE(Post("FT", 1).done);
  const auto rows = Schedule("FT", 1);
  ASSERT_EQ(rows.size(), 101u);
  EXPECT_EQ(rows[1].substr(0, 5), "2|01|");
  // The trailing 2 is the first digit of the year, which proves that the label ends after 98.
  EXPECT_EQ(rows[98].substr(0, 7), "99|98|2");
  EXPECT_EQ(rows[99].substr(0, 8), "100|099|");
  EXPECT_EQ(rows[100].substr(0, 8), "101|100|");
}

// The initial row is 500, the 200 of advances plus 300 paid, and is settled at once. The 300
// becomes receipt RI, numbered 9 from the breakdown, and the 200 becomes one credit note.
TEST_F(ReceivablesTest, InitialPaymentAndAdvancesOfACreditInvoice) {
  Invoice f = Simple("FT", 4, {"A"});
  WriteInvoice(conn(), f);
  WriteBreakdown(conn(), f.key,
                 {.cxcCodigo = 9,
                  .anticipo = 200,
                  .inicial = 300,
                  .restante = 500,
                  .cuotas = 1,
                  .montoCuotas = 500,
                  .vencePrimeraCuota = "2026-04-02",
                  .diaPago = 2});
  // The two pending assignments, 150 and 50, add up to the 200 of the breakdown. The first takes
  // part of its advance, the second all of it, and the third is already applied and must not be
  // counted.
  WriteAdvance(conn(), f.key, {.cxc = 1, .saldo = 400, .monto = 150});
  WriteAdvance(conn(), f.key, {.cxc = 2, .saldo = 50, .monto = 50});
  WriteAdvance(conn(), f.key, {.cxc = 3, .saldo = 80, .monto = 80, .estado = "A"});  // spent before
  ASSERT_TRUE(Post("FT", 4).done);
  EXPECT_EQ(Schedule("FT", 4),
            (std::vector<std::string>{"1|INI|2026-03-02|500.00|0.00|2", "2|01|2026-04-02|500.00|500.00|2"}));
  // The receipt of the initial payment, applied to INI.
  EXPECT_EQ(Schedule("RI", 9), (std::vector<std::string>{"1|INI|2026-03-02|300.00|0.00|0"}));
  EXPECT_EQ(Q("select tdo_codigo_referencia || cxc_codigo_referencia || pag_codigo_referencia from "
              "transacciones_cxc_detalle where tdo_codigo = 'RI'"),
            "FT4INI");
  // A credit note of the advances to the invoice, its journal pending.
  EXPECT_EQ(Schedule("NC", 1), (std::vector<std::string>{"1|INI|2026-03-02|200.00|0.00|0"}));
  EXPECT_EQ(Q("select cat_codigo || tdc_estado from transacciones_cxc_contable where tdo_codigo = 'NC' "
              "order by tdc_item"),
            "2-1-05P");
  EXPECT_DOUBLE_EQ(N("select tdc_credito from transacciones_cxc_contable where tdo_codigo = 'NC' and "
                     "tdc_item = 2 and cat_codigo = '1-1-02'"),
                   200);
  // A debit note to the pending advances, each consumed once and spent.
  EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle where tdo_codigo = 'ND' and cxc_codigo = 1"),
            "2");
  // The balance falls by the amount assigned, 400 less 150, not to zero.
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'AN' and cxc_codigo = 1"),
                   250);
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'AN' and cxc_codigo = 2"),
                   0);
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'AN' and cxc_codigo = 3"),
                   80);
  // Two assignments were applied by this posting and the third was so before.
  EXPECT_EQ(Q("select count(*) from anticipo_aplicado where ana_estado = 'A'"), "3");
  // The customer owes just the instalment of 500; what the advances and the receipt covered adds
  // nothing.
  EXPECT_DOUBLE_EQ(Balance(), 500);
}

// The receipt is 300 less both assignments, 40 and 30, so 230: the advance applied earlier lowers
// the cash too. The debit note takes the 40 alone, since the other is no longer pending.
TEST_F(ReceivablesTest, CashInvoicesGetTheirReceiptAndApplyPendingAdvances) {
  struct Case {
    const char* name;
    std::string desglozar;
    const char* receipt;  // the receipt's row, "" without one
  } cases[] = {{"with the cash receipt", "S", "1||2026-03-02|230.00|0.00|0"}, {"without it", "N", ""}};
  int fac = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++fac;
    // This parameter decides whether the receipt is written; the debit note for the advance comes
    // either way.
    Exec(conn(), "update parametros_fac set par_desglozar_unm = '" + c.desglozar + "';");
    Invoice f = Simple("FC", fac, {"A", "B", "C"});
    WriteInvoice(conn(), f);
    // Ten times the case number, and one more for the second advance, keeps the advances of the
    // two cases apart: 10 and 11, then 20 and 21.
    WriteAdvance(conn(), f.key, {.cxc = fac * 10, .saldo = 100, .monto = 40});
    WriteAdvance(conn(), f.key, {.cxc = fac * 10 + 1, .saldo = 100, .monto = 30, .estado = "A"});
    const auto out = Post("FC", fac);
    ASSERT_TRUE(out.done) << out.messages.front();
    const auto receipt = Schedule("RI", fac);
    EXPECT_EQ(receipt.empty() ? "" : receipt.front(), c.receipt);
    // One debit note for the pending advance only, with its journal.
    const std::string nd = std::to_string(fac);
    // Each posting takes one debit note number from a counter that starts at 0, so the note's
    // number happens to equal the invoice's. A case that posts without a pending advance would
    // break that match.
    EXPECT_EQ(Q("select cxc_concepto from transacciones_cxc where tdo_codigo = 'ND' and cxc_codigo = " + nd),
              "Aplicado en la Factura: FC-" + std::to_string(fac));
    EXPECT_EQ(Q("select tdo_codigo_referencia || cxc_codigo_referencia from transacciones_cxc_detalle "
                "where tdo_codigo = 'ND' and cxc_codigo = " +
                nd),
              "AN" + std::to_string(fac * 10));
    EXPECT_EQ(
        Q("select count(*) from transacciones_cxc_contable where tdo_codigo = 'ND' and tdc_estado = 'A' "
          "and cxc_codigo = " +
          nd),
        "2");
    // The pending advance goes from 100 to 60, and the one applied before keeps its 100, checked
    // next.
    EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'AN' and cxc_codigo = " +
                       std::to_string(fac * 10)),
                     60);
    EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'AN' and cxc_codigo = " +
                       std::to_string(fac * 10 + 1)),
                     100);
  }
  // The receipt applies the whole net amount; what advances were assigned is not cash.
  EXPECT_DOUBLE_EQ(N("select dcc_monto from transacciones_cxc_detalle where tdo_codigo = 'RI'"), 300);
  EXPECT_EQ(Q("select cxc_concepto || '|' || cxc_referencia from transacciones_cxc where tdo_codigo = 'RI'"),
            "Factura Contado: FC-1|FC-1");
  // A cash invoice leaves the customer owing nothing, with or without a receipt.
  EXPECT_DOUBLE_EQ(Balance(), 0);
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where tdo_codigo = 'ND'"), "2");
}

TEST_F(ReceivablesTest, CreditAmountFromPaymentFormsWhenTheTypeShowsThem) {
  Invoice f = Simple("FP", 1, {"A"});
  // A net amount unlike any other figure here, so it cannot pass for the expected credit.
  f.neto = 1000;
  WriteInvoice(conn(), f);
  // The instalment comes to 350, the two EF forms added, 300 and 50. The CR form of 700 stays out
  // of it, and the sum of the forms is not held against the net amount.
  WritePaymentForms(conn(), f.key, {{"EF", 300}, {"CR", 700}, {"EF", 50}});
  Invoice g = Simple("FP", 2, {"B"});
  WriteInvoice(conn(), g);
  // With a CR form alone the amount owed is zero, which sends this credit-type invoice down the
  // path of a cash one.
  WritePaymentForms(conn(), g.key, {{"CR", 100}});
  WriteAdvance(conn(), g.key, {.cxc = 5, .saldo = 10, .monto = 10});
  ASSERT_TRUE(Post("FP", 1).done);
  ASSERT_TRUE(Post("FP", 2).done);
  EXPECT_EQ(Schedule("FP", 1), (std::vector<std::string>{"1||2026-04-01|350.00|350.00|1"}));
  // Nothing owed: no instalment, and its advance is applied as a cash invoice's.
  EXPECT_TRUE(Schedule("FP", 2).empty());
  EXPECT_EQ(Q("select ana_estado from anticipo_aplicado"), "A");
  // The whole balance comes from the first invoice.
  EXPECT_DOUBLE_EQ(Balance(), 350);
}

// The initial-payment case leaves out cxcCodigo, the receipt's number, and that is what refuses
// it. A missing debit note type and a missing counter give the same message. An account that is
// null and one that is a blank are both taken as no account.
TEST_F(ReceivablesTest, MissingDocumentsRefuseThePosting) {
  struct Case {
    const char* name;
    std::string tdo;
    // Read for FT cases alone; the FC cases leave it empty and no breakdown is written for them.
    Breakdown b;
    bool advance;
    std::string setup;
    const char* message;
  } cases[] = {
      {"advance covered without an assignment",
       "FT",
       {.anticipo = 100, .restante = 100, .cuotas = 1, .montoCuotas = 100, .vencePrimeraCuota = "2026-04-02"},
       false,
       "",
       "proceso cancelado: anticipo no encontrado"},
      {"initial payment without its receipt",
       "FT",
       {.inicial = 100, .restante = 100, .cuotas = 1, .montoCuotas = 100, .vencePrimeraCuota = "2026-04-02"},
       false,
       "",
       "proceso cancelado: falta tdo inicial"},
      {"no credit note type",
       "FT",
       {.anticipo = 100, .restante = 100, .cuotas = 1, .montoCuotas = 100, .vencePrimeraCuota = "2026-04-02"},
       true,
       "update parametros_cxc set tdo_nc = null;",
       "proceso cancelado: falta tdo credito"},
      {"no debit note counter",
       "FC",
       {},
       true,
       "delete from secuencia_documentos_loc where tdo_codigo = 'ND';",
       "proceso cancelado: falta tdo debito"},
      {"no debit note type",
       "FC",
       {},
       true,
       "update parametros_cxc set tdo_nd = '';",
       "proceso cancelado: falta tdo debito"},
      {"advance type without account",
       "FC",
       {},
       true,
       "update tipos_documentos set cat_codigo = null "
       "where tdo_codigo = 'AN';",
       "proceso cancelado: Esta factura no puede ser actualizada debido a que el documento 'AN' no tiene "
       "ninguna "
       "codificacion contable. Por favor indique a este su cuenta contable y trate nuevamente."},
      {"invoice type without account",
       "FC",
       {},
       true,
       "update tipos_documentos set cat_codigo = ' ' "
       "where tdo_codigo = 'FC';",
       "proceso cancelado: Esta factura no puede ser actualizada debido a que el documento 'FC' no tiene "
       "ninguna "
       "codificacion contable. Por favor indique a este su cuenta contable y trate nuevamente."},
  };
  int fac = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++fac;
    Invoice f = Simple(c.tdo, fac, {"A"});
    WriteInvoice(conn(), f);
    if (c.tdo == "FT") WriteBreakdown(conn(), f.key, c.b);
    // Balance and assignment are both 100, so a later check can look for any receivable whose
    // balance is not 100.
    if (c.advance) WriteAdvance(conn(), f.key, {.cxc = fac, .saldo = 100, .monto = 100});
    // Runs after the invoice and its advance exist, so what is taken away is missing for the
    // posting alone.
    if (!c.setup.empty()) Exec(conn(), c.setup);
    const auto out = Post(c.tdo, fac);
    EXPECT_EQ(out.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(Estado(c.tdo, fac), "P");
    EXPECT_DOUBLE_EQ(Stock("A"), 100);
    EXPECT_EQ(Q("select count(*) from transacciones_cxc where tdo_codigo <> 'AN'"), "0");
    EXPECT_EQ(Q("select count(*) from anticipo_aplicado where ana_estado <> 'P'"), "0");
    // At this point the advances are the only receivables, one for each case that asked for it,
    // and none may have lost its balance.
    EXPECT_EQ(Q("select count(*) from transacciones_cxc where cxc_balance <> 100"), "0");
    // A refusal that comes after a number was taken must give it back, so the counters still add
    // up to zero.
    EXPECT_EQ(Q("select sum(tdo_secuencia) from secuencia_documentos_loc"), "0");
    // Puts back everything a setup may have changed, whichever case ran. The ND counter is deleted
    // before it is inserted, so the same script works whether or not the case had removed it and
    // cannot leave two.
    Exec(conn(), R"sql(
update parametros_cxc set tdo_nc = 'NC', tdo_nd = 'ND';
update tipos_documentos set cat_codigo = '2-1-06' where tdo_codigo = 'AN';
update tipos_documentos set cat_codigo = '4-1-01' where tdo_codigo = 'FC';
delete from secuencia_documentos_loc where tdo_codigo = 'ND';
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia) values ('01', '01', 'ND', 0);
)sql");
  }
}

}  // namespace
}  // namespace balemo::salestest
