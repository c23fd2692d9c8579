// Every action every document kind declares, taken by eight sessions at once
// on one document through the one decision runner: the document moves from
// the action's status to its target exactly once, the body runs once, the
// stamps and flags the action names are written, one audit row when it
// declares one, and every other session is told the document is no longer
// pending.
#include <gtest/gtest.h>

#include <atomic>

#include "core/core_fixture.h"
#include "core/decide.h"
#include "inventory/documents/documentsave.h"
#include "inventory/posting/decision.h"
#include "inventory/posting/physicalcount.h"
#include "masterdata/usolicitudcambiodatosclientes.h"
#include "purchasing/orders.h"
#include "receivables/cash/cashledger.h"
#include "receivables/cash/cashsave.h"
#include "receivables/cash/uautorizarreimpresion.h"
#include "receivables/credit/creditdecision.h"
#include "receivables/ledger/receivabledocs.h"
#include "sales/invoiceposting.h"
#include "sales/returnposting.h"
#include "testkit/race.h"

namespace balemo::apptest {
namespace {

constexpr int kSessions = 8;

struct KindCase {
  const char* label;
  const core::DocKind* kind;
  std::vector<db::ColumnValue> required = {};  // further columns a row cannot be without
};

const KindCase kKinds[] = {
    {"receivables", &receivables::kReceivableDocs},    {"agreements", &receivables::kAgreements},
    {"creditrequests", &receivables::kCreditRequests}, {"cash", &receivables::kCashDocuments},
    {"reprints", &receivables::kReprintRequests},      {"inventory", &inventory::kInventoryDocuments},
    {"purchasereturns", &inventory::kPurchaseReturns}, {"counts", &inventory::kCounts},
    {"purchaseorders", &purchasing::kPurchaseOrders},  {"invoices", &sales::kInvoices},
    {"salesreturns", &sales::kSalesReturns},          {"cashboxes", &receivables::kCashBoxes},
    {"datachanges", &masterdata::kDataChangeRequests, {{"codigo_cliente", "C1"}}},
};

const core::Wording kWording{[](core::TUniMainModule&) { return std::vector<std::string>{"hecho"}; },
                             [](core::TUniMainModule&) { return std::vector<std::string>{"no pendiente"}; },
                             [](core::TUniMainModule&, core::Ending, const std::string& reason) {
                               return std::vector<std::string>{"cancelado: " + reason};
                             }};

class DecisionsTest : public coretest::CoreTest, public ::testing::WithParamInterface<KindCase> {
 protected:
  const core::DocKind& Kind() const { return *GetParam().kind; }

  // A document numbered `n` waiting for `a`: in its `from` status and
  // meeting its guards; a kind of several rows per document gets two.
  core::Key Seed(const core::DocAction& a, int n) {
    const core::DocKind& k = Kind();
    std::vector<db::ColumnValue> columns;
    core::Key key;
    if (k.number == "ari_id") {
      // Numbered by the database: the request of a document numbered n.
      columns = {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"}, {"numero_transaccion", n}};
    } else {
      key = core::KeyOf(k, {"01", "01", "XX", n});
      columns = key.columns;
    }
    columns.push_back({k.status, std::string(1, a.from)});
    for (const db::ClaimCondition& g : a.guards) columns.push_back({g.column, g.value});
    for (const db::ColumnValue& c : GetParam().required) columns.push_back(c);
    for (int row = 1; row <= (k.firstRow.empty() ? 1 : 2); ++row) {
      std::vector<db::ColumnValue> c = columns;
      if (!k.firstRow.empty()) c.push_back({k.firstRow, row});
      Insert(k.table, c);
    }
    if (k.number == "ari_id")
      key.columns = {{"ari_id", std::stoll(Q("select ari_id from autorizacion_reimpresion where "
                                             "numero_transaccion = " +
                                             std::to_string(n)))}};
    return key;
  }
  void Insert(const std::string& table, const std::vector<db::ColumnValue>& columns) {
    db::Query q(&conn());
    std::string names, values;
    for (const db::ColumnValue& c : columns) {
      names += (names.empty() ? "" : ", ") + c.column;
      values += (values.empty() ? ":" : ", :") + c.column;
      q.ParamByName(c.column) = c.value;
    }
    q.SQL.SetText("insert into " + table + " (" + names + ") values (" + values + ")");
    q.ExecSQL();
  }
  // One column of the document's rows, each row's value joined by '/'.
  std::string Column(const core::Key& key, const std::string& column) {
    db::Query q(&conn());
    std::string where;
    for (const db::ColumnValue& c : key.columns) {
      where += (where.empty() ? " where " : " and ") + c.column + " = :" + c.column;
      q.ParamByName(c.column) = c.value;
    }
    q.SQL.SetText("select " + column + " from " + Kind().table + where +
                  (Kind().firstRow.empty() ? "" : " order by " + Kind().firstRow));
    std::string out;
    for (q.Open(); !q.Eof(); q.Next()) out += (out.empty() ? "" : "/") + q.Fields(0).AsString();
    return out;
  }
  // Both rows of a two-row document hold `v`; a one-row document's holds it.
  std::string Each(const std::string& v) const { return Kind().firstRow.empty() ? v : v + "/" + v; }
};

TEST_P(DecisionsTest, EachActionMovesItsDocumentOnceUnderEightSessions) {
  const core::DocKind& k = Kind();
  ASSERT_FALSE(k.actions.empty());
  int n = 0;
  for (const core::DocAction& a : k.actions) {
    SCOPED_TRACE(a.name);
    const core::Key key = Seed(a, ++n);
    std::atomic<int> bodies = 0;
    const auto out =
        testkit::SessionsAtOnce<core::Outcome>(db_, kSessions, [&](core::TUniMainModule& session, int) {
          return core::Decide(session, k, key, a.name, kWording, [&](core::Decision&) {
            ++bodies;
            return core::End::Go();
          });
        });
    const int done = testkit::DoneCount(out);
    for (const core::Outcome& o : out)
      EXPECT_EQ(o.messages, std::vector<std::string>{o.done ? "hecho" : "no pendiente"});
    EXPECT_EQ(done, 1);
    EXPECT_EQ(bodies.load(), 1);
    EXPECT_EQ(Column(key, k.status), Each(std::string(1, a.to)));
    for (const db::ColumnValue& s : a.sets) EXPECT_EQ(Column(key, s.column), Each(s.value.AsString()));
    if (!a.userCol.empty()) {
      EXPECT_EQ(Column(key, a.userCol), Each(m().gs_usuario));
    }
    if (!a.dateCol.empty()) {
      EXPECT_EQ(Column(key, a.dateCol), Each(m().ServerToday().ToIsoDate()));
    }
    if (!a.timeCol.empty()) {
      EXPECT_FALSE(Column(key, a.timeCol).empty());
    }
    EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = '" + a.audit +
                "' and numero = " + std::to_string(n)),
              a.audit.empty() ? "0" : "1");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DecisionsTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace balemo::apptest
