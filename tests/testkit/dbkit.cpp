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
#include <set>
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

// A kind may carry a tag after '#' ("company#mine"): the same recipe, with
// templates and databases of its own that no test with another tag takes.
Recipe RecipeFor(const std::string& tagged) {
  const std::string s = SourceDir() + "/schema/";
  const std::string kind = tagged.substr(0, tagged.find('#'));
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

// PostgreSQL test databases are kept between tests, each handed to one test
// at a time and put back to its template's state by the next one that takes
// it: copying a template and dropping the copy cost a test more server time
// than most tests spend. These objects, in a schema of their own that no
// search path names, go into every template, so each copy brings them along:
// - touched: a table's mark, written by a statement trigger on every insert,
//   update, delete or truncate; a change rolled back takes its mark with it;
// - pristine copies of the rows of every table that has any, and the value
//   of every sequence, as the template holds them;
// - created: the tables, indexes, sequences and views a test made outside
//   the temporary schemas (a report's work table), and may change or drop;
//   a view of the template replaced in place is no test's own;
// - spoiled: a mark left by any other change of the schema (a column added
//   to a table of the template, a table of it dropped): such a database is
//   made again from its template, not put back;
// - reset(): ends the sessions an earlier test left (not those a pooler keeps
//   for the next test), drops what it made,
//   truncates each marked table and copies its rows back, and sets each
//   sequence back; false for a spoiled database.
constexpr const char* kPoolSql = R"sql(
create schema testpool;
create table testpool.touched (rel oid not null);
create table testpool.spoiled (tag text not null);
create table testpool.created (classid oid not null, objid oid not null);
create table testpool.tables (rel oid primary key, restore text);
create table testpool.sequences (seq oid primary key, last_value bigint not null, is_called boolean not null);

create function testpool.touch() returns trigger language plpgsql as $$
begin
  insert into testpool.touched values (tg_relid);
  return null;
end $$;

do $$
declare
  r record;
  cols text;
  rows_there boolean;
begin
  -- Rows go back in the order they were read: a scan shared among workers would mix them.
  set local max_parallel_workers_per_gather = 0;
  for r in select c.oid, c.oid::regclass::text as name from pg_class c join pg_namespace n on n.oid = c.relnamespace
            where c.relkind = 'r' and n.nspname not in ('information_schema', 'testpool')
              and n.nspname not like 'pg\_%' loop
    select string_agg(quote_ident(attname), ', ' order by attnum) into cols
      from pg_attribute where attrelid = r.oid and attnum > 0 and not attisdropped and attgenerated = '';
    execute format('select exists (select from %s)', r.name) into rows_there;
    if rows_there then
      execute format('create table testpool.%I as select %s from %s', 'c' || r.oid, cols, r.name);
      insert into testpool.tables values (r.oid, format('insert into %s (%s) overriding system value select %s from testpool.%I',
                                                        r.name, cols, cols, 'c' || r.oid));
    else
      insert into testpool.tables values (r.oid, null);
    end if;
    execute format('create trigger testpool_touched after insert or update or delete or truncate on %s '
                   'for each statement execute function testpool.touch()', r.name);
  end loop;
  for r in select c.oid, c.oid::regclass::text as name from pg_class c join pg_namespace n on n.oid = c.relnamespace
            where c.relkind = 'S' and n.nspname not in ('information_schema', 'testpool')
              and n.nspname not like 'pg\_%' loop
    execute format('insert into testpool.sequences select %s, last_value, is_called from %s', r.oid, r.name);
  end loop;
end $$;

create function testpool.reset() returns boolean language plpgsql as $$
declare
  hit oid[];
  r record;
begin
  -- A session an earlier test left open, or one still on its way out, is
  -- ended and waited for: none commits after the marks are read.
  -- A session a connection pooler keeps idle for the next test is none of
  -- them: the pooler emptied it (DISCARD ALL) and marked it so.
  perform pg_terminate_backend(pid, 10000) from pg_stat_activity
   where datname = current_database() and pid <> pg_backend_pid()
     and not (state = 'idle' and application_name = 'testpool idle');
  perform pg_stat_clear_snapshot();
  if exists (select from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid()
                                            and not (state = 'idle' and application_name = 'testpool idle'))
     or exists (select from testpool.spoiled) then
    return false;
  end if;
  -- Rows are put back as they were, past the checks and triggers of the
  -- tables; what the earlier test made goes without marking the database.
  perform set_config('session_replication_role', 'replica', true);
  for r in select i.type, i.identity from testpool.created c, pg_identify_object(c.classid, c.objid, 0) i
            where i.identity is not null loop
    execute format('drop %s if exists %s cascade', r.type, r.identity);
  end loop;
  delete from testpool.created;
  -- A table another one refers to by a foreign key refuses the truncate: the
  -- database is then made again.
  select array_agg(distinct rel) into hit from testpool.touched;
  if hit is not null then
    execute 'truncate ' || (select string_agg(rel::regclass::text, ', ') from unnest(hit) rel);
    for r in select restore from testpool.tables where rel = any (hit) and restore is not null loop
      execute r.restore;
    end loop;
    truncate testpool.touched;
  end if;
  perform setval(seq, last_value, is_called) from testpool.sequences
    where pg_sequence_last_value(seq) is distinct from case when is_called then last_value end
       or not is_called;
  return true;
end $$;

create function testpool.ddl_done() returns event_trigger language plpgsql as $$
declare
  r record;
begin
  for r in select * from pg_event_trigger_ddl_commands() where schema_name is distinct from 'pg_temp' loop
    if r.command_tag like 'CREATE%' and r.object_type in ('table', 'index', 'sequence', 'view')
       and r.classid = 'pg_class'::regclass and r.objid > (select oid from testpool.watermark) then
      insert into testpool.created values (r.classid, r.objid);
    elsif not exists (select from testpool.created c where c.classid = r.classid and c.objid = r.objid) then
      insert into testpool.spoiled values (r.command_tag);
    end if;
  end loop;
  if tg_tag not like 'DROP%' and not exists (select from pg_event_trigger_ddl_commands()) then
    insert into testpool.spoiled values (tg_tag);
  end if;
end $$;

create function testpool.dropped() returns event_trigger language plpgsql as $$
begin
  if exists (select from pg_event_trigger_dropped_objects() d where not d.is_temporary and d.original
               and not exists (select from testpool.created c where c.classid = d.classid and c.objid = d.objid)) then
    insert into testpool.spoiled values (tg_tag);
  end if;
end $$;

-- Relations numbered above the last one of the template are a test's own.
create table testpool.watermark as select max(oid) as oid from pg_class;

create event trigger testpool_ddl_done on ddl_command_end execute function testpool.ddl_done();
create event trigger testpool_dropped on sql_drop execute function testpool.dropped();
)sql";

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
  if (TestProvider() == db::Provider::PostgreSQL) mix(kPoolSql);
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

// The kept test databases (see TestDatabase) are named "p_<template>_<n>".
bool IsPooledName(const std::string& database) { return database.rfind("p_", 0) == 0; }

// Kept databases this process reaches past the pooler: the pooler refused
// them (a database dropped since it was made), and refuses every session to
// them for a while after.
std::mutex gPastPoolerMu;
std::set<std::string> gPastPooler;

bool ThroughPooler(const std::string& database) {
  if (!IsPooledName(database) || Env("BALEMO_TEST_PG_POOL_PORT").empty()) return false;
  std::lock_guard<std::mutex> lock(gPastPoolerMu);
  return gPastPooler.count(database) == 0;
}

void ConfigurePg(db::Connection& c, const std::string& database) {
  c.SetProviderName("PostgreSQL");
  // A connection pooler in front of the server keeps the server sessions of
  // the kept test databases from one test process to the next. Everything
  // else (templates, copies, databases a test makes itself) goes straight to
  // the server, which refuses to copy or drop a database anyone is on.
  const bool pooled = ThroughPooler(database);
  c.Server = pooled ? Env("BALEMO_TEST_PG_POOL_HOST", Env("BALEMO_TEST_PG_HOST", "/var/run/postgresql"))
                    : Env("BALEMO_TEST_PG_HOST", "/var/run/postgresql");
  c.Port = std::atoi((pooled ? Env("BALEMO_TEST_PG_POOL_PORT") : Env("BALEMO_TEST_PG_PORT", "5432")).c_str());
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
        c.ExecScript(kPoolSql);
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

// Where the claims on the pooled databases of one server are kept: a lock
// file per database, held by the test that has it.
fs::path PoolClaims() {
  std::string server = Env("BALEMO_TEST_PG_HOST", "/var/run/postgresql") + "_" + Env("BALEMO_TEST_PG_PORT", "5432");
  for (char& ch : server)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  const fs::path dir = fs::temp_directory_path() / "balemo-test-pgpool" / server;
  fs::create_directories(dir);
  return dir;
}

// Puts the pooled database back to its template's state; false when it is
// not there yet, or spoiled, and must be made.
bool ResetPooled(const std::string& name) {
  db::Connection c;
  ConfigurePg(c, name);
  try {
    c.Connect();
  } catch (const db::DbError&) {
    std::lock_guard<std::mutex> lock(gPastPoolerMu);
    gPastPooler.insert(name);
    return false;
  }
  try {
    // The session waits for the test, which takes it up instead of opening one.
    return Scalar(c, "select testpool.reset()") == "1";
  } catch (const db::DbError&) {
    return false;
  }
}

// Makes the pooled database again from its template (only this needs a
// session to the server's own database).
void MakePooled(const std::string& kind, const std::string& tpl, const std::string& name) {
  // A session of this process left on the database would be ended under it.
  db::Connection::CloseIdleServerLinks();
  db::Connection admin;
  ConfigurePg(admin, "postgres");
  admin.Connect();
  // A file copy of the small template costs half of writing it through the
  // log, the default since PostgreSQL 15.
  static const bool fileCopy = std::stoi(Scalar(admin, "show server_version_num")) >= 150000;
  const std::string create =
      "CREATE DATABASE " + name + " TEMPLATE " + tpl + (fileCopy ? " STRATEGY FILE_COPY" : "");
  admin.ExecScript("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  // Every statement here is a round trip that waits its turn on a busy
  // machine: the copy is tried first, and only a refusal looks for why.
  try {
    admin.ExecScript(create);
  } catch (const db::DbError&) {
    // The first test of a schema builds its template.
    EnsurePgTemplate(kind, tpl, admin);
    admin.ExecScript(create);
  }
}

}  // namespace

db::Provider TestProvider() {
  const std::string b = Env("BALEMO_TEST_BACKEND", "sqlite");
  return (b == "postgresql" || b == "postgres" || b == "pg") ? db::Provider::PostgreSQL
                                                             : db::Provider::SQLite;
}

bool OnPostgres() { return TestProvider() == db::Provider::PostgreSQL; }

std::string SourceDir() { return Env("BALEMO_SOURCE_DIR", BALEMO_SOURCE_DIR); }

void LoadDemoMonth(db::Connection& c) {
  for (const char* file : {"demo_catalogues.sql", "demo_workday.sql", "demo_month.sql"}) {
    std::ifstream in(SourceDir() + "/schema/seed/" + file);
    std::stringstream text;
    text << in.rdbuf();
    db::ApplySchemaText(c, text.str());
  }
}

TestDatabase::TestDatabase(const std::string& kind) {
  const int seq = ++gSeq;
  if (OnPostgres()) {
    // The first pooled database of the template that no other test holds;
    // when all are taken, the next one. The kernel lets go of the claim
    // when the test ends, however it ends.
    const std::string tpl = PgTemplateName(kind);
    const fs::path claims = PoolClaims();
    for (int k = 0; claim_ < 0; ++k) {
      name_ = "p" + tpl.substr(3) + "_" + std::to_string(k);
      const int fd = ::open((claims / (name_ + ".lock")).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
      if (fd < 0) throw db::DbError("cannot open the claim on test database " + name_);
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        claim_ = fd;
      else
        ::close(fd);
    }
    try {
      // A pooler that is asked for a database that is not there refuses
      // every session to it for a while: only a database made here is tried.
      const fs::path made = claims / (name_ + ".made");
      if (!fs::exists(made) || !ResetPooled(name_)) {
        MakePooled(kind, tpl, name_);
        std::ofstream{made};
      }
    } catch (...) {
      ::close(claim_);
      throw;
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
      // The next test of the database ends any session still on it and puts
      // its rows back; this process keeps none waiting there for its next one.
      db::Connection::CloseIdleServerLinks();
      if (claim_ >= 0) ::close(claim_);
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

void ReachPastPooler(const TestDatabase& db) {
  std::lock_guard<std::mutex> lock(gPastPoolerMu);
  gPastPooler.insert(db.name());
}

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
