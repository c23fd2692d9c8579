// Connection upkeep: dropped links, closing with work open, statements freed
// inside transactions, settings replayed on every connect.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "testkit/dbkit.h"

using namespace balemo;
using namespace balemo::db;
using balemo::testkit::Scalar;
using balemo::testkit::TestDatabase;

namespace {

class ConnectionTest : public ::testing::Test {
 protected:
  ConnectionTest() : db_("empty") {
    // These tests are of the application's own sessions on the server.
    testkit::ReachPastPooler(db_);
    ApplySchemaText(db_.conn(), "CREATE TABLE t (id AUTOID, nombre VARCHAR(20) DEFAULT 'sin nombre');\n");
  }
  // Ends the server side of c's link the way a server restart would, and
  // waits until it is gone.
  void DropLink(Connection& c) {
    const std::string pid = Scalar(c, "select pg_backend_pid()");
    auto admin = db_.OpenConnection();
    Scalar(*admin, "select pg_terminate_backend(" + pid + ", 10000)");
  }
  // Ends the server sessions behind these process ids at once, as a restart
  // ends every one, and waits until they are gone.
  void DropLinks(const std::vector<std::string>& pids) {
    auto admin = db_.OpenConnection();
    for (const std::string& pid : pids) Scalar(*admin, "select pg_terminate_backend(" + pid + ", 10000)");
  }
  TestDatabase db_;
};

// Descriptors this process holds on an embedded database's files (the file,
// its log).
size_t OpenFilesOf(const std::string& database) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    if (!ec && target.rfind(database, 0) == 0) ++n;
  }
  return n;
}

TEST_F(ConnectionTest, ClosingWithATransactionOpenGivesItsWorkAndLocksBack) {
  auto a = db_.OpenConnection();
  a->StartTransaction();
  Query ins(a.get());  // still holds its statement after the close
  ins.SQL.Add("insert into t (id) values (1)");
  ins.ExecSQL();
  a->Disconnect();
  EXPECT_FALSE(a->InTransaction());
  auto b = db_.OpenConnection();
  Query other(b.get());
  other.SQL.Add("insert into t (id) values (2)");
  EXPECT_EQ(1, other.ExecSQL());
  EXPECT_EQ("2", Scalar(*b, "select coalesce(sum(id), 0) from t"));
}

TEST_F(ConnectionTest, ClosingLetsTheFileGoWhileQueriesKeepTheirStatements) {
  if (testkit::OnPostgres()) GTEST_SKIP() << "a server link is one socket, closed with the link";
  // A file of its own: no other connection of this process keeps it open.
  const auto dir = std::filesystem::temp_directory_path() / ("balemo-close-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Connection c;
  c.Database = (dir / "cierre.db").string();
  c.Connect();
  c.ExecScript("create table t (id integer primary key, nombre varchar(20))");
  auto read = std::make_unique<Query>(&c);
  auto write = std::make_unique<Query>(&c);
  read->SQL.Add("select count(*) from t");
  write->SQL.Add("insert into t (nombre) values (:n)");
  write->ParamByName("n").SetAsString("uno");
  write->ExecSQL();
  read->Open();
  ASSERT_GT(OpenFilesOf(c.Database), 0u);
  // Both queries still hold a prepared statement: the close must not wait for them.
  c.Disconnect();
  EXPECT_EQ(OpenFilesOf(c.Database), 0u);
  // They run again on a fresh link.
  write->ExecSQL();
  read->Open();
  EXPECT_EQ(read->Fields(0).AsInteger(), 2);
  // A statement outliving its closed link is let go without touching it.
  c.Disconnect();
  read.reset();
  write.reset();
  EXPECT_EQ(OpenFilesOf(c.Database), 0u);
  EXPECT_EQ("2", Scalar(c, "select count(*) from t"));
  c.Disconnect();
  std::filesystem::remove_all(dir);
}

TEST_F(ConnectionTest, SettingsForEveryConnectAreReplayed) {
  Connection c;
  db_.Configure(c);
  c.OnConnectSql = "create temporary table marca (x integer)";
  c.Connect();
  EXPECT_EQ("0", Scalar(c, "select count(*) from marca"));
  c.Disconnect();
  c.Connect();
  EXPECT_EQ("0", Scalar(c, "select count(*) from marca"));
}

TEST_F(ConnectionTest, InsertWithNothingSetWritesTheDefaultsAndDeletingAVanishedRowFails) {
  Query q(&db_.conn());
  q.SQL.Add("select * from t");
  q.UpdateTable = "t";
  q.KeyFields = "id";
  q.Open();
  q.Insert();
  q.Post();
  EXPECT_EQ("sin nombre", Scalar(db_.conn(), "select nombre from t"));
  q.Open();
  ASSERT_EQ(1, q.RecordCount());
  Scalar(db_.conn(), "delete from t returning id");
  EXPECT_THROW(q.Delete(), DbError);
}

TEST_F(ConnectionTest, ADroppedServerLinkIsOpenedAgainByTheNextStatementOutsideATransaction) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "an embedded database has no link to drop";
  auto c = db_.OpenConnection();
  DropLink(*c);
  // The statement that finds the link gone fails (it may have been a write
  // the server took); the next one opens the link again.
  EXPECT_THROW(Scalar(*c, "select count(*) from t"), DbError);
  EXPECT_EQ("0", Scalar(*c, "select count(*) from t"));

  // Inside a transaction the work is lost with the link: only a rollback is allowed.
  c->StartTransaction();
  Scalar(*c, "insert into t (id) values (5) returning id");
  DropLink(*c);
  EXPECT_THROW(Scalar(*c, "select count(*) from t"), DbError);
  EXPECT_THROW(c->Commit(), DbError);
  c->Rollback();
  EXPECT_EQ("0", Scalar(*c, "select count(*) from t"));
}

// Nothing was under way when the link went: a transaction begins on a new
// one, and its work is kept.
TEST_F(ConnectionTest, ATransactionBegunAfterTheIdleLinkWasDroppedBeginsOnANewOne) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "an embedded database has no link to drop";
  auto c = db_.OpenConnection();
  const std::string pid = Scalar(*c, "select pg_backend_pid()");
  DropLink(*c);
  c->StartTransaction();
  EXPECT_NE(pid, Scalar(*c, "select pg_backend_pid()"));
  Scalar(*c, "insert into t (id) values (5) returning id");
  c->Commit();
  EXPECT_EQ("1", Scalar(*db_.OpenConnection(), "select count(*) from t"));
}

// The names of the statements prepared on c's server session whose text
// starts as `text` does, in order.
std::string PreparedNames(Connection& c, const std::string& text) {
  return Scalar(c,
                "select coalesce(string_agg(name, ',' order by name), '') from pg_prepared_statements "
                "where statement like " +
                    QuotedStr(text + "%"));
}

TEST_F(ConnectionTest, ALinkPreparesEachTextOnceAndKeepsNoMoreThanItsCache) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "prepared statements live on the server only on PostgreSQL";
  auto c = db_.OpenConnection();
  c->StartTransaction();
  // A statement run once goes unnamed; one run again is prepared under a
  // name the link keeps for every later query of the same text.
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    Query q(c.get());
    q.SQL.Add("insert into t (id) values (:id)");
    for (int j : {2 * i, 2 * i + 1}) {
      q.ParamByName("id").SetAsInteger(j);
      q.ExecSQL();
    }
    names.insert(PreparedNames(*c, "insert into t"));
  }
  EXPECT_EQ(1u, names.size());
  EXPECT_FALSE(names.begin()->empty());
  // Many texts: those asked for least recently leave the server once the
  // transaction is over, also after a failed statement.
  for (int i = 0; i < 300; ++i) {
    Query q(c.get());
    q.SQL.Add("select " + std::to_string(i) + " from t where id = :id");
    for (int j = 0; j < 2; ++j) {
      q.ParamByName("id").SetAsInteger(j);
      q.Open();
    }
  }
  {
    Query bad(c.get());
    bad.SQL.Add("insert into t (id) values (:id)");
    bad.ParamByName("id").SetAsInteger(1);
    EXPECT_THROW(bad.ExecSQL(), DbError);
  }
  c->Rollback();
  const int kept = std::stoi(Scalar(*c, "select count(*) from pg_prepared_statements"));
  EXPECT_GT(kept, 50);
  EXPECT_LE(kept, 150);
}

// A column added under a statement the link keeps prepared: the statement
// is prepared again and reads the table as it is now.
TEST_F(ConnectionTest, AStatementKeptAcrossATableChangeIsPreparedAgain) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "prepared statements live on the server only on PostgreSQL";
  auto c = db_.OpenConnection();
  Query q(c.get());
  q.SQL.Add("select * from t");
  q.Open();
  q.Open();
  EXPECT_EQ(2, q.FieldCount());
  db_.conn().ExecScript("alter table t add column nota varchar(10)");
  q.Open();
  EXPECT_EQ(3, q.FieldCount());
  Query again(c.get());
  again.SQL.Add("select * from t");
  again.Open();
  EXPECT_EQ(3, again.FieldCount());
}

TEST_F(ConnectionTest, AClosedServerSessionIsTakenUpByTheNextConnectAsIfNew) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "an embedded database keeps no server session";
  auto a = db_.OpenConnection();
  const std::string pid = Scalar(*a, "select pg_backend_pid()");
  const std::string workMem = Scalar(*a, "show work_mem");
  // What a session can leave on the server: a setting, a temporary table, a
  // prepared statement, an advisory lock.
  a->ExecScript(
      "set work_mem = '7MB'; create temporary table tmp_x (i int); prepare p1 as select 1;"
      "select pg_advisory_lock(4711)");
  a->Disconnect();

  auto b = db_.OpenConnection();
  EXPECT_EQ(pid, Scalar(*b, "select pg_backend_pid()"));
  EXPECT_EQ(workMem, Scalar(*b, "show work_mem"));
  EXPECT_EQ("0", Scalar(*b, "select count(*) from pg_prepared_statements"));
  EXPECT_EQ("0", Scalar(*b, "select count(*) from pg_class where relname = 'tmp_x'"));
  // The session's own locks: other tests lock on the same server meanwhile.
  EXPECT_EQ("0", Scalar(*b, "select count(*) from pg_locks where locktype = 'advisory' and pid = " + pid));
  // The settings the link was opened with stay.
  EXPECT_EQ("ISO, YMD", Scalar(*b, "show DateStyle"));

  // A session the server ended while it waited is not handed on.
  b->Disconnect();
  Scalar(db_.conn(), "select pg_terminate_backend(" + pid + ")");
  auto c = db_.OpenConnection();
  EXPECT_EQ("0", Scalar(*c, "select count(*) from t"));
  EXPECT_NE(pid, Scalar(*c, "select pg_backend_pid()"));
}

// A connection that borrows its links from the process's pool, opened.
std::unique_ptr<Connection> Lending(const TestDatabase& db, const std::string& onConnect = "") {
  auto c = std::make_unique<Connection>();
  db.Configure(*c);
  c->OnConnectSql = onConnect;
  c->LendLinks = true;
  c->Connect();
  return c;
}

TEST_F(ConnectionTest, SessionsShareLinksBetweenEventsButNeverAnOpenTransaction) {
  auto a = Lending(db_);
  auto b = Lending(db_);
  // The events that opened them are over.
  a->ReleaseLink();
  b->ReleaseLink();
  Query countA(a.get());
  countA.SQL.Add("select count(*) from t");
  countA.Open();
  const uint64_t first = a->generation();

  // a's event is over: b's next event runs on the link a gave back.
  a->ReleaseLink();
  EXPECT_FALSE(a->HoldsLink());
  EXPECT_TRUE(a->Connected());
  EXPECT_EQ("0", Scalar(*b, "select count(*) from t"));
  EXPECT_EQ(first, b->generation());

  // While b holds that link, a writes in a transaction on another; its
  // query reads through the link a holds now and sees a's own row.
  a->StartTransaction();
  EXPECT_NE(first, a->generation());
  Query insert(a.get());
  insert.SQL.Add("insert into t (id) values (7)");
  insert.ExecSQL();
  countA.Open();
  EXPECT_EQ(1, countA.Fields(0).AsInteger());

  // An open transaction keeps its link when the event ends; b, lent the
  // link back, does not see the uncommitted row.
  const uint64_t writing = a->generation();
  a->ReleaseLink();
  b->ReleaseLink();
  EXPECT_TRUE(a->HoldsLink());
  EXPECT_EQ("0", Scalar(*b, "select count(*) from t"));
  EXPECT_NE(writing, b->generation());
  b->ReleaseLink();
  a->Commit();
  a->ReleaseLink();
  EXPECT_EQ("1", Scalar(*b, "select count(*) from t"));

  // A savepoint lives in its transaction: the link stays with it too.
  a->StartTransaction();
  a->Savepoint("nota");
  a->ReleaseLink();
  EXPECT_TRUE(a->HoldsLink());
  a->Rollback();
  a->ReleaseLink();
  EXPECT_FALSE(a->HoldsLink());
}

// A busy moment of many events at once leaves its links for the next one:
// opening a link again would read the whole schema again.
TEST_F(ConnectionTest, TheLinksOfABusyMomentWaitForTheNext) {
  std::vector<std::unique_ptr<Connection>> events;
  std::set<uint64_t> links;
  for (int i = 0; i < 100; ++i) {
    events.push_back(Lending(db_));
    EXPECT_EQ("0", Scalar(*events.back(), "select count(*) from t"));
    links.insert(events.back()->generation());
  }
  ASSERT_EQ(100u, links.size());
  for (auto& e : events) e->ReleaseLink();
  for (auto& e : events) {
    EXPECT_EQ("0", Scalar(*e, "select count(*) from t"));
    EXPECT_TRUE(links.count(e->generation())) << "a link was opened again";
  }
}

// A server bounds the links it opens to one database: events beyond the
// bound wait for a link another event gives back instead of opening more,
// and a link the server ended frees its place.
TEST_F(ConnectionTest, EventsBeyondTheLinkLimitWaitForALinkGivenBack) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "embedded links take no server connection";
  // A long wait: an event that should wait never gives up here, and one
  // that should not wait is seen not to.
  Connection::SetServerLinkLimit(3, std::chrono::minutes(2));
  struct Unbounded {
    ~Unbounded() { Connection::SetServerLinkLimit(0); }
  } unbounded;
  Connection::CloseIdleServerLinks();
  const auto borrow = [this] {
    auto c = Lending(db_);
    Scalar(*c, "select count(*) from t");
    return c;
  };
  const auto waits = [](std::future<std::unique_ptr<Connection>>& f) {
    return f.wait_for(std::chrono::milliseconds(300)) == std::future_status::timeout;
  };
  const auto takesAtOnce = [](std::future<std::unique_ptr<Connection>>& f) {
    return f.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  };

  std::set<uint64_t> ended;  // links the server ended
  for (const bool serverEndedThem : {false, true}) {
    SCOPED_TRACE(serverEndedThem ? "after the server ended the links" : "fresh");
    std::vector<std::unique_ptr<Connection>> events;
    std::vector<std::string> pids;
    std::set<uint64_t> links;
    for (int i = 0; i < 3; ++i) {
      auto f = std::async(std::launch::async, borrow);
      ASSERT_TRUE(takesAtOnce(f));
      events.push_back(f.get());
      links.insert(events.back()->generation());
      pids.push_back(Scalar(*events.back(), "select pg_backend_pid()"));
    }
    EXPECT_EQ(3u, links.size());
    for (const uint64_t link : links) EXPECT_EQ(0u, ended.count(link)) << "an ended link was lent again";

    auto fourth = std::async(std::launch::async, borrow);
    EXPECT_TRUE(waits(fourth)) << "a fourth link was opened";
    const uint64_t given = events[1]->generation();
    events[1]->ReleaseLink();
    ASSERT_TRUE(takesAtOnce(fourth));
    EXPECT_EQ(given, fourth.get()->generation());

    for (auto& e : events) e->ReleaseLink();
    DropLinks(pids);
    ended.insert(links.begin(), links.end());
  }
}

// A server link goes from session to session as it is, with the statements
// it prepared for all of them; whatever one session left on it past its
// event (a setting, a temporary table, a session lock, a cursor, an open
// transaction) is gone before another is lent it, and the settings the link
// was opened with stay.
TEST_F(ConnectionTest, ALentServerLinkCarriesNoSessionStateToTheNextSession) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "an embedded link keeps no server session";
  const std::string setup = "set lock_timeout = '9s'";
  const std::string workMem = Scalar(db_.conn(), "show work_mem");
  auto script = [](std::string sql) { return [sql](Connection& c) { c.ExecScript(sql); }; };
  auto query = [](std::string sql) {
    return [sql](Connection& c) {
      Query q(&c);
      q.SQL.Add(sql);
      q.ExecSQL();
    };
  };
  auto read = [](Connection& c) {
    Query q(&c);
    q.SQL.Add("select count(*) from t where id = :id");
    q.ParamByName("id").SetAsInteger(99);
    q.Open();
    q.Open();
  };

  // Events that leave nothing behind: the next session runs on the same
  // server session and finds the statement prepared.
  auto a = Lending(db_, setup);
  read(*a);
  const std::string pid = Scalar(*a, "select pg_backend_pid()");
  const std::string prepared = PreparedNames(*a, "select count(*) from t where");
  EXPECT_NE("", prepared);
  a->ReleaseLink();
  auto b = Lending(db_, setup);
  EXPECT_EQ(pid, Scalar(*b, "select pg_backend_pid()"));
  read(*b);
  EXPECT_EQ(prepared, PreparedNames(*b, "select count(*) from t where"));
  b->ReleaseLink();

  const std::pair<const char*, std::function<void(Connection&)>> cases[] = {
      {"a setting", script("set work_mem = '7MB'")},
      {"a setting after another statement", script("select 1; set work_mem = '7MB'")},
      {"a setting after a comment", script("-- para el informe\nSET work_mem = '7MB'")},
      {"a setting through a query", query("select set_config('work_mem', '7MB', false)")},
      {"a temporary table", script("create temporary table tmp_x (i int)")},
      {"a temporary table through a query", query("create temp table tmp_x as select 1 as i")},
      {"a session lock", query("select pg_advisory_lock(4711)")},
      {"a cursor held past its transaction", script("declare cur cursor with hold for select 1")},
      {"a transaction left open", script("begin; insert into t (id) values (99)")},
  };
  for (const auto& [what, leave] : cases) {
    SCOPED_TRACE(what);
    auto first = Lending(db_, setup);
    read(*first);
    leave(*first);
    first->ReleaseLink();
    auto next = Lending(db_, setup);
    EXPECT_EQ(workMem, Scalar(*next, "show work_mem"));
    EXPECT_EQ(
        "0", Scalar(*next, "select count(*) from pg_class where relname = 'tmp_x' and relpersistence = 't'"));
    EXPECT_EQ("0", Scalar(*next,
                          "select count(*) from pg_locks where locktype = 'advisory' and pid = "
                          "pg_backend_pid()"));
    EXPECT_EQ("0", Scalar(*next, "select count(*) from pg_cursors where is_holdable"));
    EXPECT_EQ("0", Scalar(*next, "select count(*) from t where id = 99"));
    EXPECT_EQ("9s", Scalar(*next, "show lock_timeout"));
    read(*next);
    next->ReleaseLink();
  }
  EXPECT_EQ("0", Scalar(db_.conn(), "select count(*) from t where id = 99"));
}

// A restart ends every link at once, those waiting in the pool between
// events too: the next event of a session runs as if nothing had happened,
// whatever it does, and writes what it writes once.
TEST_F(ConnectionTest, AnEventAfterTheServerEndedThePooledLinksRunsOnLiveOnes) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "an embedded database has no link to drop";
  auto insert = [](Connection& c, int id) {
    Query q(&c);
    q.SQL.Add("insert into t (id) values (:id)");
    q.ParamByName("id").SetAsInteger(id);
    q.ExecSQL();
  };
  const std::pair<const char*, std::function<void(Connection&)>> events[] = {
      {"a read", [](Connection& c) { EXPECT_EQ("0", Scalar(c, "select count(*) from t where id = 1")); }},
      {"a write of its own", [&](Connection& c) { insert(c, 2); }},
      {"a posting",
       [&](Connection& c) {
         Transaction tx(c);
         insert(c, 3);
         insert(c, 4);
         tx.Commit();
       }},
  };
  for (const auto& [what, event] : events) {
    SCOPED_TRACE(what);
    // Three sessions' events are over: their links wait in the pool.
    std::vector<std::unique_ptr<Connection>> sessions;
    std::vector<std::string> pids;
    for (int i = 0; i < 3; ++i) {
      sessions.push_back(Lending(db_));
      pids.push_back(Scalar(*sessions.back(), "select pg_backend_pid()"));
    }
    for (auto& s : sessions) s->ReleaseLink();
    DropLinks(pids);
    EXPECT_NO_THROW(event(*sessions[0]));
    sessions[0]->ReleaseLink();
  }
  EXPECT_EQ("2,3,4", Scalar(db_.conn(), "select string_agg(cast(id as text), ',' order by id) from t"));
}

// Stands between links and the server's socket as the socket itself does,
// until the server shuts down at once: each session is sent the warning the
// server sends then, and its stream ends.
class ImmediateShutdownRelay {
 public:
  ImmediateShutdownRelay(const std::string& serverDir, int port) {
    const std::string name = "/.s.PGSQL." + std::to_string(port > 0 ? port : 5432);
    server_ = serverDir + name;
    char dir[] = "/tmp/balemo-relay.XXXXXX";
    dir_ = ::mkdtemp(dir);
    listener_ = Listen(dir_ + name);
    accepting_ = std::thread([this] { Accept(); });
  }
  ~ImmediateShutdownRelay() {
    stop_ = true;
    accepting_.join();
    for (const auto& [client, server] : pairs_)
      for (const int fd : {client, server}) ::shutdown(fd, SHUT_RDWR);
    for (auto& t : pumps_) t.join();
    for (const auto& [client, server] : pairs_)
      for (const int fd : {client, server}) ::close(fd);
    ::close(listener_);
    std::filesystem::remove_all(dir_);
  }
  const std::string& dir() const { return dir_; }
  // Every session open now is warned and closed; new ones are relayed.
  void ShutDown() {
    static const std::string body = std::string("SWARNING\0VWARNING\0C57P01\0", 25) +
                                    "Mterminating connection due to immediate shutdown command" +
                                    std::string(2, '\0');
    std::string notice = "N" + std::string(4, '\0') + body;
    const uint32_t length = htonl(static_cast<uint32_t>(body.size() + 4));
    std::memcpy(&notice[1], &length, 4);
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& [client, server] : pairs_) {
      // Warned first, while nothing else writes to it; a session closed
      // before has no one to warn.
      [[maybe_unused]] const ssize_t sent = ::send(client, notice.data(), notice.size(), MSG_NOSIGNAL);
      ::shutdown(server, SHUT_RDWR);
      ::shutdown(client, SHUT_RDWR);
    }
  }

 private:
  static int Listen(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0)
      ADD_FAILURE() << "cannot listen on " << path;
    return fd;
  }
  void Accept() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      const int client = ::accept(listener_, nullptr, nullptr);
      const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", server_.c_str());
      if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        ADD_FAILURE() << "no server";
      std::lock_guard<std::mutex> lock(mu_);
      pairs_.emplace_back(client, server);
      pumps_.emplace_back([=] { Pump(client, server); });
      pumps_.emplace_back([=] { Pump(server, client); });
    }
  }
  // Copies one way until either side ends, then ends the other.
  static void Pump(int from, int to) {
    char buf[8192];
    for (ssize_t n; (n = ::read(from, buf, sizeof buf)) > 0;)
      if (::send(to, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
    ::shutdown(to, SHUT_RDWR);
  }

  std::string server_, dir_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::thread accepting_;
  std::mutex mu_;
  std::vector<std::pair<int, int>> pairs_;  // client, server
  std::vector<std::thread> pumps_;
};

// An immediate shutdown warns each session before it closes it: a link left
// so is lost, not refused. A transaction begins on a new link and a lent one
// is not lent again.
TEST_F(ConnectionTest, ALinkTheServerWarnedAndClosedIsReplacedBeforeUse) {
  if (!testkit::OnPostgres()) GTEST_SKIP() << "an embedded database has no link to drop";
  Connection settings;
  db_.Configure(settings);
  if (settings.Server.empty() || settings.Server[0] != '/')
    GTEST_SKIP() << "the server is reached by network";
  ImmediateShutdownRelay relay(settings.Server, settings.Port);
  auto through = [&](bool lend) {
    auto c = std::make_unique<Connection>();
    db_.Configure(*c);
    c->Server = relay.dir();
    c->LendLinks = lend;
    c->Connect();
    EXPECT_EQ("0", Scalar(*c, "select count(*) from t"));
    return c;
  };
  auto own = through(false);
  auto lent = through(true);
  lent->ReleaseLink();
  relay.ShutDown();

  EXPECT_EQ("0", Scalar(*lent, "select count(*) from t"));
  own->StartTransaction();
  Scalar(*own, "insert into t (id) values (8) returning id");
  own->Commit();
  EXPECT_EQ("1", Scalar(*lent, "select count(*) from t where id = 8"));
}

// A long scan maps the file for itself; the link goes back to the pool
// unmapped, so the next event on it copies pages as every link does.
TEST_F(ConnectionTest, MappedReadsLastAsLongAsTheirScan) {
  if (testkit::OnPostgres()) GTEST_SKIP() << "a server has no file to map";
  auto a = Lending(db_);
  EXPECT_EQ("0", Scalar(*a, "pragma mmap_size"));
  const uint64_t link = a->generation();
  {
    const MappedReads mapped(*a);
    EXPECT_EQ("1073741824", Scalar(*a, "pragma mmap_size"));
    EXPECT_EQ("0", Scalar(*a, "select count(*) from t"));
  }
  a->ReleaseLink();
  auto b = Lending(db_);
  EXPECT_EQ("0", Scalar(*b, "pragma mmap_size"));
  EXPECT_EQ(link, b->generation());
}

// A posting holds more pages while it runs and commits; the link then
// goes back to the pool holding its own share again, and a link set to
// hold more already keeps its setting throughout.
TEST_F(ConnectionTest, LargePageCacheLastsAsLongAsItsWork) {
  if (testkit::OnPostgres()) GTEST_SKIP() << "a server keeps its own buffers";
  struct Case {
    const char* own;     // the link's setting before
    const char* during;  // while the larger cache lives
  };
  for (const Case& c : {Case{"-256", "-4096"}, Case{"-8192", "-8192"}}) {
    SCOPED_TRACE(c.own);
    auto a = Lending(db_);
    a->ExecScript(std::string("pragma cache_size=") + c.own);
    const uint64_t link = a->generation();
    {
      const LargePageCache pages(*a, 4096);
      EXPECT_EQ(c.during, Scalar(*a, "pragma cache_size"));
      a->StartTransaction();
      a->ExecScript("insert into t (id) values (7)");
      a->Commit();
    }
    EXPECT_EQ(c.own, Scalar(*a, "pragma cache_size"));
    a->ReleaseLink();
    auto b = Lending(db_);
    EXPECT_EQ(link, b->generation());
    EXPECT_EQ(c.own, Scalar(*b, "pragma cache_size"));
    EXPECT_EQ("1", Scalar(*b, "select count(*) from t where id = 7"));
    b->ExecScript("delete from t; pragma cache_size=-256");
    b->ReleaseLink();
  }
}

TEST_F(ConnectionTest, ALinkToAFileSinceReplacedIsNotLentAgain) {
  if (testkit::OnPostgres()) GTEST_SKIP() << "a server database keeps one link per session";
  const auto dir = std::filesystem::temp_directory_path() / ("balemo-relent-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "empresa.db").string();
  for (const char* name : {"vieja", "nueva"}) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
    Connection c;
    c.Database = file;
    c.LendLinks = true;
    c.Connect();
    c.ExecScript(std::string("create table marca (nombre varchar(10)); insert into marca values ('") + name +
                 "')");
    EXPECT_EQ(name, Scalar(c, "select nombre from marca"));
    c.ReleaseLink();  // the link waits in the pool for the next event
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The engine runs many links at once on a server's workers: it keeps no
// process-wide memory statistics (one lock around every allocation), and a
// statement with a pattern after LIKE is compiled once, not again for every
// pattern it is given.
TEST(EmbeddedEngineTest, KeepsNoMemoryStatisticsAndCompilesALikeSearchOnce) {
  const auto dir = std::filesystem::temp_directory_path() / ("balemo-engine-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    Connection c;
    c.SetProviderName("SQLite");
    c.Database = (dir / "motor.db").string();
    c.Connect();
    ApplySchemaText(c,
                    "CREATE TABLE art (codigo VARCHAR(10), descripcion VARCHAR(60));\n"
                    "CREATE INDEX ix_art_descripcion ON art (descripcion);\n");
    c.ExecScript(
        "insert into art values ('A1', 'Cemento gris'), ('A2', 'Varilla'), ('A3', 'Cemento blanco')");
    Query q(&c);
    q.SQL.Add("select codigo from art where descripcion like :p" + std::string(kLikeEscape) +
              " order by codigo");
    struct Case {
      std::string pattern;
      int rows;
    } cases[] = {{LikeContains("cemento"), 2},
                 {LikeStartsWith("var"), 1},
                 {LikeContains("gris"), 1},
                 {LikeStartsWith("Cem"), 2},
                 {LikeContains("100%"), 0}};
    int64_t afterFirst = -1;
    for (const Case& k : cases) {
      q.Close();
      q.ParamByName("p").SetAsString(k.pattern);
      q.Open();
      EXPECT_EQ(q.RecordCount(), k.rows) << k.pattern;
      if (afterFirst < 0) afterFirst = EmbeddedCompilations();
    }
    EXPECT_EQ(EmbeddedCompilations(), afterFirst);
    EXPECT_EQ(sqlite3_memory_used(), 0);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
