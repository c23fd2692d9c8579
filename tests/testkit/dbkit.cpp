#include "testkit/dbkit.h"
#include "sourcedir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/db/query.h"
#include "platform/db/schema.h"

namespace fs = std::filesystem;

namespace balemo::testkit {
namespace {

std::string Env(const char* name, const std::string& fallback = "") {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// Schema folders and seed files that make up one kind of database.
struct Recipe {
  std::vector<std::string> dirs;
  std::vector<std::string> seeds;
};

Recipe RecipeFor(const std::string& kind) {
  const std::string s = SourceDir() + "/schema/";
  if (kind == "empty") return {};
  if (kind == "company") return {{s + "company"}, {s + "seed/demo_company.sql"}};
  if (kind == "company-bare") return {{s + "company"}, {}};
  if (kind == "token") return {{s + "token"}, {s + "seed/demo_token.sql"}};
  return {{s + kind}, {}};
}

std::vector<fs::path> RecipeFiles(const Recipe& r) {
  std::vector<fs::path> files;
  for (const auto& d : r.dirs) {
    if (!fs::is_directory(d)) continue;
    std::vector<fs::path> in;
    for (const auto& e : fs::directory_iterator(d))
      if (e.path().extension() == ".sql") in.push_back(e.path());
    std::sort(in.begin(), in.end());
    files.insert(files.end(), in.begin(), in.end());
  }
  for (const auto& s : r.seeds)
    if (fs::exists(s)) files.emplace_back(s);
  return files;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fingerprint of the recipe's files, the engine and the loader's source
// with the functions it creates, so that a changed schema, or a loader that
// translates it otherwise, gets a new template. Translating the schema only to hash it took a third of a second
// in every test process.
std::string Fingerprint(const std::string& kind, const Recipe& r) {
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
  };
  mix(kind);
  mix(TestProvider() == db::Provider::PostgreSQL ? "postgresql" : "sqlite");
  mix(ReadAll(SourceDir() + "/src/platform/db/schema.cpp"));
  mix(ReadAll(SourceDir() + "/src/platform/db/sqlfunctions.cpp"));
  for (const auto& f : RecipeFiles(r)) {
    mix(f.filename().string());
    mix(ReadAll(f));
  }
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

void Build(db::Connection& c, const Recipe& r) {
  db::PrepareDatabase(c);
  for (const auto& f : RecipeFiles(r)) {
    try {
      db::ApplySchemaText(c, ReadAll(f));
    } catch (const db::DbError& e) {
      throw db::DbError(f.filename().string() + ": " + e.what());
    }
  }
}

std::atomic<int> gSeq{0};

void ConfigurePg(db::Connection& c, const std::string& database) {
  c.SetProviderName("PostgreSQL");
  c.Server = Env("BALEMO_TEST_PG_HOST", "/var/run/postgresql");
  c.Port = std::atoi(Env("BALEMO_TEST_PG_PORT", "5432").c_str());
  c.Username = Env("BALEMO_TEST_PG_USER", "postgres");
  c.Database = database;
}

std::string SqliteTemplate(const std::string& kind) {
  const Recipe r = RecipeFor(kind);
  const fs::path dir = fs::temp_directory_path() / "balemo-test-templates";
  fs::create_directories(dir);
  const fs::path file = dir / (kind + "-" + Fingerprint(kind, r) + ".db");
  if (fs::exists(file)) return file.string();
  // Several test processes may start at once: one builds, the others wait.
  const std::string lockPath = file.string() + ".lock";
  int fd = ::open(lockPath.c_str(), O_CREAT | O_RDWR, 0644);
  ::flock(fd, LOCK_EX);
  if (!fs::exists(file)) {
    const fs::path tmp = file.string() + ".tmp" + std::to_string(::getpid());
    {
      db::Connection c;
      c.Database = tmp.string();
      c.Connect();
      Build(c, r);
      c.ExecScript("PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;");
    }
    fs::rename(tmp, file);
  }
  ::flock(fd, LOCK_UN);
  ::close(fd);
  return file.string();
}

std::string PgTemplateName(const std::string& kind) {
  const std::string name = "tpl_" + kind.substr(0, 20) + "_" + Fingerprint(kind, RecipeFor(kind));
  std::string clean;
  for (char ch : name) clean.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
  return clean;
}

// Builds the template of that kind under its name unless it is there already.
void EnsurePgTemplate(const std::string& kind, const std::string& clean, db::Connection& admin) {
  static std::mutex mu;
  std::lock_guard<std::mutex> lock(mu);
  const Recipe r = RecipeFor(kind);
  const std::string exists = "select count(*) from pg_database where datname = '" + clean + "'";
  // A template appears under its name only once it is whole.
  if (Scalar(admin, exists) == "1") return;
  // Cluster-wide lock: the first process builds the template, the rest wait for it.
  admin.ExecScript("select pg_advisory_lock(4242)");
  try {
    if (Scalar(admin, exists) == "0") {
      admin.ExecScript("DROP DATABASE IF EXISTS " + clean + "_build");
      admin.ExecScript("CREATE DATABASE " + clean + "_build");
      {
        db::Connection c;
        ConfigurePg(c, clean + "_build");
        c.Connect();
        Build(c, r);
      }
      // The build's session would wait for reuse on the database renamed next.
      db::Connection::CloseIdleServerLinks();
      admin.ExecScript("ALTER DATABASE " + clean + "_build RENAME TO " + clean);
    }
  } catch (...) {
    admin.ExecScript("select pg_advisory_unlock(4242)");
    throw;
  }
  admin.ExecScript("select pg_advisory_unlock(4242)");
}

}  // namespace

db::Provider TestProvider() {
  const std::string b = Env("BALEMO_TEST_BACKEND", "sqlite");
  return (b == "postgresql" || b == "postgres" || b == "pg") ? db::Provider::PostgreSQL
                                                             : db::Provider::SQLite;
}

bool OnPostgres() { return TestProvider() == db::Provider::PostgreSQL; }

std::string SourceDir() { return Env("BALEMO_SOURCE_DIR", BALEMO_SOURCE_DIR); }

TestDatabase::TestDatabase(const std::string& kind) {
  const int seq = ++gSeq;
  if (OnPostgres()) {
    admin_ = std::make_unique<db::Connection>();
    db::Connection& admin = *admin_;
    ConfigurePg(admin, "postgres");
    admin.Connect();
    const std::string tpl = PgTemplateName(kind);
    name_ = "t_" + std::to_string(::getpid()) + "_" + std::to_string(seq);
    // A file copy of the small template costs half of writing it through the
    // log, the default since PostgreSQL 15.
    static const bool fileCopy = std::stoi(Scalar(admin, "show server_version_num")) >= 150000;
    const std::string create =
        "CREATE DATABASE " + name_ + " TEMPLATE " + tpl + (fileCopy ? " STRATEGY FILE_COPY" : "");
    // Every statement here is a round trip that waits its turn on a busy
    // machine: the copy is tried first, and only a refusal looks for why.
    try {
      admin.ExecScript(create);
    } catch (const db::DbError&) {
      // The first test of a schema builds its template; a process that died
      // earlier under the same id may have left its database behind.
      EnsurePgTemplate(kind, tpl, admin);
      admin.ExecScript("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
      admin.ExecScript(create);
    }
  } else {
    const std::string tpl = SqliteTemplate(kind);
    const fs::path dir = fs::temp_directory_path() / "balemo-test-dbs";
    fs::create_directories(dir);
    name_ = (dir / ("t_" + std::to_string(::getpid()) + "_" + std::to_string(seq) + ".db")).string();
    // A process that died earlier under the same id may have left its journal
    // behind; SQLite would replay it into the fresh copy.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(name_ + suffix);
    fs::copy_file(tpl, name_, fs::copy_options::overwrite_existing);
  }
}

db::Connection& TestDatabase::conn() {
  if (!conn_) conn_ = OpenConnection();
  return *conn_;
}

TestDatabase::~TestDatabase() {
  conn_.reset();
  try {
    if (OnPostgres()) {
      // A session just closed takes a moment to leave the server, and a
      // drop that finds one there sleeps a tenth of a second before it looks
      // again: wait for them here in steps of a millisecond, for a while; a
      // session still open after that is ended by the drop.
      db::Connection::CloseIdleServerLinks();
      const std::string sessions = "select count(*) from pg_stat_activity where datname = '" + name_ + "'";
      for (int i = 0; i < 150 && Scalar(*admin_, sessions) != "0"; ++i) ::usleep(1000);
      admin_->ExecScript("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } else {
      std::error_code ec;
      fs::remove(name_, ec);
      fs::remove(name_ + "-wal", ec);
      fs::remove(name_ + "-shm", ec);
    }
  } catch (...) {
  }
}

void ConfigureDatabase(db::Connection& c, const std::string& name) {
  if (OnPostgres()) {
    ConfigurePg(c, name);
  } else {
    c.SetProviderName("SQLite");
    c.Database = name;
  }
}

void TestDatabase::Configure(db::Connection& c) const { ConfigureDatabase(c, name_); }

std::unique_ptr<db::Connection> TestDatabase::OpenConnection() const {
  auto c = std::make_unique<db::Connection>();
  Configure(*c);
  c->Connect();
  return c;
}

std::string Scalar(db::Connection& c, const std::string& sql) {
  db::Query q(&c);
  q.SQL.Add(sql);
  q.Open();
  return q.IsEmpty() ? std::string() : q.Fields(0).AsString();
}

}  // namespace balemo::testkit
