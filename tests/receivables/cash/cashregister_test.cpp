// The cash register lines of a cash document: written once per document at
// item 1 and rewritten by its next save, annulled as a cash movement across
// boxes and items, and marked with the document's own decision, which leaves
// the line in place.
#include "core/cashregister.h"

#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "platform/db/transaction.h"
#include "platform/util/format.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;

class CashRegisterTest : public coretest::CoreTest {
 protected:
  static core::CashLine Line(long long numero, const char* caj, double monto) {
    return {.doc = {"01", "01", "DC", numero},
            .caj = caj,
            .usr = "DEMO",
            .fecha = db::Value(DateTime::FromYMD(2026, 3, 2)),
            .hora = "10:15:00",
            .monto = monto,
            .mon = "DOP",
            .fpa = "EF",
            .turno = "2",
            .beneficiario = "Ferretería Ochoa"};
  }
  // Box, item, amount and both statuses of every line of the company.
  std::string Lines() {
    db::Query q(&conn());
    q.SQL.SetText(
        "select tdo_codigo, trs_numero, caj_codigo, ccd_item, trs_monto, ccd_estado, trs_estado from "
        "cuadre_caja_detalle order by tdo_codigo, trs_numero, caj_codigo, ccd_item");
    q.Open();
    std::string out;
    for (q.First(); !q.Eof(); q.Next())
      out += q.Fields(0).AsString() + "/" + q.Fields(1).AsString() + "/" + q.Fields(2).AsString() + "/" +
             q.Fields(3).AsString() + " " + util::FormatFloat("0.00", q.Fields(4).AsFloat()) + " " +
             q.Fields(5).AsString() + (q.Fields(6).IsNull() ? "-" : q.Fields(6).AsString()) + "; ";
    return out;
  }
};

TEST_F(CashRegisterTest, ADocumentKeepsOneLineThatItsNextSaveRewrites) {
  core::WriteCashLine(conn(), Line(1, "01", 150));
  EXPECT_EQ(Lines(), "DC/1/01/1 150.00 A-; ");
  EXPECT_EQ(
      Q("select cliente_suplidor_beneficiario || ' ' || usr_codigo || ' ' || trs_hora || ' ' || ccd_turno "
        "|| ' ' || fpa_codigo || ' ' || mon_codigo from cuadre_caja_detalle"),
      "Ferretería Ochoa DEMO 10:15:00 2 EF DOP");
  EXPECT_EQ(Q("select trs_fecha from cuadre_caja_detalle").substr(0, 10), "2026-03-02");
  Exec(conn(), "update cuadre_caja_detalle set ccd_estado = 'R'");
  core::WriteCashLine(conn(), Line(1, "01", 175.5));
  EXPECT_EQ(Lines(), "DC/1/01/1 175.50 A-; ");
  EXPECT_TRUE(core::CashLineExists(conn(), {"01", "01", "DC", 1}));
  EXPECT_FALSE(core::CashLineExists(conn(), {"01", "01", "DC", 2}));
  EXPECT_THROW(core::InsertCashLine(conn(), Line(1, "01", 1)), db::DbError);
}

// Annulling a receipt or invoice annuls every line of it as a cash
// movement, whatever its box and item; other documents keep theirs.
TEST_F(CashRegisterTest, AnnulmentReachesEveryLineOfTheDocumentOnly) {
  core::WriteCashLine(conn(), Line(1, "01", 10));
  core::WriteCashLine(conn(), Line(1, "02", 20));
  Exec(conn(),
       "insert into cuadre_caja_detalle (cia_codigo, loc_codigo, caj_codigo, tdo_codigo, trs_numero, "
       "ccd_item, trs_monto, ccd_estado) values ('01', '01', '01', 'DC', 1, 2, 5, 'A')");
  core::WriteCashLine(conn(), Line(2, "01", 30));
  core::AnnulCashLines(conn(), {"01", "01", "DC", 1});
  EXPECT_EQ(Lines(), "DC/1/01/1 10.00 R-; DC/1/01/2 5.00 R-; DC/1/02/1 20.00 R-; DC/2/01/1 30.00 A-; ");
}

// The document's decision stays apart from the line's own status: annulling
// the document leaves the line active, at amount 0.
TEST_F(CashRegisterTest, TheDocumentsDecisionLeavesTheLineInPlace) {
  struct Case {
    char estado;
    const char* lines;
  } cases[] = {
      {'A', "DC/1/01/1 150.00 AA; DC/1/02/1 150.00 A-; DC/2/01/1 40.00 A-; "},
      {'R', "DC/1/01/1 0.00 AR; DC/1/02/1 150.00 A-; DC/2/01/1 40.00 A-; "},
  };
  for (const Case& c : cases) {
    Exec(conn(), "delete from cuadre_caja_detalle");
    core::WriteCashLine(conn(), Line(1, "01", 150));
    core::WriteCashLine(conn(), Line(1, "02", 150));
    core::WriteCashLine(conn(), Line(2, "01", 40));
    core::MarkCashDocument(conn(), {"01", "01", "DC", 1}, "01", c.estado);
    EXPECT_EQ(Lines(), c.lines) << c.estado;
  }
  // A document of a type with fiscal receipts has no line: nothing to mark.
  core::MarkCashDocument(conn(), {"01", "01", "DC", 9}, "01", 'A');
  EXPECT_EQ(Q("select count(*) from cuadre_caja_detalle"), "3");
}

// Written inside a transaction that fails later, the line goes with it.
TEST_F(CashRegisterTest, ALineWrittenByAFailedSaveIsNotKept) {
  try {
    db::Transaction tx(conn());
    core::WriteCashLine(conn(), Line(1, "01", 150));
    Exec(conn(), "insert into no_such_table values (1)");
    tx.Commit();
  } catch (const std::exception&) {
  }
  EXPECT_EQ(Lines(), "");
}

}  // namespace
}  // namespace balemo::receivablestest
