// Receipts approved by many sessions at once, each from its own form: one
// receipt is posted exactly once, receipts sharing instalments all post
// whatever order their lines name them in, and a receipt refused at its
// 150th line of 200 leaves every balance as it was. Sessions reversing one
// receipt reverse it once; approvals racing annulments of one receipt end
// with one decision; debit notes reversed while receipts post on the same
// instalments never leave one owing less than nothing. A server link lost
// while the session sat idle costs no posting, and one lost in the middle
// of a posting ends it in its failure outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "core/core_fixture.h"
#include "receivables/ledger/notesposting.h"
#include "receivables/ledger/receiptposting.h"
#include "receivables/ledger/reversal.h"
#include "receivables/uautorizacionrecibosdeingresos.h"
#include "testkit/race.h"
#include "testkit/receivableskit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using receivables::Tfautorizacionrecibosdeingresos;
using testkit::UiDriver;
namespace kit = testkit::receivables;
namespace sales = testkit::sales;

class ReceiptSessionsTest : public coretest::CoreTest {
 protected:
  ReceiptSessionsTest() { sales::WriteSalesSetup(conn()); }

  static void Prepare(core::TUniMainModule& s) {
    s.gsFormat = "#,0.00";
    s.gsciasusr = "('01')";
  }
  // Shows receipt `ri` on the form up to the confirmation.
  static void ShowForApproval(UiDriver& d, Tfautorizacionrecibosdeingresos& f, long long ri) {
    d.Type(f.dtpinicio, "01/01/2026");
    d.Type(f.dtpfin, "31/12/2026");
    d.Click(f.UniSpeedButton1);
    auto& q = f.qrytransacciones_cxc;
    int row = 0;
    for (q.First(); !q.Eof() && q.FieldByName("cxc_codigo").AsInteger() != ri; q.Next()) ++row;
    d.ChooseRow(f.gridtransacciones, row);
    d.Choose(f.UniPageControl1, 2);
    d.Click(f.btnaprobar);
  }
  // Each session approves receipts[i] from its own form, all accepting at
  // one moment; the messages each was shown after "Aceptar".
  std::vector<std::vector<std::string>> AtOnce(const std::vector<long long>& receipts) {
    return testkit::AtOnce<std::vector<std::string>>(static_cast<int>(receipts.size()),
                                                     [&](int i, const std::function<void()>& start) {
                                                       auto session = coretest::SignedInModule(db_);
                                                       Prepare(*session);
                                                       core::MainModuleScope scope(*session);
                                                       UiDriver d;
                                                       auto& f = d.Open<Tfautorizacionrecibosdeingresos>();
                                                       ShowForApproval(d, f, receipts[i]);
                                                       const bool shown = f.frameproceso.Visible();
                                                       d.ClearMessages();
                                                       start();
                                                       if (shown) d.Click(f.frameproceso.btnAceptar);
                                                       return d.MessageTexts();
                                                     });
  }
  double N(const std::string& sql) { return std::stod(Q(sql)); }
};

TEST_F(ReceiptSessionsTest, EightSessionsApprovingOneReceiptPostItOnce) {
  sales::WriteInstalment(conn(), {.pag = "01", .original = 100, .balance = 100});
  kit::WriteReceipt(conn(), {.lines = {{.pag = "01", .monto = 40, .descuento = 5}}});
  const auto shown = AtOnce(std::vector<long long>(8, 1));
  int posted = 0;
  for (const auto& messages : shown) {
    ASSERT_FALSE(messages.empty());
    if (messages.front() == "proceso terminado")
      ++posted;
    else
      EXPECT_EQ(messages.front(), "revise estado de la trs");
  }
  EXPECT_EQ(posted, 1);
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT'"), 55);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "1");
  EXPECT_EQ(Q("select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = 'RI'"), "AS");
}

TEST_F(ReceiptSessionsTest, ReceiptsSharingInstalmentsInAnyOrderAllPost) {
  sales::WriteInstalment(conn(), {.fac = 1, .item = 1, .pag = "01", .original = 1000, .balance = 1000});
  sales::WriteInstalment(conn(), {.fac = 1, .item = 2, .pag = "02", .original = 1000, .balance = 1000});
  sales::WriteInstalment(conn(), {.fac = 2, .item = 1, .pag = "01", .original = 1000, .balance = 1000});
  constexpr int kReceipts = 8;
  std::vector<long long> receipts;
  for (int r = 1; r <= kReceipts; ++r) {
    std::vector<kit::ApplicationLine> lines{{.cxc = 1, .pag = "01", .monto = 1.25},
                                            {.cxc = 1, .pag = "02", .monto = 2.5},
                                            {.cxc = 2, .pag = "01", .monto = 10},
                                            {.cxc = 1, .pag = "02", .monto = 0.5, .descuento = 0.25}};
    std::mt19937 rng(r);
    std::shuffle(lines.begin(), lines.end(), rng);
    kit::WriteReceipt(conn(), {.cxc = r, .lines = lines});
    receipts.push_back(r);
  }
  for (const auto& messages : AtOnce(receipts)) EXPECT_EQ(messages.at(0), "proceso terminado");
  const auto balance = [&](const char* where) {
    return N(std::string("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT' and ") + where);
  };
  EXPECT_DOUBLE_EQ(balance("cxc_codigo = 1 and cxc_item = 1"), 1000 - 1.25 * kReceipts);
  EXPECT_DOUBLE_EQ(balance("cxc_codigo = 1 and cxc_item = 2"), 1000 - 3.25 * kReceipts);
  EXPECT_DOUBLE_EQ(balance("cxc_codigo = 2"), 1000 - 10.0 * kReceipts);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), std::to_string(kReceipts));
}

TEST_F(ReceiptSessionsTest, ARefusalAtLine150Of200LeavesEveryBalanceAsItWas) {
  std::vector<kit::ApplicationLine> lines;
  for (int i = 1; i <= 200; ++i) {
    const std::string pag = std::to_string(i);
    sales::WriteInstalment(conn(), {.item = i, .pag = pag, .original = 10, .balance = 10});
    lines.push_back({.pag = pag, .monto = i == 150 ? 11.0 : 10.0});
  }
  kit::WriteReceipt(conn(), {.lines = lines});
  Prepare(m());
  UiDriver d;
  auto& f = d.Open<Tfautorizacionrecibosdeingresos>();
  ShowForApproval(d, f, 1);
  ASSERT_TRUE(f.frameproceso.Visible());
  d.ClearMessages();
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"Balance no valido\nProceso cancelado"});
  EXPECT_EQ(Q("select count(*) from transacciones_cxc where tdo_codigo = 'FT' and cxc_balance = 10 and "
              "cxc_fecha_ultimo_pago is null"),
            "200");
  EXPECT_EQ(Q("select count(*) from transacciones_cxc_detalle where dcc_estado = 'P'"), "200");
  EXPECT_EQ(Q("select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = 'RI'"), "PN");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0");
}

TEST_F(ReceiptSessionsTest, EightSessionsReversingOneReceiptGiveItsBalanceBackOnce) {
  sales::WriteInstalment(conn(), {.pag = "01", .original = 100, .balance = 100});
  kit::WriteReceipt(conn(), {.lines = {{.pag = "01", .monto = 40, .descuento = 5}}});
  const core::DocKey key{"01", "01", "RI", 1};
  ASSERT_TRUE(receivables::PostReceipt(m(), key).done);
  ASSERT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT'"), 55);
  const int done =
      testkit::DoneCount(testkit::SessionsAtOnce<core::Outcome>(db_, 8, [&](core::TUniMainModule& s, int) {
        return receivables::ReverseReceivable(s, key, "duplicado");
      }));
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT'"), 100);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'DesActualizacion'"), "1");
  EXPECT_EQ(Q("select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = 'RI'"), "PN");
}

// Half the sessions approve one receipt while the other half annul it:
// exactly one decision lands, and the ledger is that decision's.
TEST_F(ReceiptSessionsTest, ApprovalsRacingAnnulmentsOfOneReceiptLeaveOneDecision) {
  sales::WriteInstalment(conn(), {.pag = "01", .original = 100, .balance = 100});
  kit::WriteReceipt(conn(), {.lines = {{.pag = "01", .monto = 40, .descuento = 5}}});
  const core::DocKey key{"01", "01", "RI", 1};
  const int done =
      testkit::DoneCount(testkit::SessionsAtOnce<core::Outcome>(db_, 8, [&](core::TUniMainModule& s, int i) {
        return i % 2 ? receivables::AnnulReceipt(s, key) : receivables::PostReceipt(s, key);
      }));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "1");
  const std::string estado =
      Q("select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = 'RI'");
  const double balance = N("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT'");
  const std::string lines = Q("select min(dcc_estado) || max(dcc_estado) from transacciones_cxc_detalle");
  if (estado == "AS") {
    EXPECT_DOUBLE_EQ(balance, 55);
    EXPECT_EQ(lines, "AA");
    EXPECT_EQ(Q("select proceso from proceso_ejecutado"), "autorizacion");
  } else {
    EXPECT_EQ(estado, "RD");
    EXPECT_DOUBLE_EQ(balance, 100);
    EXPECT_EQ(lines, "RR");
    EXPECT_EQ(Q("select proceso from proceso_ejecutado"), "anulacion");
  }
}

// Half the sessions reverse debit notes while the other half post receipts
// that pay what the notes raised, two of each on each instalment: in
// whatever order they land, no instalment ends owing less than nothing, and
// each owes what the documents left posted make it.
TEST_F(ReceiptSessionsTest, NotesReversedWhileReceiptsPostNeverTakeAnInstalmentBelowZero) {
  constexpr long long kInstalments = 2;
  for (long long fac = 1; fac <= kInstalments; ++fac) {
    sales::WriteInstalment(conn(), {.fac = fac, .pag = "01", .original = 100, .balance = 100});
    for (long long n : {2 * fac - 1, 2 * fac}) {
      kit::WriteNote(conn(), {.tdo = "ND", .cxc = n, .lines = {{.cxc = fac, .pag = "01", .monto = 50}}});
      ASSERT_TRUE(receivables::PostNote(m(), {"01", "01", "ND", n}).done);
      kit::WriteReceipt(conn(), {.cxc = n, .lines = {{.cxc = fac, .pag = "01", .monto = 100}}});
    }
  }
  testkit::SessionsAtOnce<core::Outcome>(db_, 4 * kInstalments, [&](core::TUniMainModule& s, int i) {
    const long long n = i / 2 + 1;
    return i % 2 ? receivables::ReverseReceivable(s, {"01", "01", "ND", n}, "duplicada")
                 : receivables::PostReceipt(s, {"01", "01", "RI", n});
  });
  for (long long fac = 1; fac <= kInstalments; ++fac) {
    SCOPED_TRACE(fac);
    const std::string docs = " where cxc_estado = 'A' and cxc_codigo in (" + std::to_string(2 * fac - 1) +
                             ", " + std::to_string(2 * fac) + ")";
    const double balance =
        N("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT' and cxc_codigo = " +
          std::to_string(fac));
    EXPECT_GE(balance, 0);
    EXPECT_DOUBLE_EQ(
        balance, 100 + 50 * N("select count(*) from transacciones_cxc" + docs + " and tdo_codigo = 'ND'") -
                     100 * N("select count(*) from transacciones_cxc" + docs + " and tdo_codigo = 'RI'"));
  }
}

class ServerLinkTest : public ReceiptSessionsTest {
 protected:
  ServerLinkTest() {
    sales::WriteInstalment(conn(), {.pag = "01", .original = 100, .balance = 100});
    kit::WriteReceipt(conn(), {.lines = {{.pag = "01", .monto = 40}}});
    kit::WriteNote(conn(), {.tdo = "ND", .lines = {{.pag = "01", .monto = 10}}});
  }
  // Ends the server side of the session's link, as a restart would, and
  // waits until it is gone.
  void DropSessionLink() {
    const std::string pid = testkit::Scalar(m().dbConnection, "select pg_backend_pid()");
    testkit::Scalar(*db_.OpenConnection(), "select pg_terminate_backend(" + pid + ", 10000)");
  }
  static constexpr core::DocKey kReceipt{"01", "01", "RI", 1}, kNote{"01", "01", "ND", 1};
};

// Each posting right after the server dropped the session's idle link goes
// through on a new one.
TEST_F(ServerLinkTest, APostingAfterTheIdleLinkWasDroppedGoesThrough) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "an embedded database has no server link";
  const std::function<core::Outcome()> postings[] = {
      [&] { return receivables::PostReceipt(m(), kReceipt); },
      [&] { return receivables::PostNote(m(), kNote); },
      [&] { return receivables::ReverseReceivable(m(), kReceipt, "duplicado"); },
  };
  for (const auto& post : postings) {
    DropSessionLink();
    const core::Outcome o = post();
    EXPECT_TRUE(o.done) << o.messages.at(0);
  }
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT'"), 110);
}

// The approval waits on its confirmation while the server restarts and ends
// every link, the session's own waiting in the pool among them: the first
// "Aceptar" posts, once.
TEST_F(ServerLinkTest, AnApprovalConfirmedAfterARestartPostsOnTheFirstAceptar) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "an embedded database has no server link";
  // The session's links go to the server itself, whose sessions are ended.
  testkit::ReachPastPooler(db_);
  m().dbConnection.Disconnect();
  db_.Configure(m().dbConnection);
  m().dbConnection.Connect();
  Prepare(m());
  UiDriver d;
  auto& f = d.Open<Tfautorizacionrecibosdeingresos>();
  ShowForApproval(d, f, 1);
  ASSERT_TRUE(f.frameproceso.Visible());
  // Another session's event ran meanwhile; both wait between events.
  auto other = coretest::SignedInModule(db_);
  EXPECT_EQ("1", testkit::Scalar(other->dbConnection,
                                 "select count(*) from transacciones_cxc where tdo_codigo = 'RI'"));
  other->EventEnded();
  m().EventEnded();
  testkit::Scalar(
      *db_.OpenConnection(),
      "select count(pg_terminate_backend(pid, 10000)) from pg_stat_activity where datname = "
      "current_database() and backend_type = 'client backend' and pid not in (pg_backend_pid(), " +
          Q("select pg_backend_pid()") + ")");
  d.ClearMessages();
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts().at(0), "proceso terminado");
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT'"), 60);
}

// The link dies in the middle of a posting and the server cannot be reached
// again at once: the posting still answers its failure, with nothing
// written, and posts once the server is back.
TEST_F(ServerLinkTest, APostingWhoseLinkDiesMidwayAnswersItsFailure) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "an embedded database has no server link";
  coretest::Exec(conn(),
                 "create function corta_enlace() returns trigger language plpgsql as $$ begin "
                 "perform pg_terminate_backend(pg_backend_pid()); return new; end $$;"
                 "create trigger corta_enlace before update on transacciones_cxc_detalle for each row "
                 "execute function corta_enlace();");
  db::Connection& link = m().dbConnection;
  const std::string server = link.Server;
  link.Server = "/nonexistent/balemo";  // the link open now keeps working until it dies
  const core::Outcome o = receivables::PostReceipt(m(), kReceipt);
  link.Server = server;
  coretest::Exec(conn(),
                 "drop trigger corta_enlace on transacciones_cxc_detalle; drop function corta_enlace()");
  EXPECT_FALSE(o.done);
  EXPECT_EQ(o.messages, (std::vector<std::string>{
                            "Proceso cancelado",
                            "Se perdió la conexión con el servidor de la base de datos; intente de nuevo"}));
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT'"), 100);
  EXPECT_EQ(Q("select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = 'RI'"), "PN");
  EXPECT_TRUE(receivables::PostReceipt(m(), kReceipt).done);
  EXPECT_DOUBLE_EQ(N("select cxc_balance from transacciones_cxc where tdo_codigo = 'FT'"), 60);
}

}  // namespace
}  // namespace balemo::receivablestest
