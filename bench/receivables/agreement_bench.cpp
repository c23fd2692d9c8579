// Approving a payment agreement that reschedules an invoice of 200 open
// instalments into 24, in-process, on the engine named by BALEMO_TEST_BACKEND
// (sqlite, the default, or postgresql with BALEMO_TEST_PG_HOST/PORT): the
// claim, the 24 instalments opened, the credit note's number, header and 200
// lines, the 200 balances taken to zero under their locks, the audit row and
// the commit. The reference lowers the 200 balances of another such invoice
// with one prepared single-row update in one transaction, run beside each
// approval by turns; the approval prints the ratio of the medians (target:
// at most 2 on each engine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "receivables/ledger/agreementposting.h"
#include "testkit/benchmain.h"
#include "testkit/dbkit.h"
#include "testkit/receivableskit.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"
#include "testkit/signedin.h"

using balemo::core::TUniMainModule;
namespace kit = balemo::testkit::receivables;
namespace sales = balemo::testkit::sales;

namespace {

constexpr int kOpen = 200;
constexpr int kAgreed = 24;

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;
  long long next = 0;

  Fixture() {
    sales::WriteSalesSetup(db.conn());
    m = balemo::testkit::SignedInModule(db);
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }

  // Invoice FT n of 200 open instalments of 50, and a pending agreement AC n
  // rescheduling it into 24.
  balemo::core::DocKey Pending() {
    const long long n = ++next;
    auto& c = db.conn();
    c.StartTransaction();
    for (int i = 1; i <= kOpen; ++i)
      sales::WriteInstalment(c,
                             {.fac = n, .item = i, .pag = std::to_string(i), .original = 50, .balance = 50});
    kit::Agreement a{.fcc = n, .cxcReferencia = n};
    for (int i = 1; i <= kAgreed; ++i) a.cuotas.push_back({"2026-04-10", kOpen * 50.0 / kAgreed});
    kit::WriteAgreement(c, a);
    c.Commit();
    return {"01", "01", "AC", n};
  }
};

// The floor: the invoice's 200 balances lowered one bound update each.
void PlainUpdates(Fixture& f, const balemo::core::DocKey& key) {
  balemo::db::Query up(&f.m->dbConnection);
  up.SQL.Add("update transacciones_cxc set cxc_balance = cxc_balance - 50");
  up.SQL.Add(" where cia_codigo = '01' and loc_codigo = '01' and tdo_codigo = 'FT' and cxc_codigo = :fac");
  up.SQL.Add("   and cxc_item = :item");
  f.m->dbConnection.StartTransaction();
  for (int i = 1; i <= kOpen; ++i) {
    up.ParamByName("fac").SetAsInteger(key.numero);
    up.ParamByName("item").SetAsInteger(i);
    up.ExecSQL();
  }
  f.m->dbConnection.Commit();
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration approves a pending agreement and, just before or just after
// it by turns, lowers the balances of another invoice plainly: the ratio of
// their medians is taken under the same load. The time shown is the
// approval's alone.
void BM_ApproveAgreement(benchmark::State& state) {
  Fixture f;
  std::vector<double> approval, plain;
  for (auto _ : state) {
    const auto key = f.Pending();
    const auto other = f.Pending();
    const bool plainFirst = approval.size() % 2 == 0;
    auto runPlain = [&] {
      const auto t = std::chrono::steady_clock::now();
      PlainUpdates(f, other);
      plain.push_back(Seconds(t));
    };
    if (plainFirst) runPlain();
    const auto t = std::chrono::steady_clock::now();
    const auto outcome = balemo::receivables::ApproveAgreement(*f.m, key);
    approval.push_back(Seconds(t));
    state.SetIterationTime(approval.back());
    if (!outcome.done) state.SkipWithError(outcome.messages.back().c_str());
    if (!plainFirst) runPlain();
  }
  state.counters["plain_ms"] = Median(plain) * 1e3;
  state.counters["ratio"] = Median(plain) > 0 ? Median(approval) / Median(plain) : 0;
  state.SetItemsProcessed(state.iterations() * kOpen);
}

void BM_PlainBalanceUpdates(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    const auto key = f.Pending();
    state.ResumeTiming();
    PlainUpdates(f, key);
  }
  state.SetItemsProcessed(state.iterations() * kOpen);
}

}  // namespace

BENCHMARK(BM_ApproveAgreement)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_PlainBalanceUpdates)->Unit(benchmark::kMillisecond)->Iterations(20);
BALEMO_BENCHMARK_MAIN();
