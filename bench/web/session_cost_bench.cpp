// What one signed-in session costs the server: file descriptors and resident
// memory per session, each signed in through the real forms (token, user and
// password, company choice, main menu) with three master-data forms open.
// On the engine of the test run (BALEMO_TEST_BACKEND): on PostgreSQL the demo
// company is built on the test server and reached through its own token.
// BALEMO_SESSIONS sets how many sessions are measured (default 100).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/setup/servercompany.h"
#include "app/setup/setup.h"
#include "core/coreforms.h"
#include "core/ucambiocompania.h"
#include "core/ulogin.h"
#include "core/umenu.h"
#include "masterdata/masterdataforms.h"
#include "masterdata/ucajas.h"
#include "masterdata/uclientes.h"
#include "masterdata/usuplidores.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo;
namespace fs = std::filesystem;

std::string Env(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Resident and proportional set sizes (kB), the heap in use and what SQLite
// holds of it. Each SQLite connection maps the database file on its own: a
// page read by two connections counts twice in the resident size but once in
// the proportional one, which is the memory the server really takes.
struct Memory {
  double rss = 0, pss = 0, heap = 0, sqlite = 0;
};

Memory Measure() {
  malloc_trim(0);
  Memory m;
  std::ifstream in("/proc/self/smaps_rollup");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string key;
    double kb = 0;
    if (!(fields >> key >> kb)) continue;
    if (key == "Rss:") m.rss = kb;
    if (key == "Pss:") m.pss = kb;
  }
  m.heap = static_cast<double>(mallinfo2().uordblks) / 1024.0;
  m.sqlite = static_cast<double>(sqlite3_memory_used()) / 1024.0;
  return m;
}

// The data folder of the run and, on PostgreSQL, the demo company on the
// test server under its own token; dropped at the end.
struct Installation {
  fs::path dir = fs::temp_directory_path() / ("balemo-sessioncost-" + std::to_string(::getpid()));
  std::string token = "DEMO";
  std::string pgDatabase;
  db::Connection admin;

  Installation() {
    fs::remove_all(dir);
    const auto folder = app::PrepareDataFolder(dir.string(), testkit::SourceDir() + "/schema");
    app::InstallApplicationFiles(dir.string(), testkit::SourceDir());
    if (!testkit::OnPostgres()) return;
    app::ServerCompanyOrder o;
    o.server = Env("BALEMO_TEST_PG_HOST", "/var/run/postgresql");
    o.port = std::atoi(Env("BALEMO_TEST_PG_PORT", "5432").c_str());
    o.user = Env("BALEMO_TEST_PG_USER", "postgres");
    o.database = pgDatabase = "sessioncost_" + std::to_string(::getpid());
    o.token = token = "PGCOST";
    o.demo = true;
    o.schemaDir = testkit::SourceDir() + "/schema";
    o.tokenDatabase = folder.tokenDatabase;
    app::CreateServerCompany(o);
    admin.SetProviderName("PostgreSQL");
    admin.Server = o.server;
    admin.Port = o.port;
    admin.Username = o.user;
    admin.Database = "postgres";
  }
  ~Installation() {
    if (!pgDatabase.empty()) {
      try {
        admin.Connect();
        admin.ExecScript("DROP DATABASE IF EXISTS " + pgDatabase + " WITH (FORCE)");
      } catch (const std::exception&) {
      }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// One browser session signed in to the demo company, at the main menu, with
// three forms open.
std::unique_ptr<testkit::UiDriver> SignIn(const Installation& inst) {
  auto d = std::make_unique<testkit::UiDriver>();
  d->session().SetMainModule(std::make_unique<core::TUniMainModule>(inst.dir.string() + "/"));
  auto& m = *dynamic_cast<core::TUniMainModule*>(d->session().MainModule());
  d->Run([&] { m.UniGUIMainModuleCreate(); });
  auto& login = d->Open<core::Tflogin>();
  d->Type(login.edittoken, inst.token);
  d->Click(login.btntoken);
  d->Type(login.editusuario, "DEMO");
  d->Type(login.editpassword, "demo");
  d->Click(login.UniButton1);
  auto& choice = d->Form<core::Tfcambiocompania>();
  if (!d->signedIn || !choice.Showing())
    throw std::runtime_error("the sign-in did not reach the company choice: " + d->LastMessage());
  d->Click(choice.btnaceptar);
  d->Open<masterdata::Tfclientes>();
  d->Open<masterdata::Tfsuplidores>();
  d->Open<masterdata::Tfcajas>();
  return d;
}

void BM_SignedInSessionCost(benchmark::State& state) {
  core::RegisterCoreForms();
  masterdata::RegisterMasterDataForms();
  const int n = std::atoi(Env("BALEMO_SESSIONS", "100").c_str());
  Installation inst;
  for (auto _ : state) {
    std::vector<std::unique_ptr<testkit::UiDriver>> sessions;
    // The first session fills what the process keeps once (statement and
    // schema caches, the engine's own start-up): not a cost per session.
    sessions.push_back(SignIn(inst));
    const size_t fd0 = OpenDescriptors();
    const Memory m0 = Measure();
    for (int i = 0; i < n; ++i) sessions.push_back(SignIn(inst));
    const size_t fd1 = OpenDescriptors();
    const Memory m1 = Measure();
    state.counters["fds"] = static_cast<double>(fd1 - fd0) / n;
    state.counters["rss_kb"] = (m1.rss - m0.rss) / n;
    state.counters["pss_kb"] = (m1.pss - m0.pss) / n;
    state.counters["heap_kb"] = (m1.heap - m0.heap) / n;
    state.counters["sqlite_kb"] = (m1.sqlite - m0.sqlite) / n;
    state.counters["sessions"] = n;
  }
}
BENCHMARK(BM_SignedInSessionCost)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
