// Authorising and annulling a cash document: the header, its lines and its
// register line take the decision together with an audit row; a document no
// longer pending, or a failure on the way, leaves everything as it was; of
// two sessions deciding one document exactly one does, and a save racing an
// authorisation leaves the document whole either way.
#include "receivables/cash/cashposting.h"

#include <gtest/gtest.h>

#include "cash_fixture.h"
#include "testkit/race.h"

namespace balemo::receivablestest {
namespace {

using receivables::AnnulCashDocument;
using receivables::AuthoriseCashDocument;

core::Outcome Decide(core::TUniMainModule& m, char to, const char* tdo = "DES", int64_t numero = 1) {
  const core::DocKey key{"01", "01", tdo, numero};
  return to == 'A' ? AuthoriseCashDocument(m, key) : AnnulCashDocument(m, key);
}

class CashPostingTest : public CashSaveTest {
 protected:
  // A pending document of `tdo` saved with 1,500 on box C1; its number.
  std::string Saved(const char* tdo = "DES") {
    CashDraft d = Disbursement();
    d.tdo = tdo;
    if (std::string(tdo) == "DGM") {
      d.rnc = "101000001";
      d.ccg = "G1";
    }
    const CashSaveResult r = SaveCashDocument(m(), d);
    EXPECT_TRUE(r.saved) << r.message;
    return r.numero;
  }
  std::string States() {
    return Rows("select dec_estado from desembolsos_caja") + "/" +
           Rows("select distinct dec_estado from desembolsos_caja_dcontable") + "/" +
           Rows("select ccd_estado, coalesce(trs_estado, '-'), trs_monto from cuadre_caja_detalle");
  }
};

// Authorised: everything 'A', the register line keeping its amount. Annulled:
// everything 'R', the register line's amount 0 while it stays an active cash
// movement. Each with its audit row naming the box.
TEST_F(CashPostingTest, ADecisionMovesHeaderLinesAndRegisterLineTogether) {
  struct Case {
    char to;
    const char* states;
    const char* audit;
  } cases[] = {{'A', "A; /A; /A|A|1500; ", "actualizacion|DES|1|CAJA: C1; insertando|DES|1|CAJA: C1; "},
               {'R', "R; /R; /A|R|0; ", "anulacion|DES|1|CAJA: C1; insertando|DES|1|CAJA: C1; "}};
  for (const Case& c : cases) {
    Exec(conn(),
         "delete from desembolsos_caja; delete from desembolsos_caja_dcontable; delete from "
         "cuadre_caja_detalle;"
         "delete from proceso_ejecutado; delete from secuencia_documentos_loc where tdo_codigo = 'DES'");
    ASSERT_EQ(Saved(), "1");
    const core::Outcome o = Decide(m(), c.to);
    EXPECT_TRUE(o.done) << c.to;
    EXPECT_TRUE(o.messages.empty()) << c.to;
    EXPECT_EQ(States(), c.states) << c.to;
    EXPECT_EQ(Audit(), c.audit) << c.to;
    EXPECT_EQ(Q("select dec_monto from desembolsos_caja"), "1500") << c.to;
  }
}

// A type with fiscal receipts keeps no register line: its decisions still go through.
TEST_F(CashPostingTest, AFiscalTypeWithoutRegisterLineIsDecidedAllTheSame) {
  for (char to : {'A', 'R'}) {
    const std::string numero = Saved("DGM");
    const core::Outcome o = Decide(m(), to, "DGM", std::stoll(numero));
    EXPECT_TRUE(o.done) << to;
    EXPECT_EQ(Q("select dec_estado from desembolsos_caja where dec_codigo = " + numero), std::string(1, to));
    EXPECT_EQ(Q("select count(*) from desembolsos_caja_dcontable where dec_codigo = " + numero +
                " and dec_estado = '" + std::string(1, to) + "'"),
              "2");
  }
  EXPECT_EQ(Q("select count(*) from cuadre_caja_detalle"), "0");
}

// A document already decided, or missing, is refused; nothing is written.
TEST_F(CashPostingTest, ADocumentNoLongerPendingIsRefused) {
  ASSERT_EQ(Saved(), "1");
  struct Case {
    const char* name;
    const char* state;
    char to;
    int64_t numero;
  } cases[] = {{"authorised, annulled", "update desembolsos_caja set dec_estado = 'A'", 'R', 1},
               {"authorised, authorised", "update desembolsos_caja set dec_estado = 'A'", 'A', 1},
               {"annulled, authorised", "update desembolsos_caja set dec_estado = 'R'", 'A', 1},
               {"missing", "update desembolsos_caja set dec_estado = 'P'", 'A', 2}};
  for (const Case& c : cases) {
    Exec(conn(), c.state);
    const std::string before = Snapshot();
    const core::Outcome o = Decide(m(), c.to, "DES", c.numero);
    EXPECT_FALSE(o.done) << c.name;
    EXPECT_EQ(o.messages, std::vector<std::string>{"status trs no valido"}) << c.name;
    EXPECT_EQ(Snapshot(), before) << c.name;
  }
}

// A failure after the header was claimed (here the audit row cannot be
// written) undoes the claim and the lines with it.
TEST_F(CashPostingTest, AFailureUndoesTheWholeDecision) {
  ASSERT_EQ(Saved(), "1");
  const std::string before = States();
  Exec(conn(), "drop table proceso_ejecutado");
  for (char to : {'A', 'R'}) {
    const core::Outcome o = Decide(m(), to);
    EXPECT_FALSE(o.done) << to;
    ASSERT_EQ(o.messages.size(), 2u) << to;
    EXPECT_EQ(o.messages[0], "proceso cancelado:") << to;
    EXPECT_FALSE(o.messages[1].empty()) << to;
    EXPECT_EQ(States(), before) << to;
  }
  EXPECT_EQ(before, "P; /P; /A|-|1500; ");
}

// Two sessions deciding one document at once: exactly one decides, the
// other is told it is no longer pending, and the document carries the
// winner's decision throughout.
TEST_F(CashPostingTest, OfTwoSessionsDecidingOneDocumentOneWins) {
  struct Case {
    char first, second;
  } cases[] = {{'A', 'A'}, {'A', 'R'}, {'R', 'R'}};
  int round = 0;
  for (const Case& c : cases) {
    const std::string numero = Saved();
    ASSERT_EQ(numero, std::to_string(++round));
    const char to[2] = {c.first, c.second};
    const auto out = testkit::SessionsAtOnce<core::Outcome>(
        db_, 2, [&](core::TUniMainModule& session, int i) { return Decide(session, to[i], "DES", round); });
    ASSERT_NE(out[0].done, out[1].done) << c.first << c.second;
    const int winner = out[0].done ? 0 : 1;
    EXPECT_EQ(out[1 - winner].messages, std::vector<std::string>{"status trs no valido"});
    const std::string w(1, to[winner]);
    EXPECT_EQ(
        Rows("select dec_estado from desembolsos_caja where dec_codigo = " + numero) + "/" +
            Rows("select distinct dec_estado from desembolsos_caja_dcontable where dec_codigo = " + numero) +
            "/" + Rows("select trs_estado, trs_monto from cuadre_caja_detalle where trs_numero = " + numero),
        w + "; /" + w + "; /" + w + "|" + (w == "R" ? "0" : "1500") + "; ");
    EXPECT_EQ(
        Q("select count(*) from proceso_ejecutado where numero = " + numero + " and proceso <> 'insertando'"),
        "1");
  }
}

// A re-save of the pending document racing its authorisation: either the
// save comes first and is authorised with its new amounts, or it comes after
// and is refused. Either way header, lines and register line agree.
TEST_F(CashPostingTest, AnAuthorisationRacingASaveLeavesTheDocumentWhole) {
  for (int round = 1; round <= 4; ++round) {
    const std::string numero = Saved();
    CashDraft d = Disbursement();
    d.numero = std::stoll(numero);
    d.estado = 'P';
    d.subtotal = 900;
    CashSaveResult saved;
    core::Outcome authorised;
    // One session saves the document again while the other authorises it.
    testkit::SessionsAtOnce<bool>(db_, 2, [&](core::TUniMainModule& session, int i) {
      if (i == 0) {
        session.gs_mon_codigo = "DOP";
        saved = SaveCashDocument(session, d);
      } else {
        authorised = Decide(session, 'A', "DES", std::stoll(numero));
      }
      return true;
    });
    ASSERT_TRUE(authorised.done) << authorised.messages.size();
    if (!saved.saved) {
      EXPECT_EQ(saved.message, "status trs no valido");
    }
    const std::string monto = saved.saved ? "900" : "1500";
    const std::string where = " where dec_codigo = " + numero;
    EXPECT_EQ(Rows("select dec_estado, dec_monto from desembolsos_caja" + where), "A|" + monto + "; ")
        << round;
    EXPECT_EQ(Rows("select dec_estado, sum(dec_debito), sum(dec_credito) from desembolsos_caja_dcontable" +
                   where + " group by dec_estado"),
              "A|" + monto + "|" + monto + "; ")
        << round;
    EXPECT_EQ(Rows("select trs_estado, trs_monto from cuadre_caja_detalle where trs_numero = " + numero),
              "A|" + monto + "; ")
        << round;
  }
}

}  // namespace
}  // namespace balemo::receivablestest
