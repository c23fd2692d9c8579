// Many signed-in users against a real balemo server process, each user on
// his own keep-alive connection as a browser keeps it.
//
// The bench prepares a fresh data folder (on PostgreSQL a fresh company
// database made by "balemo create-company --demo") holding, in the demo
// company, 10,000 articles over 20 lines of 5 sub-lines, 20,000 customers
// with three overdue instalments each (five customers share each cédula, as
// the accounts of one person do), and 5,000 pending entries of products, 30
// of them dated today. It starts the server on it pinned to two cores, and
// then every user:
//  - loads the page, asks for what to draw and signs in through the sign-in
//    forms (token, user DEMO with password demo, company and location);
//  - opens from the menu the article master with its pick list, "Entradas
//    de productos" with its pick list of pending entries, and the
//    receivables inquiry;
//  - sends one event a second, in turn: types a description in the
//    article pick list and leaves the box; picks a row of what was found,
//    accepts it and opens the pick list again; searches the pending entries
//    ("Buscar" of the entry's pick list); types a cédula in the inquiry and
//    presses "Buscar"; moves to the next customer of the inquiry's list;
//    clears the cédula and presses "Buscar" with the inquiry's default
//    filter, which lists every customer (a window of them sent); asks for
//    the length of that list, as the browser does once it has drawn the
//    window.
// Every answer must be HTTP 200 with no "error" and no message box; anything
// else, a time-out (10 s) included, counts as an error. A start or sign-in
// step answered by the busy page (the server full) is counted apart: that
// user goes away.
//
// Printed for each run as counters and as one line: users, signed in, busy
// pages, events per second, event round trips (p50/p95/p99, only once every
// user has settled), the server's CPU time per event over the steady load,
// errors, and the server's resident memory and open files before sign-in
// and with every user signed in and his forms open, per signed-in user; on
// PostgreSQL the most server connections the company database had. Then
// each target, passed or failed:
//  - p99 of an event under BALEMO_LOAD_P99_MS (50);
//  - memory and open files per signed-in user at most 1 MB and 4;
//  - with more users than sessions (BALEMO_LOAD_MAX_SESSIONS below
//    BALEMO_LOAD_USERS): exactly that many signed in, every other user
//    given the busy page, and no error (no signed-in user lost his session);
//  - with several runs, the server CPU per event of each within 20 % of the
//    lowest.
//
// Environment: BALEMO_LOAD_USERS (50; a list such as "200,2000" makes one
// run, on a server of its own, for each), BALEMO_LOAD_SECONDS of steady load
// (3), BALEMO_LOAD_MAX_SESSIONS (--max-sessions of the server: the users of
// the run), BALEMO_LOAD_SIGNIN_LIMIT seconds for signing in (600: a server
// that cannot sign every user in by then is measured with the users it has,
// and fails), BALEMO_LOAD_PER_ADDRESS users per loopback client address (50; a
// server limits the connections of one address), BALEMO_LOAD_SIGNING users
// signing in at once (8), BALEMO_LOAD_SIGN_IN_PAGES idle sign-in pages
// opened beside them (0; see PageFlood), BALEMO_LOAD_QUIET_SIGN_IN (set: the
// users send their events only once every user has settled, so that the
// sign-in time is the sign-ins' own), BALEMO_LOAD_SERVER another balemo
// executable, BALEMO_LOAD_SERVER_ARGS more words for its command line, and
// BALEMO_TEST_BACKEND / BALEMO_TEST_PG_HOST / _PORT / _USER for PostgreSQL.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/setup/setup.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/util/datetime.h"
#include "testkit/dbkit.h"
#include "testkit/textmatch.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using balemo::testkit::OnPostgres;


std::string Env(const char* name, const std::string& otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? v : otherwise;
}

int EnvInt(const char* name, int otherwise) {
  return std::max(1, std::atoi(Env(name, std::to_string(otherwise)).c_str()));
}

constexpr auto kRequestTimeout = 10s;
const std::string kPagePath = "/", kStartPath = "/api/start", kEventPath = "/api/event", kNoBody,
                  kEmptyObject = "{}";

// The three forms every user keeps open, by their path in the menu.
struct MenuItem {
  const char* path[3];
  const char* form;
};
constexpr MenuItem kArticleMaster{{"Inventario", "Definición", "Productos y servicios"}, "farticulos"},
    kProductEntry{{"Inventario", "Procesos", "Entradas de productos"}, "fajustesdeinventario"},
    kReceivablesInquiry{{"Cuentas por cobrar", "Consultas", "Cuentas por cobrar"}, "fconsultacuentasporcobrar"};

// The company's size.
// The most rows a grid sends at a time (the browser asks for more on scroll).
constexpr int kMostRowsSent = 300;
constexpr int kArticles = 10000, kCustomers = 20000, kAccountsPerPerson = 5, kInstalments = 3,
              kEntries = 5000, kEntriesToday = 30;

// ------------------------------------------------------------------ the server

struct PgTarget {
  std::string host = Env("BALEMO_TEST_PG_HOST", "/var/run/postgresql");
  int port = std::atoi(Env("BALEMO_TEST_PG_PORT", "5432").c_str());
  std::string user = Env("BALEMO_TEST_PG_USER", "postgres");
  void Configure(balemo::db::Connection& c, const std::string& database) const {
    c.SetProviderName("PostgreSQL");
    c.Server = host;
    c.Port = port;
    c.Username = user;
    c.Database = database;
  }
};

// Starts a program with its output going to a log; its process id, or -1.
// The program is killed when the bench ends, however it ends: a bench killed
// halfway leaves no server behind holding its data.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only calls that are safe between fork and exec.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(127);
  execv(argv[0], argv.data());
  _exit(127);
}

// The data folders and databases of earlier runs that were killed before
// they could remove them: each is named after its bench's process id.
bool Gone(const std::string& pid) {
  return !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos &&
         kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH;
}

void SweepLeftovers(const PgTarget* pg) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/tmp", ec)) {
    const std::string name = e.path().filename().string(), prefix = "balemo-load-";
    if (name.rfind(prefix, 0) != 0) continue;
    if (Gone(name.substr(prefix.size(), name.find('-', prefix.size()) - prefix.size())))
      fs::remove_all(e.path(), ec);
  }
  if (!pg) return;
  try {
    balemo::db::Connection admin;
    pg->Configure(admin, "postgres");
    admin.Connect();
    balemo::db::Query q(&admin);
    q.SQL.SetText("select datname from pg_database where datname like 'balemo\\_load\\_%'");
    q.Open();
    std::vector<std::string> drop;
    for (q.First(); !q.Eof(); q.Next()) {
      const std::string db = q.FieldByName("datname").AsString();
      const std::string rest = db.substr(std::string("balemo_load_").size());
      if (Gone(rest.substr(0, rest.find('_')))) drop.push_back(db);
    }
    q.Close();
    for (const std::string& db : drop) admin.ExecScript("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  } catch (const std::exception& e) {
    std::cerr << "load_bench: " << e.what() << "\n";
  }
}

// The exit status of a program Spawn started, once it ends.
int Wait(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The demo company as large as a store's: 10 units of measure, 20 lines of
// 5 sub-lines each and the articles spread over them; the customers, five to
// a cédula, each with its overdue instalments of one invoice; the pending
// entries of products, the last ones dated today. Each table is filled by one
// statement over a counting query.
void FillCompany(balemo::db::Connection& c) {
  const auto counting = [](int n) {
    return "with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(n - 1) + ")\n";
  };
  c.StartTransaction();
  c.ExecScript(counting(10) + R"sql(
insert into unidades_medidas (unm_codigo, unm_descripcion) select 'U' || i, 'Unidad de carga ' || i from n)sql");
  c.ExecScript(counting(20) + R"sql(
insert into lineas (cia_codigo, lin_codigo, lin_descripcion) select '01', 'L' || i, 'Línea ' || i from n)sql");
  c.ExecScript(counting(100) + R"sql(
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion)
select '01', 'L' || (i / 5), 'S' || (i % 5), 'Sublínea ' || i from n)sql");
  c.ExecScript(counting(kArticles) + R"sql(
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo,
 sbl_codigo, art_precio, art_porciento_itbis)
select '01', '01', 'C' || (100000 + i), 'Artículo de carga número ' || i, 'REF-' || i, 'L' || (i % 20),
 'S' || (i / 20 % 5), 10 + i % 990, 18 from n)sql");
  c.ExecScript(counting(kCustomers) + R"sql(
insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, clt_cedula, tcl_codigo, stc_codigo,
 cgr_codigo)
select '01', 'K' || (100000 + i), 'Cliente ' || i, 'de carga', 'CED-' || (100000 + i / )sql" +
               std::to_string(kAccountsPerPerson) + R"sql(), 'PER', 'ACT', 'GEN' from n)sql");
  const balemo::DateTime today = balemo::DateTime::Now().DatePart();
  balemo::db::Query q(&c);
  q.SQL.SetText(counting(kCustomers * kInstalments) + R"sql(
insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, pag_codigo, clt_codigo,
 cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_balance, cxc_estado, cob_codigo)
select '01', '01', 'FT', 100000 + i / )sql" + std::to_string(kInstalments) + R"sql(, 1 + i % )sql" +
                std::to_string(kInstalments) + R"sql(, '' || (1 + i % )sql" + std::to_string(kInstalments) +
                R"sql(), 'K' || (100000 + i / )sql" + std::to_string(kInstalments) + R"sql(),
 :fecha, :vence, 500, 500, 'A', 'C01' from n)sql");
  q.ParamByName("fecha").SetAsDateTime(today.AddDays(-120));
  q.ParamByName("vence").SetAsDateTime(today.AddDays(-60));
  q.ExecSQL();
  // The older entries first, then today's.
  for (const bool recent : {false, true}) {
    const int first = recent ? kEntries - kEntriesToday : 0, count = recent ? kEntriesToday : kEntries - kEntriesToday;
    q.SQL.SetText(counting(count) + R"sql(
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_referencia,
 tri_concepto, alm_codigo, tri_costo_bruto, tri_costo_neto, mon_codigo, mon_tasa, tri_estado)
select '01', '01', 'EA', )sql" + std::to_string(100000 + first) +
                  R"sql( + i, :fecha, 'ENT-' || i, 'Entrada de carga', '01', 100 + i, 100 + i, 'DOP', 1, 'P' from n)sql");
    q.ParamByName("fecha").SetAsDateTime(recent ? today : today.AddDays(-400));
    q.ExecSQL();
  }
  c.Commit();
  c.ExecScript("analyze");
}

// A balemo server on a data folder of its own, and what it holds.
class ServerProcess {
 public:
  ~ServerProcess() {
    // The next run splits the cores the bench started with again.
    if (narrowed_) sched_setaffinity(0, sizeof(cpu_set_t), &StartingCores());
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) std::this_thread::sleep_for(100ms);
      if (waitpid(pid_, nullptr, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    counter_.reset();
    if (!pgDatabase_.empty()) {
      try {
        balemo::db::Connection admin;
        pg_.Configure(admin, "postgres");
        admin.Connect();
        // create-company makes the attachments' database beside the company's.
        for (const std::string& db : {pgDatabase_, pgDatabase_ + "_documentos"})
          admin.ExecScript("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
      } catch (const std::exception& e) {
        std::cerr << "load_bench: " << e.what() << "\n";
      }
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Prepares the data folder and starts the server; an empty string, or why not.
  std::string Start(int maxSessions) {
    const std::string app = Env("BALEMO_LOAD_SERVER", BALEMO_LOAD_APP);
    SweepLeftovers(OnPostgres() ? &pg_ : nullptr);
    std::string tmpl = "/tmp/balemo-load-" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) return "no temporary folder";
    dir_ = tmpl;
    const std::string data = dir_ + "/data", log = dir_ + "/server.log";
    try {
      balemo::db::Connection c;
      if (OnPostgres()) {
        token_ = "CARGA";
        const std::string db = "balemo_load_" + std::to_string(getpid());
        const int rc = Wait(Spawn(
            {app, "create-company", "--data", data, "--server", pg_.host, "--pg-port",
             std::to_string(pg_.port), "--user", pg_.user, "--database", db, "--token", token_, "--demo"},
            dir_ + "/create-company.log"));
        if (rc != 0) return "create-company failed:\n" + Slurp(dir_ + "/create-company.log");
        pgDatabase_ = db;
        pg_.Configure(c, db);
      } else {
        c.Database =
            balemo::app::PrepareDataFolder(data, balemo::testkit::SourceDir() + "/schema").companyDatabase;
      }
      c.Connect();
      FillCompany(c);
    } catch (const std::exception& e) {
      return std::string("the company cannot be filled: ") + e.what();
    }
    std::vector<std::string> args = {app, "--data", data, "--port", "0", "--max-sessions",
                                      std::to_string(maxSessions)};
    std::istringstream more(Env("BALEMO_LOAD_SERVER_ARGS", ""));
    for (std::string w; more >> w;) args.push_back(w);
    pid_ = Spawn(args, log);
    if (pid_ <= 0) return "cannot start " + app;
    PinToTwoCores();
    static const balemo::testkit::Pattern listening(R"(listening on http://([0-9.]+):([0-9]+)/)");
    for (int i = 0; i < 600; ++i) {
      const std::string out = Slurp(log);
      if (const auto m = listening.Search(out); !m.empty()) {
        endpoint_ = tcp::endpoint(asio::ip::make_address(m[1]), std::stoi(m[2]));
        return "";
      }
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return "the server stopped:\n" + out;
      }
      std::this_thread::sleep_for(50ms);
    }
    return "the server did not start:\n" + Slurp(log);
  }

  const tcp::endpoint& Endpoint() const { return endpoint_; }
  const std::string& Token() const { return token_; }
  int CoresGiven() const { return cores_; }

  // The server connections the company database has now; -1 on SQLite, or
  // when they cannot be counted.
  int PgConnections() {
    if (pgDatabase_.empty()) return -1;
    try {
      if (!counter_) {
        counter_ = std::make_unique<balemo::db::Connection>();
        pg_.Configure(*counter_, "postgres");
        counter_->Connect();
      }
      balemo::db::Query q(counter_.get());
      q.SQL.SetText("select count(*) n from pg_stat_activity where datname = :db");
      q.ParamByName("db").SetAsString(pgDatabase_);
      q.Open();
      return static_cast<int>(q.FieldByName("n").AsInteger());
    } catch (const std::exception& e) {
      std::cerr << "load_bench: " << e.what() << "\n";
      return -1;
    }
  }

  // Resident memory in kB.
  long Rss() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
  }
  // CPU time the server has used so far, user and system, in seconds.
  double CpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which is in parentheses and may hold spaces.
    std::istringstream rest(stat.substr(std::min(stat.size(), stat.rfind(')') + 1)));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stoull(field);
      if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  long OpenFiles() const {
    std::error_code ec;
    long n = 0;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
      ++n;
    return n;
  }

 private:
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Two of the cores the bench was started on go to the server, the rest to
  // the users' side, so that the two do not take each other's time. The split
  // is made from the cores the process had at its start, not from what an
  // earlier run of the same process left it.
  void PinToTwoCores() {
    const cpu_set_t& mine = StartingCores();
    std::vector<int> cpus;
    for (int i = 0; i < CPU_SETSIZE; ++i)
      if (CPU_ISSET(i, &mine)) cpus.push_back(i);
    cores_ = static_cast<int>(cpus.size());
    if (cpus.size() <= 2) return;
    cpu_set_t server, driver;
    CPU_ZERO(&server);
    CPU_ZERO(&driver);
    for (size_t i = 0; i < cpus.size(); ++i) CPU_SET(cpus[i], i < 2 ? &server : &driver);
    // Every thread of the server is made after this, and inherits it.
    if (sched_setaffinity(pid_, sizeof server, &server) == 0) cores_ = 2;
    sched_setaffinity(0, sizeof driver, &driver);
    narrowed_ = true;
  }

 public:
  // The cores the process may use when it starts; read once, before any run narrows them.
  static const cpu_set_t& StartingCores() {
    static const cpu_set_t cores = [] {
      cpu_set_t set;
      CPU_ZERO(&set);
      if (sched_getaffinity(0, sizeof set, &set) != 0) CPU_ZERO(&set);
      return set;
    }();
    return cores;
  }

 private:
  pid_t pid_ = -1;
  std::string dir_, token_ = "DEMO", pgDatabase_;
  std::unique_ptr<balemo::db::Connection> counter_;
  PgTarget pg_;
  tcp::endpoint endpoint_;
  int cores_ = 0;
  bool narrowed_ = false;  // the bench's own cores were narrowed to the driver's
};

// ------------------------------------------------------------------ the users

// What a run shares: where to go, and the phase it is in.
struct Load {
  tcp::endpoint server;
  std::string token;
  std::atomic<int> settled{0};      // users done with signing in, well or not
  std::function<void()> nextUser;   // lets the next user start signing in
  std::atomic<bool> steady{false};  // every user has settled: round trips count
  std::atomic<bool> stop{false};
  bool quietSignIn = false;  // users start their events once every user has settled
};

// The events of a user's cycle.
constexpr int kEventKinds = 7;

struct Tally {
  bool signedIn = false, busy = false;
  std::vector<double> ms;                   // round trips of the steady load
  std::vector<double> byKind[kEventKinds];  // the same, by the event of the cycle
  long events = 0, errors = 0, timeouts = 0, reconnects = 0;
  std::string firstError;
};

const json* Control(const json& def, const std::string& name) {
  if (def.value("n", "") == name) return &def;
  if (auto ch = def.find("ch"); ch != def.end())
    for (const auto& c : *ch)
      if (const json* found = Control(c, name)) return found;
  return nullptr;
}

class User {
 public:
  User(asio::io_context& io, Load& run, asio::ip::address local, int index)
      : run_(run), stream_(io), local_(local), rng_(index) {}

  asio::awaitable<void> Live() {
    try {
      t_.signedIn = co_await SignIn();
    } catch (const std::exception& e) {
      Fail(std::string("sign-in: ") + e.what());
    }
    ++run_.settled;
    run_.nextUser();
    if (t_.signedIn) co_await Work();
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  const Tally& tally() const { return t_; }

 private:
  using Ops = json;  // the "ops" of an answer

  void Fail(const std::string& what) {
    ++t_.errors;
    if (t_.firstError.empty()) t_.firstError = what;
  }

  // One request on the user's connection; the answer's body, or nothing
  // after counting the error. A connection the server closed while idle is
  // opened again and the request sent again, as a browser does.
  asio::awaitable<std::optional<std::string>> Call(http::verb verb, const std::string& target,
                                                   const std::string& body) {
    for (int attempt = 0;; ++attempt) {
      beast::error_code ec;
      const bool reused = open_;
      if (!open_) {
        stream_.socket().open(local_.is_v4() ? tcp::v4() : tcp::v6(), ec);
        if (!ec) stream_.socket().bind(tcp::endpoint(local_, 0), ec);
        if (!ec) stream_.socket().set_option(tcp::no_delay(true), ec);
        stream_.expires_after(kRequestTimeout);
        if (!ec) co_await stream_.async_connect(run_.server, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
          Broken(ec, "connect");
          co_return std::nullopt;
        }
        open_ = true;
      }
      http::request<http::string_body> req{verb, target, 11};
      req.set(http::field::host, "127.0.0.1");
      if (!cookie_.empty()) req.set(http::field::cookie, cookie_);
      if (verb == http::verb::post) req.set(http::field::content_type, "application/json");
      req.keep_alive(true);
      req.body() = body;
      req.prepare_payload();
      stream_.expires_after(kRequestTimeout);
      co_await http::async_write(stream_, req, asio::redirect_error(asio::use_awaitable, ec));
      http::response<http::string_body> res;
      if (!ec) {
        buffer_.clear();
        co_await http::async_read(stream_, buffer_, res, asio::redirect_error(asio::use_awaitable, ec));
      }
      if (ec) {
        const bool closedIdle = ec == http::error::end_of_stream || ec == asio::error::connection_reset ||
                                ec == asio::error::broken_pipe || ec == asio::error::eof;
        if (reused && closedIdle && attempt == 0) {
          Drop();
          ++t_.reconnects;
          continue;
        }
        Broken(ec, std::string(target));
        co_return std::nullopt;
      }
      for (auto [h, end] = res.equal_range(http::field::set_cookie); h != end; ++h) {
        static const balemo::testkit::Pattern sid("BALEMO_SID=([0-9a-fA-F]+)");
        if (const auto m = sid.Search(std::string(h->value())); !m.empty()) cookie_ = "BALEMO_SID=" + m[1];
      }
      if (!res.keep_alive()) Drop();
      // The server full: at the start, or at the first event of a sign-in
      // page opened while a place was still free. This user goes away.
      if (!t_.signedIn && res.result() == http::status::service_unavailable &&
          res.body().find("\"busy\"") != std::string::npos) {
        t_.busy = true;
        co_return std::nullopt;
      }
      if (res.result() != http::status::ok) {
        Fail(std::string(target) + ": HTTP " + std::to_string(res.result_int()) + " " +
             res.body().substr(0, 200));
        co_return std::nullopt;
      }
      co_return std::move(res.body());
    }
  }

  void Drop() {
    beast::error_code ignored;
    stream_.socket().close(ignored);
    open_ = false;
  }

  void Broken(const beast::error_code& ec, const std::string& where) {
    // The stream's own deadline ends an operation as a time-out, or as
    // cancelled when it ends while another one was still under way.
    if (ec == beast::error::timeout || ec == asio::error::operation_aborted) ++t_.timeouts;
    Fail(where + ": " + ec.message());
    Drop();
  }

  // An event batch; its ops, or nothing after counting the error. A message
  // box is an error here: none of these steps shows one when all is well.
  asio::awaitable<std::optional<Ops>> Send(json batch) {
    auto text = co_await Call(http::verb::post, kEventPath, batch.dump());
    co_return Answer(text);
  }

  std::optional<Ops> Answer(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || j.contains("error") || !j.contains("ops")) {
      Fail("answer: " + text->substr(0, 200));
      return std::nullopt;
    }
    for (const auto& op : j["ops"]) {
      const std::string kind = op.value("op", "");
      if (kind == "dialog" || kind == "ended") {
        Fail("answer: " + op.dump().substr(0, 200));
        return std::nullopt;
      }
    }
    return std::move(j["ops"]);
  }

  // The form of that name an answer brought, its id; -1 when it did not.
  int Shown(const Ops& ops, const std::string& name, const json** def = nullptr) {
    for (const auto& op : ops)
      if (op.value("op", "") == "form" && op["def"].value("n", "") == name) {
        if (def) *def = &op["def"];
        return op["f"].get<int>();
      }
    Fail("no " + name + " came");
    return -1;
  }

  static json Value(int f, const std::string& c, json v) { return {{"f", f}, {"c", c}, {"v", std::move(v)}}; }
  static json Ev(int f, const std::string& c, const char* e) { return {{"f", f}, {"c", c}, {"e", e}}; }
  static json Ev(int f, const std::string& c, const char* e, int a) {
    return {{"f", f}, {"c", c}, {"e", e}, {"a", a}};
  }
  // What the browser sends: the values typed since the last request, then the events.
  static json BatchOf(json values, json events) {
    return {{"values", std::move(values)}, {"events", std::move(events)}};
  }
  static json Batch(json event) { return BatchOf(json::array(), json::array({std::move(event)})); }
  static json Batch(json value, json event) {
    return BatchOf(json::array({std::move(value)}), json::array({std::move(event)}));
  }

  // A form that asks for it hears that the browser drew it.
  asio::awaitable<bool> Ready(int f, const json& def) {
    if (!(def.value("ev", 0) & (1 << 8))) co_return true;
    json batch = Batch(Ev(f, "", "ready"));
    co_return (co_await Send(std::move(batch))).has_value();
  }

  static std::string Plain(std::string caption) {
    static const balemo::testkit::Pattern tag("<[^>]*>");
    return tag.Replace(caption, "");
  }

  // Opens the menu item at the end of that path.
  asio::awaitable<int> Open(const MenuItem& item) {
    int node = 0;
    for (const char* caption : item.path) {
      const int parent = node;
      node = -1;
      for (const auto& n : menuNodes_)
        if (n[1].get<int>() == parent && Plain(n[2].get<std::string>()) == caption) node = n[0].get<int>();
      if (node < 0) {
        Fail(std::string("no menu item ") + caption);
        co_return -1;
      }
    }
    json batch = Batch(Value(menu_, "TreeViewmenu", node), Ev(menu_, "TreeViewmenu", "change"));
    auto ops = co_await Send(std::move(batch));
    const json* def = nullptr;
    const int f = ops ? Shown(*ops, item.form, &def) : -1;
    if (f < 0 || !co_await Ready(f, *def)) co_return -1;
    co_return f;
  }

  // Whether an answer sets that control visible.
  static bool MadeVisible(const Ops& ops, const std::string& control) {
    for (const auto& op : ops)
      if (op.value("op", "") == "set" && op.value("c", "") == control && op.contains("p") &&
          op["p"].value("vis", false))
        return true;
    return false;
  }

  // The rows an answer sent for a grid; -1 when it sent none.
  static int Rows(const Ops& ops, const std::string& grid) {
    int rows = -1;
    for (const auto& op : ops)
      if (op.value("op", "") == "set" && op.value("c", "") == grid && op.contains("p") &&
          op["p"].contains("rows"))
        rows = static_cast<int>(op["p"]["rows"].size());
    return rows;
  }

  // The rows a grid counts in all, as its last "set" says; -1 when none said.
  static int Total(const Ops& ops, const std::string& grid) {
    int total = -1;
    for (const auto& op : ops)
      if (op.value("op", "") == "set" && op.value("c", "") == grid && op.contains("p") &&
          op["p"].contains("total"))
        total = op["p"]["total"].get<int>();
    return total;
  }

  asio::awaitable<bool> SignIn() {
    if (!co_await Call(http::verb::get, kPagePath, kNoBody)) co_return false;
    auto start = Answer(co_await Call(http::verb::post, kStartPath, kEmptyObject));
    if (t_.busy) co_return false;
    const int login = start ? Shown(*start, "flogin") : -1;
    if (login < 0) co_return false;
    json batch = Batch(Value(login, "edittoken", run_.token), Ev(login, "btntoken", "click"));
    if (!co_await Send(std::move(batch))) co_return false;
    batch = BatchOf(json::array({Value(login, "editusuario", "DEMO"), Value(login, "editpassword", "demo")}),
                    json::array({Ev(login, "UniButton1", "click")}));
    auto ops = co_await Send(std::move(batch));
    const int company = ops ? Shown(*ops, "fcambiocompania") : -1;
    if (company < 0) co_return false;
    batch = Batch(Ev(company, "btnaceptar", "click"));
    ops = co_await Send(std::move(batch));
    const json* def = nullptr;
    menu_ = ops ? Shown(*ops, "fmenu", &def) : -1;
    if (menu_ < 0) co_return false;
    const json* tree = Control(*def, "TreeViewmenu");
    if (!tree) co_return false;
    menuNodes_ = tree->at("p").at("nodes");
    if (!co_await Ready(menu_, *def)) co_return false;
    // The article master with its pick list open.
    articles_ = co_await Open(kArticleMaster);
    if (articles_ < 0 || !co_await Send(Batch(Ev(articles_, "btnarticulo", "click")))) co_return false;
    // The entry of products with its pick list of pending entries open.
    entry_ = co_await Open(kProductEntry);
    if (entry_ < 0 || !co_await Send(Batch(Ev(entry_, "UniButton4", "click")))) co_return false;
    inquiry_ = co_await Open(kReceivablesInquiry);
    co_return inquiry_ > 0;
  }

  // One event a second, each user at his own moment of the second.
  asio::awaitable<void> Work() {
    asio::steady_timer timer(stream_.get_executor());
    for (; run_.quietSignIn && !run_.steady && !run_.stop; co_await timer.async_wait(asio::use_awaitable))
      timer.expires_after(50ms);
    auto next = Clock::now() + std::chrono::milliseconds(rng_() % 1000);
    for (int step = 0; !run_.stop; ++step) {
      timer.expires_at(next);
      co_await timer.async_wait(asio::use_awaitable);
      if (run_.stop) break;
      next += 1s;
      const bool counted = run_.steady;
      const long errorsBefore = t_.errors;
      const auto t0 = Clock::now();
      co_await Step(step);
      if (counted && !run_.stop) {
        ++t_.events;
        if (t_.errors == errorsBefore) {
          const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
          t_.ms.push_back(ms);
          t_.byKind[step % kKinds].push_back(ms);
        }
      }
      if (next < Clock::now()) next = Clock::now();
    }
  }

 public:
  static constexpr int kKinds = kEventKinds;
  static constexpr const char* kKindNames[kKinds] = {"article search", "article accepted", "entry pick list",
                                                     "inquiry Buscar", "inquiry next row", "inquiry default",
                                                     "inquiry length"};

 private:
  // The event of that step of the cycle.
  json StepBatch(int step) {
    switch (step % kKinds) {
      case 0:  // a description typed in the article pick list, and the box left
        // Never the text of the last search: a grid that would show the same
        // rows again is not sent again.
        for (const std::string last = typed_; typed_ == last;) typed_ = "número " + std::to_string(1 + rng_() % 999);
        return Batch(Value(articles_, "framearticulos.editbuscar", typed_),
                     Ev(articles_, "framearticulos.editbuscar", "exit"));
      case 1: {  // a row of what was found accepted, and the pick list opened again
        json values = json::array();
        if (found_ > 0)
          values.push_back(Value(articles_, "framearticulos.UniDBGrid1", static_cast<int>(rng_() % found_)));
        return BatchOf(std::move(values), json::array({Ev(articles_, "framearticulos.UniButton2", "click"),
                                                       Ev(articles_, "btnarticulo", "click")}));
      }
      case 2:  // the pending entries searched
        return Batch(Ev(entry_, "frametrs.btnbuscar", "click"));
      case 3: {  // a cédula typed in the inquiry, and "Buscar"
        const int people = kCustomers / kAccountsPerPerson;
        for (const std::string last = cedula_; cedula_ == last;)
          cedula_ = "CED-" + std::to_string(100000 + rng_() % people);
        return Batch(Value(inquiry_, "editcedula", cedula_), Ev(inquiry_, "btnbuscar", "click"));
      }
      case 4:  // the next customer of the inquiry's list
        return Batch(Value(inquiry_, "gridclientes", customers_ > 1 ? 1 : 0), Ev(inquiry_, "gridclientes", "change"));
      case 5:  // "Buscar" with the default filter: every customer is overdue
        return Batch(Value(inquiry_, "editcedula", ""), Ev(inquiry_, "btnbuscar", "click"));
      default:  // the length of that list, which its first window went out without
        return Batch(Ev(inquiry_, "gridclientes", "rows", 0));
    }
  }

  asio::awaitable<void> Step(int step) {
    json batch = StepBatch(step);
    auto ops = co_await Send(std::move(batch));
    if (!ops) co_return;
    switch (step % kKinds) {
      case 0:  // the rows the search found, for the next step to pick from
        found_ = std::max(0, Rows(*ops, "framearticulos.UniDBGrid1"));
        if (found_ == 0) Fail("the search for " + typed_ + " found nothing");
        break;
      case 1:
        if (!MadeVisible(*ops, "framearticulos")) Fail("the article pick list did not open again");
        break;
      case 2:
        if (Rows(*ops, "frametrs.UniDBGrid1") < 0) Fail("the pending entries did not come");
        break;
      case 3:
        customers_ = std::max(0, Rows(*ops, "gridclientes"));
        if (customers_ != kAccountsPerPerson)
          Fail("the inquiry listed " + std::to_string(customers_) + " customers for " + cedula_);
        break;
      case 5: {
        // Only a window of rows sent.
        const int sent = Rows(*ops, "gridclientes");
        if (sent <= 0 || sent > kMostRowsSent)
          Fail("the inquiry's default search sent " + std::to_string(sent) + " rows");
        break;
      }
      case 6: {
        // Every customer counted (the demo company's own besides).
        const int listed = Total(*ops, "gridclientes");
        if (listed < kCustomers)
          Fail("the inquiry's default search counted " + std::to_string(listed) + " customers");
        break;
      }
    }
  }

  Load& run_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  asio::ip::address local_;
  bool open_ = false;
  std::string cookie_, typed_;
  std::minstd_rand rng_;
  Tally t_;
  json menuNodes_;
  std::string cedula_;
  int menu_ = -1, articles_ = -1, entry_ = -1, inquiry_ = -1, found_ = 0, customers_ = 0;
};

double Pct(const std::vector<double>& v, double p) {
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

void RaiseFileLimit() {
  rlimit l{};
  if (getrlimit(RLIMIT_NOFILE, &l) == 0 && l.rlim_cur < l.rlim_max) {
    l.rlim_cur = l.rlim_max;
    setrlimit(RLIMIT_NOFILE, &l);
  }
}

// What one run measured.
struct RunFigures {
  int users = 0, attempted = 0, maxSessions = 0, signedIn = 0, busy = 0, peakPg = -1;
  double signInSeconds = 0, eventsPerSecond = 0, p50 = 0, p95 = 0, p99 = 0, cpuMsPerEvent = 0;
  long errors = 0, timeouts = 0, reconnects = 0;
  double rssPerUserKb = 0, fdsPerUser = 0;
};

// Sign-in pages nobody uses (BALEMO_LOAD_SIGN_IN_PAGES of them), opened as
// the users come from 200 loopback addresses of their own, plus an office of
// 100 behind one more; each then says every 15 s that it is still open, as an
// idle sign-in form does. The users must not notice them.
class PageFlood {
 public:
  PageFlood(tcp::endpoint server, int pages) : server_(server), pages_(pages) {}
  void Run(const std::atomic<bool>& stop) {
    const uint32_t base = asio::ip::make_address_v4("127.1.0.1").to_uint();
    std::vector<std::pair<uint32_t, std::string>> open;  // address, cookie
    for (int i = 0; i < pages_ + 100 && !stop; ++i) {
      const uint32_t from = i < pages_ ? base + i % 200 : base + 200;
      if (std::string cookie = Ask(from, "/api/start", ""); !cookie.empty()) open.emplace_back(from, cookie);
    }
    for (auto next = Clock::now(); !stop; std::this_thread::sleep_for(50ms)) {
      if (Clock::now() < next) continue;
      next = Clock::now() + 15s;
      for (const auto& [from, cookie] : open)
        if (!stop) Ask(from, "/api/alive", cookie);
    }
  }

 private:
  // One request on a connection of its own; the cookie it set.
  std::string Ask(uint32_t from, const char* target, const std::string& cookie) {
    asio::io_context io;
    tcp::socket s(io);
    beast::error_code ec;
    s.open(tcp::v4(), ec);
    s.bind(tcp::endpoint(asio::ip::address_v4(from), 0), ec);
    s.connect(server_, ec);
    if (ec) return {};
    http::request<http::string_body> req{http::verb::post, target, 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::content_type, "application/json");
    if (!cookie.empty()) req.set(http::field::cookie, cookie);
    req.body() = "{}";
    req.keep_alive(false);
    req.prepare_payload();
    http::write(s, req, ec);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(s, buffer, res, ec);
    if (ec) return {};
    const std::string set(res[http::field::set_cookie]);
    return set.substr(0, set.find(';'));
  }

  tcp::endpoint server_;
  int pages_;
};

std::vector<int> UserCounts() {
  std::vector<int> counts;
  std::istringstream in(Env("BALEMO_LOAD_USERS", "50"));
  for (std::string word; std::getline(in, word, ',');)
    if (const int n = std::atoi(word.c_str()); n > 0) counts.push_back(n);
  if (counts.empty()) counts.push_back(50);
  return counts;
}

// One run: a server of its own, `users` users signing in and then working.
std::optional<RunFigures> RunUsers(int users, benchmark::State& state) {
  const int seconds = EnvInt("BALEMO_LOAD_SECONDS", 3);
  const int perAddress = EnvInt("BALEMO_LOAD_PER_ADDRESS", 50);
  const int signing = EnvInt("BALEMO_LOAD_SIGNING", 8);
  RunFigures r;
  r.users = users;
  r.maxSessions = EnvInt("BALEMO_LOAD_MAX_SESSIONS", users);
  ServerProcess server;
  if (const std::string why = server.Start(r.maxSessions); !why.empty()) {
    state.SkipWithError(why.c_str());
    return std::nullopt;
  }
  std::this_thread::sleep_for(200ms);
  const long rss0 = server.Rss(), fds0 = server.OpenFiles();

  Load run;
  run.quietSignIn = !Env("BALEMO_LOAD_QUIET_SIGN_IN", "").empty();
  run.server = server.Endpoint();
  run.token = server.Token();
  asio::io_context io;
  std::vector<std::unique_ptr<User>> all;
  const uint32_t loopback = asio::ip::make_address_v4("127.0.0.1").to_uint();
  for (int i = 0; i < users; ++i)
    all.push_back(std::make_unique<User>(io, run, asio::ip::make_address_v4(loopback + i / perAddress), i));
  // Users arrive as fast as the server signs them in, a few at a time:
  // a burst of thousands at once would measure only the queue.
  // A server that cannot sign everyone in within BALEMO_LOAD_SIGNIN_LIMIT
  // seconds (600) is measured with the users it has: the ones not started
  // by then never come.
  std::atomic<int> started{0};
  std::atomic<bool> closed{false};
  run.nextUser = [&] {
    if (closed) return;
    if (const int i = started++; i < users) asio::co_spawn(io, all[i]->Live(), asio::detached);
  };
  for (int i = 0; i < signing; ++i) run.nextUser();
  auto work = asio::make_work_guard(io);
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) threads.emplace_back([&] { io.run(); });
  // EnvInt reads at least 1: unset, no page is opened.
  const int idlePages = std::max(0, std::atoi(Env("BALEMO_LOAD_SIGN_IN_PAGES", "0").c_str()));
  PageFlood flood(run.server, idlePages);
  std::atomic<bool> floodStop{false};
  std::thread flooding;
  if (idlePages > 0) flooding = std::thread([&] { flood.Run(floodStop); });

  const auto t0 = Clock::now();
  const auto limit = std::chrono::seconds(EnvInt("BALEMO_LOAD_SIGNIN_LIMIT", 600));
  for (auto said = t0; run.settled < std::min<int>(users, started); std::this_thread::sleep_for(20ms)) {
    if (Clock::now() - said > 10s) {
      said = Clock::now();
      std::fprintf(stderr, "load_bench: %d of %d users settled after %.0f s\n", run.settled.load(), users,
                   std::chrono::duration<double>(said - t0).count());
    }
    if (!closed && Clock::now() - t0 > limit) {
      closed = true;
      std::fprintf(stderr, "load_bench: sign-in closed after %.0f s\n", std::chrono::duration<double>(limit).count());
    }
  }
  r.attempted = std::min<int>(users, started);
  r.signInSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const long rss1 = server.Rss(), fds1 = server.OpenFiles();
  run.steady = true;
  const auto s0 = Clock::now();
  const double cpu0 = server.CpuSeconds();
  // On PostgreSQL the company database's connections are counted as the
  // load runs; elsewhere the bench only waits.
  while (Clock::now() - s0 < std::chrono::seconds(seconds)) {
    r.peakPg = std::max(r.peakPg, server.PgConnections());
    std::this_thread::sleep_for(250ms);
  }
  const double cpu1 = server.CpuSeconds();
  run.steady = false;
  const double steadySeconds = std::chrono::duration<double>(Clock::now() - s0).count();
  run.stop = true;
  floodStop = true;
  if (flooding.joinable()) flooding.join();
  work.reset();
  for (auto& t : threads) t.join();

  long events = 0;
  std::vector<double> ms, byKind[User::kKinds];
  std::vector<std::string> firstErrors;
  for (const auto& u : all) {
    const Tally& t = u->tally();
    r.signedIn += t.signedIn;
    r.busy += t.busy;
    events += t.events;
    r.errors += t.errors;
    r.timeouts += t.timeouts;
    r.reconnects += t.reconnects;
    ms.insert(ms.end(), t.ms.begin(), t.ms.end());
    for (int k = 0; k < User::kKinds; ++k) byKind[k].insert(byKind[k].end(), t.byKind[k].begin(), t.byKind[k].end());
    if (!t.firstError.empty() && firstErrors.size() < 5) firstErrors.push_back(t.firstError);
  }
  std::sort(ms.begin(), ms.end());
  const double per = std::max(1, r.signedIn);
  r.eventsPerSecond = events / steadySeconds;
  r.p50 = Pct(ms, 0.50);
  r.p95 = Pct(ms, 0.95);
  r.p99 = Pct(ms, 0.99);
  r.cpuMsPerEvent = events > 0 ? (cpu1 - cpu0) * 1000 / events : 0;
  r.rssPerUserKb = (rss1 - rss0) / per;
  r.fdsPerUser = (fds1 - fds0) / per;
  const std::string at = "_" + std::to_string(users);
  auto& c = state.counters;
  c["signed_in" + at] = r.signedIn;
  c["busy" + at] = r.busy;
  c["events_per_s" + at] = r.eventsPerSecond;
  c["p99_ms" + at] = r.p99;
  c["cpu_ms_per_event" + at] = r.cpuMsPerEvent;
  c["errors" + at] = r.errors;
  c["rss_per_user_kb" + at] = r.rssPerUserKb;
  c["fds_per_user" + at] = r.fdsPerUser;
  std::printf(
      "load (%s, server on %d cores, --max-sessions %d): users %d (came %d) signed in %d, busy pages %d, in %.1f s; "
      "%.0f events/s; round trip p50 %.1f ms p95 %.1f ms p99 %.1f ms; server CPU %.3f ms per event; errors %ld "
      "(time-outs %ld, reconnections %ld); server RSS %.1f MB -> %.1f MB (%.0f kB per user); open files %ld -> "
      "%ld (%.2f per user)",
      OnPostgres() ? "PostgreSQL" : "SQLite", server.CoresGiven(), r.maxSessions, users, r.attempted, r.signedIn,
      r.busy,
      r.signInSeconds, r.eventsPerSecond, r.p50, r.p95, r.p99, r.cpuMsPerEvent, r.errors, r.timeouts,
      r.reconnects, rss0 / 1024.0, rss1 / 1024.0, r.rssPerUserKb, fds0, fds1, r.fdsPerUser);
  if (r.peakPg >= 0) std::printf("; company database connections at most %d", r.peakPg);
  std::printf("\n");
  for (int k = 0; k < User::kKinds; ++k) {
    std::sort(byKind[k].begin(), byKind[k].end());
    std::printf("  %-18s p50 %.1f ms p95 %.1f ms p99 %.1f ms\n", User::kKindNames[k], Pct(byKind[k], 0.50),
                Pct(byKind[k], 0.95), Pct(byKind[k], 0.99));
  }
  for (const auto& e : firstErrors) std::printf("  first error of a user: %s\n", e.c_str());
  std::fflush(stdout);
  return r;
}

void Verdict(bool passed, const std::string& target, const std::string& figure) {
  std::printf("  target %-58s %s (%s)\n", target.c_str(), passed ? "PASS" : "FAIL", figure.c_str());
}

std::string Fmt(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

void BM_SignedInUsers(benchmark::State& state) {
  RaiseFileLimit();
  ServerProcess::StartingCores();
  const double p99Target = EnvInt("BALEMO_LOAD_P99_MS", 50);
  for (auto _ : state) {
    std::vector<RunFigures> runs;
    for (int users : UserCounts()) {
      auto r = RunUsers(users, state);
      if (!r) return;
      runs.push_back(*r);
    }
    std::printf("targets:\n");
    for (const RunFigures& r : runs) {
      const std::string at = " at " + std::to_string(r.users) + " users";
      Verdict(r.p99 < p99Target && r.errors == 0 && r.attempted == r.users, "p99 under " + Fmt("%.0f", p99Target) + " ms" + at,
              "p99 " + Fmt("%.1f", r.p99) + " ms, " + std::to_string(r.errors) + " errors, " +
                  std::to_string(r.attempted) + " users came");
      Verdict(r.rssPerUserKb <= 1024 && r.fdsPerUser <= 4, "memory <= 1 MB and files <= 4 per session" + at,
              Fmt("%.0f", r.rssPerUserKb) + " kB, " + Fmt("%.2f", r.fdsPerUser) + " files");
      if (r.maxSessions < r.users)
        Verdict(r.signedIn == r.maxSessions && r.busy == r.users - r.maxSessions && r.errors == 0,
                "a full server: " + std::to_string(r.maxSessions) + " in, the rest busy, none lost" + at,
                std::to_string(r.signedIn) + " in, " + std::to_string(r.busy) + " busy, " +
                    std::to_string(r.errors) + " errors");
    }
    if (runs.size() > 1) {
      double lo = runs[0].cpuMsPerEvent, hi = lo;
      for (const RunFigures& r : runs) lo = std::min(lo, r.cpuMsPerEvent), hi = std::max(hi, r.cpuMsPerEvent);
      Verdict(lo > 0 && hi <= lo * 1.2, "server CPU per event flat (within 20 %)",
              Fmt("%.3f", lo) + " to " + Fmt("%.3f", hi) + " ms");
    }
    std::fflush(stdout);
  }
}
BENCHMARK(BM_SignedInUsers)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
