// A receipt of 200 lines paying 200 instalments, approved and then reversed,
// in-process, on the engine named by BALEMO_TEST_BACKEND (sqlite, the
// default, or postgresql with BALEMO_TEST_PG_HOST/PORT): the claim, each
// line's instalment found and its balance moved under the ledger's lock,
// the last payments, the lines' status, the audit row and the commit. For
// scale, 200 plain single-row balance updates in one transaction. Items are
// lines, so items/s compare across the three.
#include <benchmark/benchmark.h>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/ledger/receiptposting.h"
#include "receivables/ledger/reversal.h"
#include "testkit/dbkit.h"
#include "testkit/receivableskit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/signedin.h"

using balemo::core::TUniMainModule;
namespace rcv = balemo::receivables;
namespace kit = balemo::testkit::receivables;
namespace sales = balemo::testkit::sales;

namespace {

constexpr int kLines = 200;
const balemo::core::DocKey kReceipt{"01", "01", "RI", 1};

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;

  Fixture() {
    sales::WriteSalesSetup(db.conn());
    db.conn().StartTransaction();
    std::vector<kit::ApplicationLine> lines;
    for (int i = 1; i <= kLines; ++i) {
      const std::string pag = std::to_string(i);
      sales::WriteInstalment(db.conn(), {.item = i, .pag = pag, .original = 1e6, .balance = 1e6});
      lines.push_back({.pag = pag, .monto = 1, .descuento = 0.5});
    }
    kit::WriteReceipt(db.conn(), {.lines = lines});
    db.conn().Commit();
    db.conn().ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }
  void Approve(benchmark::State& state) {
    const auto o = rcv::PostReceipt(*m, kReceipt);
    if (!o.done) state.SkipWithError(o.messages.back().c_str());
  }
  void Reverse(benchmark::State& state) {
    const auto o = rcv::ReverseReceivable(*m, kReceipt, "benchmark");
    if (!o.done) state.SkipWithError(o.messages.back().c_str());
  }
};

void BM_ApproveReceipt(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.Approve(state);
    state.PauseTiming();
    f.Reverse(state);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ReverseReceipt(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    f.Approve(state);
    state.ResumeTiming();
    f.Reverse(state);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The floor: one bound update of one instalment's balance per line.
void BM_PlainBalanceUpdates(benchmark::State& state) {
  Fixture f;
  balemo::db::Connection& conn = f.m->dbConnection;
  for (auto _ : state) {
    balemo::db::Transaction tx(conn);
    balemo::db::Query q(&conn);
    q.SQL.SetText(
        "update transacciones_cxc set cxc_balance = cxc_balance - :monto where cia_codigo = '01' and "
        "loc_codigo = '01' and tdo_codigo = 'FT' and cxc_codigo = 1 and cxc_item = :item");
    for (int i = 1; i <= kLines; ++i) {
      q.ParamByName("monto").SetAsFloat(1.5);
      q.ParamByName("item").SetAsInteger(i);
      q.ExecSQL();
    }
    tx.Commit();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

BENCHMARK(BM_ApproveReceipt)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ReverseReceipt)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PlainBalanceUpdates)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_MAIN();
