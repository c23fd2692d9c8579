// A session killed (SIGKILL) in the middle of posting an invoice: the
// database keeps the invoices posted before it whole and nothing of the one
// it was posting, and another session then posts the rest.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "sales/sales_fixture.h"

extern char** environ;

namespace balemo::salestest {
namespace {

constexpr int kInvoices = 12;
constexpr int kLinesPerArticle = 100;  // of A, B and C each, one unit at 10 a line

class KilledPostingTest : public SalesTest {
 protected:
  KilledPostingTest() {
    m().gbUsradm = true;
    Exec(conn(), "update articulos_almacen set ara_existencia = 100000;");
    for (int fac = 1; fac <= kInvoices; ++fac) {
      Invoice f = Simple("FT", fac, {});
      for (int i = 0; i < kLinesPerArticle; ++i)
        for (const char* art : {"A", "B", "C"})
          f.lines.push_back({.art = art, .cantidad = 1, .precio = 10, .costoUnitario = 5});
      WriteInvoice(conn(), f);
      WriteBreakdown(conn(), f.key,
                     {.restante = 3000, .cuotas = 3, .montoCuotas = 1000, .vencePrimeraCuota = "2026-04-02", .diaPago = 2});
    }
  }
  int Posted() { return static_cast<int>(N("select count(*) from facturas where fac_estado = 'A'")); }
  int Count(const std::string& sql) { return static_cast<int>(N(sql)); }
};

TEST_F(KilledPostingTest, AKilledPostingLeavesNothingHalfDoneAndTheRestPostAfterwards) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string name = db_.name(), last = std::to_string(kInvoices);
  char* argv[] = {const_cast<char*>(KILLED_POSTING_CHILD), const_cast<char*>(name.c_str()),
                  const_cast<char*>("1"), const_cast<char*>(last.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, KILLED_POSTING_CHILD, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  // The child says when it starts an invoice and how long each took. When
  // it starts the fourth, it is killed half a posting's time later.
  FILE* reports = ::fdopen(out[0], "r");
  ASSERT_NE(reports, nullptr);
  double postingMs = 0;
  long long fac = 0;
  char line[64];
  while (std::fgets(line, sizeof line, reports)) {
    double ms = 0;
    if (std::sscanf(line, "d %lld %lf", &fac, &ms) == 2) postingMs = ms;
    if (std::sscanf(line, "s %lld", &fac) == 1 && fac == 4) break;
  }
  ASSERT_EQ(fac, 4) << "the posting process ended before its fourth invoice";
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(postingMs / 2));
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::fclose(reports);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the posting process finished before it was killed";

  // Invoices 1..k are posted whole (k is 3 unless a busy machine let the
  // child run on before the kill); nothing of the one cut short remains.
  const int k = Posted();
  ASSERT_GE(k, 3);
  ASSERT_LT(k, kInvoices);
  EXPECT_EQ(Estado("FT", k + 1), "P");
  for (const char* art : {"A", "B", "C"}) EXPECT_DOUBLE_EQ(Stock(art), 100000 - k * kLinesPerArticle) << art;
  EXPECT_EQ(Count("select count(*) from transacciones_inv where tri_estado = 'A'"), k);
  // Receivables and the customer's balance: k invoices' worth now, all
  // twelve's at the end.
  const std::string receivables = "select count(*) from transacciones_cxc where tdo_codigo = 'FT'";
  const std::string balance = "select clt_balance from clientes where clt_codigo = 'CL1'";
  const int receivablesAtK = Count(receivables);
  const double balanceAtK = N(balance);
  ASSERT_GT(receivablesAtK, 0);
  ASSERT_GT(balanceAtK, 0);

  // No lock or claim of the killed session is left: this session posts the rest.
  for (int fac = k + 1; fac <= kInvoices; ++fac) {
    const core::Outcome o = Post("FT", fac);
    EXPECT_TRUE(o.done) << fac << ": " << (o.messages.empty() ? "" : o.messages.front());
  }
  EXPECT_EQ(Posted(), kInvoices);
  for (const char* art : {"A", "B", "C"})
    EXPECT_DOUBLE_EQ(Stock(art), 100000 - kInvoices * kLinesPerArticle) << art;
  EXPECT_EQ(Count("select count(*) from transacciones_inv where tri_estado = 'A'"), kInvoices);
  EXPECT_EQ(Count(receivables) * k, receivablesAtK * kInvoices);
  EXPECT_DOUBLE_EQ(N(balance) * k, balanceAtK * kInvoices);
}

}  // namespace
}  // namespace balemo::salestest
