// A receipt of 200 lines paying 200 instalments, approved and then reversed,
// in-process, on the engine named by BALEMO_TEST_BACKEND (sqlite, the
// default, or postgresql with BALEMO_TEST_PG_HOST/PORT): the claim, the
// lines read with their instalments, the balances moved under the ledger's
// lock with the last payments, the lines' status and recorded effect, the
// audit row and the commit. The reference is 200 plain single-row balance
// updates of the same instalments in one transaction, run beside each
// approval or reversal by turns: each prints the ratio of the medians
// (target: at most 2 on each engine). Items are lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/ledger/receiptposting.h"
#include "receivables/ledger/reversal.h"
#include "testkit/benchmain.h"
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

// The floor: one bound update of one instalment's balance per line, in one
// transaction. The balances go down and up by turns, as the postings move them.
void PlainUpdates(Fixture& f, double monto) {
  balemo::db::Connection& conn = f.m->dbConnection;
  balemo::db::Transaction tx(conn);
  balemo::db::Query q(&conn);
  q.SQL.SetText(
      "update transacciones_cxc set cxc_balance = cxc_balance - :monto where cia_codigo = '01' and "
      "loc_codigo = '01' and tdo_codigo = 'FT' and cxc_codigo = 1 and cxc_item = :item");
  for (int i = 1; i <= kLines; ++i) {
    q.ParamByName("monto").SetAsFloat(monto);
    q.ParamByName("item").SetAsInteger(i);
    q.ExecSQL();
  }
  tx.Commit();
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration times `measured`, with `other` (untimed) taking the receipt
// back to where it started, and runs the plain updates just before or just
// after it by turns: the ratio of their medians is taken under the same
// load. The time shown is the measured step's alone.
template <class Measured, class Other>
void Compare(benchmark::State& state, Fixture& f, Measured measured, Other other, bool otherFirst) {
  std::vector<double> timed, plain;
  for (auto _ : state) {
    if (otherFirst) other();
    const bool plainFirst = timed.size() % 2 == 0;
    auto runPlain = [&] {
      const auto t = std::chrono::steady_clock::now();
      PlainUpdates(f, plain.size() % 2 ? -1.5 : 1.5);
      plain.push_back(Seconds(t));
    };
    if (plainFirst) runPlain();
    const auto t = std::chrono::steady_clock::now();
    measured();
    timed.push_back(Seconds(t));
    state.SetIterationTime(timed.back());
    if (!plainFirst) runPlain();
    if (!otherFirst) other();
  }
  state.counters["plain_ms"] = Median(plain) * 1e3;
  state.counters["ratio"] = Median(plain) > 0 ? Median(timed) / Median(plain) : 0;
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ApproveReceipt(benchmark::State& state) {
  Fixture f;
  Compare(
      state, f, [&] { f.Approve(state); }, [&] { f.Reverse(state); }, false);
}

void BM_ReverseReceipt(benchmark::State& state) {
  Fixture f;
  Compare(
      state, f, [&] { f.Reverse(state); }, [&] { f.Approve(state); }, true);
}

void BM_PlainBalanceUpdates(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) PlainUpdates(f, 1.5);
  state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

BENCHMARK(BM_ApproveReceipt)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_ReverseReceipt)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_PlainBalanceUpdates)->Unit(benchmark::kMillisecond)->Iterations(20);
BALEMO_BENCHMARK_MAIN();
