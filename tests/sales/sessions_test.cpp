// Several sessions deciding invoices at the same moment: one invoice is
// posted or annulled exactly once, and invoices sharing articles all post
// with their stock adding up.

#include "sales/invoiceposting.h"
#include "sales/sales_fixture.h"
#include "testkit/race.h"

namespace balemo::salestest {
namespace {

enum class Act { Post, Annul };
// One session's call: post or annul invoice fac of type tdo.
struct Call {
  int fac;
  Act act;
  const char* tdo = "FT";
};

class SessionsTest : public SalesTest {
 protected:
  SessionsTest() { m().gbUsradm = true; }
  // Each call runs in its own session, all released at the same moment.
  std::vector<core::Outcome> AtOnce(const std::vector<Call>& calls) {
    return testkit::SessionsAtOnce<core::Outcome>(
        db_, static_cast<int>(calls.size()), [&](core::TUniMainModule& session, int i) {
          session.gbUsradm = true;
          const core::DocKey key{"01", "01", calls[i].tdo, calls[i].fac};
          return calls[i].act == Act::Post ? sales::PostInvoice(session, key)
                                           : sales::AnnulInvoice(session, key);
        });
  }
  // A credit invoice of 1 A and 1 K with initial 300, advances 200 (two
  // assignments) and three instalments.
  void CreditInvoice(int fac) {
    Invoice f = Simple("FT", fac, {"A", "K"});
    WriteInvoice(conn(), f);
    WriteBreakdown(conn(), f.key,
                   {.cxcCodigo = 100 + fac,
                    .anticipo = 200,
                    .inicial = 300,
                    .restante = 900,
                    .cuotas = 3,
                    .montoCuotas = 300,
                    .vencePrimeraCuota = "2026-04-02",
                    .diaPago = 2});
    WriteAdvance(conn(), f.key, {.cxc = fac * 10, .saldo = 500, .monto = 150});
    WriteAdvance(conn(), f.key, {.cxc = fac * 10 + 1, .saldo = 500, .monto = 50});
  }
  double Balance() { return N("select clt_balance from clientes where clt_codigo = 'CL1'"); }
  double AdvanceBalances() {
    return N("select sum(cxc_balance) from transacciones_cxc where tdo_codigo = 'AN'");
  }
};

TEST_F(SessionsTest, OfEightSessionsPostingOneInvoiceOnlyOnePostsIt) {
  CreditInvoice(1);
  const auto outcomes = AtOnce(std::vector(8, Call{1, Act::Post}));
  int done = 0;
  for (const auto& o : outcomes) {
    if (o.done) {
      ++done;
      EXPECT_EQ(o.messages, std::vector<std::string>{"proceso terminado"});
    } else {
      EXPECT_EQ(o.messages, std::vector<std::string>{"proceso cancelado: la factura ya fue autorizada"});
    }
  }
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(Stock("A"), 97);
  EXPECT_DOUBLE_EQ(Stock("B"), 99);
  EXPECT_DOUBLE_EQ(Stock("C"), 97);
  EXPECT_DOUBLE_EQ(Balance(), 900);
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where tdo_codigo = 'FT'"), "4");
  EXPECT_DOUBLE_EQ(AdvanceBalances(), 800);
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where tdo_codigo in ('NC', 'ND')"), "2");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "1");
}

TEST_F(SessionsTest, PostingRacingAnnulmentDecidesEachInvoiceOnce) {
  for (int fac = 1; fac <= 4; ++fac) CreditInvoice(fac);
  std::vector<Call> calls;
  for (int fac = 1; fac <= 4; ++fac)
    for (Act a : {Act::Post, Act::Annul, Act::Post, Act::Annul}) calls.push_back({fac, a});
  const auto outcomes = AtOnce(calls);
  int posted = 0, annulled = 0;
  for (size_t i = 0; i < calls.size(); ++i)
    if (outcomes[i].done) (calls[i].act == Act::Post ? posted : annulled)++;
  EXPECT_EQ(posted + annulled, 4);
  EXPECT_EQ(N("select count(*) from facturas where fac_estado = 'A'"), posted);
  EXPECT_EQ(N("select count(*) from facturas where fac_estado = 'R'"), annulled);
  // Posted invoices moved stock, balance and advances once; annulled ones
  // left a credit of 500 each and moved nothing.
  EXPECT_DOUBLE_EQ(Stock("A"), 100 - 3 * posted);
  EXPECT_DOUBLE_EQ(Balance(), 900 * posted);
  EXPECT_DOUBLE_EQ(AdvanceBalances(), 8 * 500 - 200 * posted);
  EXPECT_EQ(N("select count(*) from transacciones_cxc where tdo_codigo = 'FT'"), 4 * posted);
  EXPECT_EQ(N("select count(*) from transacciones_cxc where tdo_codigo = 'RD' and cxc_balance = 500"),
            annulled);
}

TEST_F(SessionsTest, EightSessionsPostingInvoicesOverTheSameArticlesAllPost) {
  for (int fac = 1; fac <= 8; ++fac) {
    Invoice f = Simple("FT", fac, {});
    for (int i = 0; i < 5; ++i)
      f.lines.push_back({.art = i % 2 ? "K" : (i % 3 ? "B" : "A"), .cantidad = 1.0 + fac % 2, .precio = 10});
    WriteInvoice(conn(), f);
  }
  std::vector<Call> calls;
  for (int fac = 8; fac >= 1; --fac) calls.push_back({fac, Act::Post});
  for (const auto& o : AtOnce(calls)) EXPECT_TRUE(o.done) << o.messages.front();
  // Per invoice: A once on its own and twice in each of two kits, B twice
  // and once per kit, C three times per kit.
  double q = 0;
  for (int fac = 1; fac <= 8; ++fac) q += 1.0 + fac % 2;
  EXPECT_DOUBLE_EQ(Stock("A"), 100 - q * (1 + 4));
  EXPECT_DOUBLE_EQ(Stock("B"), 100 - q * (2 + 2));
  EXPECT_DOUBLE_EQ(Stock("C"), 100 - q * 6);
  EXPECT_EQ(Q("select count(*) from transacciones_inv where tri_estado = 'A'"), "8");
}

TEST_F(SessionsTest, SessionsPostingAtOnceNumberTheirDocumentsWithoutGapsOrRepeats) {
  // Credit invoices 1-4 give a credit note and a debit note each, cash
  // invoices 5-8 a receipt and a debit note: both kinds number debit notes
  // from the same counter. Invoice 8 asks for more A than there is and is
  // refused after all its documents were prepared.
  Exec(conn(), "update parametros_fac set par_controlar_existencia_pos = 'S';");
  for (int fac = 1; fac <= 4; ++fac) CreditInvoice(fac);
  for (int fac = 5; fac <= 8; ++fac) {
    Invoice f = Simple("FC", fac, {"A", "B"});
    if (fac == 8) f.lines.push_back({.art = "A", .cantidad = 1000, .precio = 1});
    WriteInvoice(conn(), f);
    WriteAdvance(conn(), f.key, {.cxc = fac * 10, .saldo = 100, .monto = 40});
  }
  std::vector<Call> calls;
  for (int fac = 1; fac <= 8; ++fac) calls.push_back({fac, Act::Post, fac <= 4 ? "FT" : "FC"});
  const auto out = AtOnce(calls);
  for (int fac = 1; fac <= 7; ++fac)
    EXPECT_TRUE(out[fac - 1].done) << fac << ": " << out[fac - 1].messages.front();
  EXPECT_EQ(out[7].messages, std::vector<std::string>{"proceso cancelado: cantidad > que existencia: A"});

  // Per type: how many documents, how many distinct numbers, the lowest and
  // the highest, and the counter as stored. The credit invoices' initial
  // payments came with receipts numbered by the point of sale (101-104).
  const auto numbers = [&](const std::string& tdo) {
    return Q(
        "select count(*) || '|' || count(distinct cxc_codigo) || '|' || min(cxc_codigo) || '|' || "
        "max(cxc_codigo) || '|' || (select tdo_secuencia from secuencia_documentos_loc where tdo_codigo = '" +
        tdo + "') from transacciones_cxc where tdo_codigo = '" + tdo + "' and cxc_codigo < 100");
  };
  EXPECT_EQ(numbers("NC"), "4|4|1|4|4");
  EXPECT_EQ(numbers("ND"), "7|7|1|7|7");
  EXPECT_EQ(numbers("RI"), "3|3|1|3|3");
  // Each note and receipt belongs to an invoice of its own.
  EXPECT_EQ(Q("select count(distinct cxc_concepto) from transacciones_cxc where tdo_codigo = 'ND'"), "7");
  EXPECT_EQ(Q("select count(distinct cxc_referencia) from transacciones_cxc where tdo_codigo = 'RI' "
              "and cxc_codigo < 100"),
            "3");
  EXPECT_EQ(Q("select count(distinct cxc_codigo_referencia) from transacciones_cxc_detalle "
              "where tdo_codigo = 'NC' and tdo_codigo_referencia = 'FT'"),
            "4");
}

}  // namespace
}  // namespace balemo::salestest
