// Many signed-in users against a real balemo server process, each user on
// his own keep-alive connection as a browser keeps it.
//
// The bench prepares a fresh data folder (on PostgreSQL a fresh company
// database made by "balemo create-company --demo") with 10,000 articles, 20
// lines of 5 sub-lines and 10 units of measure in the demo company, starts
// the server on it pinned to two cores, and then every user:
//  - loads the page, asks for what to draw and signs in through the sign-in
//    forms (token, user DEMO with password demo, company and location);
//  - opens three forms from the menu: the article master, the lines and
//    sub-lines catalogue and the units of measure catalogue;
//  - sends one event a second, in turn: opens the article pick list, types a
//    search and leaves the box, picks a row and accepts it, moves the
//    record of each catalogue's navigator.
// Every answer must be HTTP 200 with no "error" and no message box; anything
// else, a time-out (10 s) included, counts as an error.
//
// Printed as counters and as one line: users, events per second, event round
// trips (p50/p95/p99, only once every user has signed in), the server's CPU
// time per event over the steady load, errors, and the server's resident
// memory and open files before sign-in and with every user signed in and his
// three forms open, per signed-in user.
//
// Environment: BALEMO_LOAD_USERS (50), BALEMO_LOAD_SECONDS of steady load (3),
// BALEMO_LOAD_PER_ADDRESS users per loopback client address (50; a server
// limits the connections of one address), BALEMO_LOAD_SIGNING users signing
// in at once (8), BALEMO_LOAD_SERVER another balemo executable,
// BALEMO_LOAD_SERVER_ARGS more words for its command line (--max-sessions
// 2500), and BALEMO_TEST_BACKEND / BALEMO_TEST_PG_HOST / _PORT / _USER for
// PostgreSQL.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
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
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/setup/setup.h"
#include "platform/db/connection.h"
#include "testkit/dbkit.h"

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

extern "C" char** environ;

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

// The three forms every user keeps open, by their place in the menu.
struct MenuItem {
  const char* branch;
  const char* caption;
  const char* form;
};
constexpr MenuItem kArticleMaster{"Definición", "Productos y servicios", "farticulos"},
    kLinesCatalogue{"Definición", "Lineas y sublineas", "flineassublineas"},
    kUnitsCatalogue{"Definición", "Unidades de medidas", "funidadesmedidas"};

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
pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  return pid;
}

// The exit status of a program Spawn started, once it ends.
int Wait(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The demo company with a catalogue as large as a store's: 10 units of
// measure, 20 lines of 5 sub-lines each and 10,000 articles spread over them,
// each table filled by one statement over a counting query.
void FillCompany(balemo::db::Connection& c) {
  c.StartTransaction();
  c.ExecScript(R"sql(with recursive n(i) as (select 0 union all select i + 1 from n where i < 9)
insert into unidades_medidas (unm_codigo, unm_descripcion) select 'U' || i, 'Unidad de carga ' || i from n)sql");
  c.ExecScript(R"sql(with recursive n(i) as (select 0 union all select i + 1 from n where i < 19)
insert into lineas (cia_codigo, lin_codigo, lin_descripcion) select '01', 'L' || i, 'Línea ' || i from n)sql");
  c.ExecScript(R"sql(with recursive n(i) as (select 0 union all select i + 1 from n where i < 99)
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion)
select '01', 'L' || (i / 5), 'S' || (i % 5), 'Sublínea ' || i from n)sql");
  c.ExecScript(R"sql(with recursive n(i) as (select 0 union all select i + 1 from n where i < 9999)
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo,
 sbl_codigo, art_precio, art_porciento_itbis)
select '01', '01', 'C' || (100000 + i), 'Artículo de carga número ' || i, 'REF-' || i, 'L' || (i % 20),
 'S' || (i / 20 % 5), 10 + i % 990, 18 from n)sql");
  c.Commit();
  c.ExecScript("analyze");
}

// A balemo server on a data folder of its own, and what it holds.
class ServerProcess {
 public:
  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) std::this_thread::sleep_for(100ms);
      if (waitpid(pid_, nullptr, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    if (!pgDatabase_.empty()) {
      try {
        balemo::db::Connection admin;
        pg_.Configure(admin, "postgres");
        admin.Connect();
        admin.ExecScript("DROP DATABASE IF EXISTS " + pgDatabase_ + " WITH (FORCE)");
      } catch (const std::exception& e) {
        std::cerr << "load_bench: " << e.what() << "\n";
      }
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Prepares the data folder and starts the server; an empty string, or why not.
  std::string Start() {
    const std::string app = Env("BALEMO_LOAD_SERVER", BALEMO_LOAD_APP);
    char tmpl[] = "/tmp/balemo-load-XXXXXX";
    if (!mkdtemp(tmpl)) return "no temporary folder";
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
    std::vector<std::string> args = {app, "--data", data, "--port", "0"};
    std::istringstream more(Env("BALEMO_LOAD_SERVER_ARGS", ""));
    for (std::string w; more >> w;) args.push_back(w);
    pid_ = Spawn(args, log);
    if (pid_ <= 0) return "cannot start " + app;
    PinToTwoCores();
    static const std::regex listening(R"(listening on http://([0-9.]+):([0-9]+)/)");
    for (int i = 0; i < 600; ++i) {
      std::smatch m;
      const std::string out = Slurp(log);
      if (std::regex_search(out, m, listening)) {
        endpoint_ = tcp::endpoint(asio::ip::make_address(m[1].str()), std::stoi(m[2].str()));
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
  // Two of the cores this process may use go to the server, the rest to the
  // users' side, so that the two do not take each other's time.
  void PinToTwoCores() {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    if (sched_getaffinity(0, sizeof mine, &mine) != 0) return;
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
  }

  pid_t pid_ = -1;
  std::string dir_, token_ = "DEMO", pgDatabase_;
  PgTarget pg_;
  tcp::endpoint endpoint_;
  int cores_ = 0;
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
};

struct Tally {
  bool signedIn = false;
  std::vector<double> ms;  // round trips of the steady load
  std::vector<double> byKind[5];  // the same, by the event of the cycle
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
        static const std::regex sid("BALEMO_SID=([0-9a-fA-F]+)");
        std::smatch m;
        const std::string v(h->value());
        if (std::regex_search(v, m, sid)) cookie_ = "BALEMO_SID=" + m[1].str();
      }
      if (!res.keep_alive()) Drop();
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

  // Opens the menu item of that caption under the branch of that caption.
  asio::awaitable<int> Open(const MenuItem& item, int* rows = nullptr) {
    int parent = -1, node = -1;
    for (const auto& n : menuNodes_)
      if (n[2].get<std::string>() == std::string("<b>") + item.branch + "</b>") parent = n[0].get<int>();
    for (const auto& n : menuNodes_)
      if (n[1].get<int>() == parent && n[2].get<std::string>() == item.caption) node = n[0].get<int>();
    if (node < 0) {
      Fail(std::string("no menu item ") + item.caption);
      co_return -1;
    }
    json batch = Batch(Value(menu_, "TreeViewmenu", node), Ev(menu_, "TreeViewmenu", "change"));
    auto ops = co_await Send(std::move(batch));
    const json* def = nullptr;
    const int f = ops ? Shown(*ops, item.form, &def) : -1;
    if (f < 0 || !co_await Ready(f, *def)) co_return -1;
    if (rows) {
      const json* grid = Control(*def, "UniDBGrid1");
      *rows = grid && grid->at("p").contains("rows") ? static_cast<int>(grid->at("p")["rows"].size()) : 0;
    }
    co_return f;
  }

  asio::awaitable<bool> SignIn() {
    if (!co_await Call(http::verb::get, kPagePath, kNoBody)) co_return false;
    auto start = Answer(co_await Call(http::verb::post, kStartPath, kEmptyObject));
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
    articles_ = co_await Open(kArticleMaster);
    lines_ = co_await Open(kLinesCatalogue, &lineRows_);
    units_ = co_await Open(kUnitsCatalogue, &unitRows_);
    co_return articles_ > 0 && lines_ > 0 && units_ > 0;
  }

  // One event a second, each user at his own moment of the second.
  asio::awaitable<void> Work() {
    asio::steady_timer timer(stream_.get_executor());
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
          t_.byKind[step % 5].push_back(ms);
        }
      }
      if (next < Clock::now()) next = Clock::now();
    }
  }

  // The event of that step of the cycle.
  json StepBatch(int step) {
    switch (step % 5) {
      case 0:  // the pick list beside the article code
        return Batch(Ev(articles_, "btnarticulo", "click"));
      case 1:  // a description typed, and the box left
        typed_ = "número " + std::to_string(1 + rng_() % 999);
        return Batch(Value(articles_, "framearticulos.editbuscar", typed_),
                     Ev(articles_, "framearticulos.editbuscar", "exit"));
      case 2: {  // a row of what was found, accepted
        json values = json::array();
        if (found_ > 0)
          values.push_back(Value(articles_, "framearticulos.UniDBGrid1", static_cast<int>(rng_() % found_)));
        return BatchOf(std::move(values), json::array({Ev(articles_, "framearticulos.UniButton2", "click")}));
      }
      case 3:  // another line in the lines' navigator
        return Batch(Value(lines_, "UniDBGrid1", step / 5 % std::max(1, lineRows_)),
                     Ev(lines_, "UniDBGrid1", "change"));
      default:  // another unit in the units' navigator
        return Batch(Value(units_, "UniDBGrid1", step / 5 % std::max(1, unitRows_)),
                     Ev(units_, "UniDBGrid1", "change"));
    }
  }

  asio::awaitable<void> Step(int step) {
    json batch = StepBatch(step);
    auto ops = co_await Send(std::move(batch));
    if (step % 5 != 1 || !ops) co_return;
    // The rows the search found, for the next step to pick from.
    found_ = 0;
    for (const auto& op : *ops)
      if (op.value("op", "") == "set" && op.value("c", "") == "framearticulos.UniDBGrid1" &&
          op["p"].contains("rows"))
        found_ = static_cast<int>(op["p"]["rows"].size());
    if (found_ == 0) Fail("the search for " + typed_ + " found nothing");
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
  int menu_ = -1, articles_ = -1, lines_ = -1, units_ = -1, lineRows_ = 0, unitRows_ = 0, found_ = 0;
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

void BM_SignedInUsers(benchmark::State& state) {
  const int users = EnvInt("BALEMO_LOAD_USERS", 50);
  const int seconds = EnvInt("BALEMO_LOAD_SECONDS", 3);
  const int perAddress = EnvInt("BALEMO_LOAD_PER_ADDRESS", 50);
  const int signing = EnvInt("BALEMO_LOAD_SIGNING", 8);
  RaiseFileLimit();
  for (auto _ : state) {
    ServerProcess server;
    if (const std::string why = server.Start(); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
    std::this_thread::sleep_for(200ms);
    const long rss0 = server.Rss(), fds0 = server.OpenFiles();

    Load run;
    run.server = server.Endpoint();
    run.token = server.Token();
    asio::io_context io;
    std::vector<std::unique_ptr<User>> all;
    const uint32_t loopback = asio::ip::make_address_v4("127.0.0.1").to_uint();
    for (int i = 0; i < users; ++i)
      all.push_back(std::make_unique<User>(io, run, asio::ip::make_address_v4(loopback + i / perAddress), i));
    // Users arrive as fast as the server signs them in, a few at a time:
    // a burst of thousands at once would measure only the queue.
    std::atomic<int> started{0};
    run.nextUser = [&] {
      if (const int i = started++; i < users) asio::co_spawn(io, all[i]->Live(), asio::detached);
    };
    for (int i = 0; i < signing; ++i) run.nextUser();
    auto work = asio::make_work_guard(io);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) threads.emplace_back([&] { io.run(); });

    const auto t0 = Clock::now();
    while (run.settled < users) std::this_thread::sleep_for(20ms);
    const double signInSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const long rss1 = server.Rss(), fds1 = server.OpenFiles();
    run.steady = true;
    const auto s0 = Clock::now();
    const double cpu0 = server.CpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu1 = server.CpuSeconds();
    run.steady = false;
    const double steadySeconds = std::chrono::duration<double>(Clock::now() - s0).count();
    run.stop = true;
    work.reset();
    for (auto& t : threads) t.join();

    int signedIn = 0;
    long events = 0, errors = 0, timeouts = 0, reconnects = 0;
    std::vector<double> ms, byKind[5];
    std::vector<std::string> firstErrors;
    for (const auto& u : all) {
      const Tally& t = u->tally();
      signedIn += t.signedIn;
      events += t.events;
      errors += t.errors;
      timeouts += t.timeouts;
      reconnects += t.reconnects;
      ms.insert(ms.end(), t.ms.begin(), t.ms.end());
      for (int k = 0; k < 5; ++k) byKind[k].insert(byKind[k].end(), t.byKind[k].begin(), t.byKind[k].end());
      if (!t.firstError.empty() && firstErrors.size() < 5) firstErrors.push_back(t.firstError);
    }
    std::sort(ms.begin(), ms.end());
    const double per = std::max(1, signedIn);
    auto& c = state.counters;
    c["users"] = users;
    c["signed_in"] = signedIn;
    c["signin_s"] = signInSeconds;
    c["events_per_s"] = events / steadySeconds;
    c["p50_ms"] = Pct(ms, 0.50);
    c["p95_ms"] = Pct(ms, 0.95);
    c["p99_ms"] = Pct(ms, 0.99);
    const double cpuMsPerEvent = events > 0 ? (cpu1 - cpu0) * 1000 / events : 0;
    c["cpu_ms_per_event"] = cpuMsPerEvent;
    c["errors"] = errors;
    c["timeouts"] = timeouts;
    c["rss_before_mb"] = rss0 / 1024.0;
    c["rss_after_mb"] = rss1 / 1024.0;
    c["rss_per_user_kb"] = (rss1 - rss0) / per;
    c["fds_before"] = fds0;
    c["fds_after"] = fds1;
    c["fds_per_user"] = (fds1 - fds0) / per;
    std::printf(
        "load (%s, server on %d cores): users %d signed in %d in %.1f s; %.0f events/s; round trip p50 %.1f "
        "ms "
        "p95 %.1f ms p99 %.1f ms; server CPU %.3f ms per event; errors %ld (time-outs %ld, reconnections %ld); server RSS %.1f MB -> %.1f "
        "MB "
        "(%.0f kB per user); open files %ld -> %ld (%.2f per user)\n",
        OnPostgres() ? "PostgreSQL" : "SQLite", server.CoresGiven(), users, signedIn, signInSeconds,
        events / steadySeconds, Pct(ms, 0.50), Pct(ms, 0.95), Pct(ms, 0.99), cpuMsPerEvent, errors, timeouts, reconnects,
        rss0 / 1024.0, rss1 / 1024.0, (rss1 - rss0) / per, fds0, fds1, (fds1 - fds0) / per);
    static const char* const kKinds[5] = {"pick list opened", "search typed and left", "row accepted",
                                          "line moved", "unit moved"};
    for (int k = 0; k < 5; ++k) {
      std::sort(byKind[k].begin(), byKind[k].end());
      std::printf("  %-22s p50 %.1f ms p95 %.1f ms p99 %.1f ms\n", kKinds[k], Pct(byKind[k], 0.50),
                  Pct(byKind[k], 0.95), Pct(byKind[k], 0.99));
    }
    for (const auto& e : firstErrors) std::printf("  first error of a user: %s\n", e.c_str());
    std::fflush(stdout);
  }
}
BENCHMARK(BM_SignedInUsers)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
