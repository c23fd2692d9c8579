#include "app/setup/setup.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/menucommands.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"

namespace fs = std::filesystem;

namespace balemo::app {
namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw db::DbError("Cannot read " + p.string());
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Builds a database in a temporary file and moves it into place, so that an
// interrupted set-up never leaves a half-built database behind.
void Build(const fs::path& target, const std::function<void(db::Connection&)>& fill) {
  const fs::path tmp = target.string() + ".building";
  fs::remove(tmp);
  {
    db::Connection c;
    c.Database = tmp.string();
    c.Connect();
    {
      db::Transaction tx(c);
      fill(c);
      tx.Commit();
    }
    c.ExecScript("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  fs::remove(tmp.string() + "-wal");
  fs::remove(tmp.string() + "-shm");
  fs::rename(tmp, target);
}

// One first-run set-up of a folder at a time, among threads and processes.
class SetupLock {
 public:
  explicit SetupLock(const fs::path& dir) : fd_(util::OpenLockFile((dir / "setup.lock").string())) {
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd_);
      throw std::runtime_error("cannot lock " + dir.string() + " for its set-up: " + std::strerror(err));
    }
  }
  ~SetupLock() { ::close(fd_); }
  SetupLock(const SetupLock&) = delete;
  SetupLock& operator=(const SetupLock&) = delete;

 private:
  int fd_;
};

}  // namespace

std::string DefaultDataDir() {
  if (const char* d = std::getenv("BALEMO_DATA"); d && *d) return d;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/balemo";
}

namespace {

bool HasToken(db::Connection& c, const std::string& id) {
  db::Query q(&c);
  q.SQL.Add("select id from token where id = :id");
  q.ParamByName("id").SetAsString(id);
  q.Open();
  return !q.IsEmpty();
}

// scramble: the row's values stored the way the help-desk rows keep them.
void AddToken(db::Connection& c, const std::string& id, const std::string& cliente,
              const std::string& database,
              const std::function<std::string(const std::string&)>& scramble = nullptr) {
  auto v = [&](const std::string& s) { return scramble ? scramble(s) : s; };
  db::Query q(&c);
  q.SQL.Add(
      "insert into token (id, cliente, port_number, provider_name, database_name, database_server, "
      "user_name)");
  q.SQL.Add("values (:id, :cliente, :port, :provider, :db, :server, :usr)");
  q.ParamByName("id").SetAsString(id);
  q.ParamByName("cliente").SetAsString(cliente);
  q.ParamByName("port").SetAsString(scramble ? v("0") : "");
  q.ParamByName("provider").SetAsString(v("SQLite"));
  q.ParamByName("db").SetAsString(v(database));
  q.ParamByName("server").SetAsString(v(""));
  q.ParamByName("usr").SetAsString(v(""));
  q.ExecSQL();
}

// A database of the data folder as its token row names it: relative to the
// folder, so that a copy of the folder reaches its own databases.
std::string InFolder(const DataFolder& f, const std::string& file) {
  return fs::path(file).lexically_relative(f.dir).string();
}

// The rows of the auxiliary databases. The help-desk rows are stored the way
// the sign-in reads them: key and values scrambled.
void AddAuxiliaryTokens(db::Connection& c, const DataFolder& f) {
  const core::TUniMainModule scrambler;
  auto enc = [&](const std::string& v) { return scrambler.Encrypt(v); };
  if (!HasToken(c, "DEMO_DOCUMENTO"))
    AddToken(c, "DEMO_DOCUMENTO", "Compañía Demo, S.R.L.", InFolder(f, f.documentsDatabase));
  for (const char* word : {"helpdesk", "helpdesk_documento"})
    if (!HasToken(c, enc(word))) AddToken(c, enc(word), "", InFolder(f, f.helpdeskDatabase), enc);
}

}  // namespace

void BuildCompanyDatabase(db::Connection& c, const std::string& schemaDir, bool demo) {
  const fs::path schema(schemaDir);
  db::ApplySchemaDir(c, (schema / "company").string());
  if (!demo) return;
  db::ApplySchemaText(c, ReadAll(schema / "seed" / "demo_company.sql"));
  // The demo's catalogue rows, what a working day needs on top of them and
  // a month's receivables, cash and accounting; the tests' fixture leaves
  // them out.
  for (const char* file : {"demo_catalogues.sql", "demo_workday.sql", "demo_month.sql"})
    if (const fs::path rows = schema / "seed" / file; fs::exists(rows)) db::ApplySchemaText(c, ReadAll(rows));
  core::AddDemoOptionGroups(c);
}

DataFolder PrepareDataFolder(const std::string& dirText, const std::string& schemaDir) {
  const fs::path dir = fs::absolute(dirText);
  fs::create_directories(dir);
  const SetupLock lock(dir);
  DataFolder out;
  out.dir = dir.string();
  out.companyDatabase = (dir / "empresa_demo.db").string();
  out.tokenDatabase = (dir / "token.db").string();
  out.helpdeskDatabase = (dir / "helpdesk.db").string();
  out.documentsDatabase = (dir / "documentos_demo.db").string();
  out.dgiiDatabase = (dir / "dgii.db").string();
  const fs::path schema(schemaDir);

  if (!fs::exists(out.companyDatabase)) {
    Build(out.companyDatabase, [&](db::Connection& c) { BuildCompanyDatabase(c, schemaDir, true); });
    out.created = true;
  }
  const std::pair<const std::string*, const char*> auxiliary[] = {{&out.helpdeskDatabase, "helpdesk"},
                                                                  {&out.documentsDatabase, "documentos"},
                                                                  {&out.dgiiDatabase, "dgii"}};
  for (const auto& [file, folder] : auxiliary) {
    if (fs::exists(*file)) continue;
    Build(*file, [&](db::Connection& c) { db::ApplySchemaDir(c, (schema / folder).string()); });
    out.created = true;
  }
  if (!fs::exists(out.tokenDatabase)) {
    Build(out.tokenDatabase, [&](db::Connection& c) {
      db::ApplySchemaDir(c, (schema / "token").string());
      AddToken(c, "DEMO", "Compañía Demo, S.R.L.", InFolder(out, out.companyDatabase));
      AddAuxiliaryTokens(c, out);
    });
    out.created = true;
  } else {
    db::Connection c;
    c.Database = out.tokenDatabase;
    c.Connect();
    db::Transaction tx(c);
    AddAuxiliaryTokens(c, out);
    tx.Commit();
  }
  return out;
}

void InstallApplicationFiles(const std::string& dirText, const std::string& sourceRoot) {
  const fs::path dir = fs::absolute(dirText);
  const fs::path root(sourceRoot);
  fs::create_directories(dir / "files");
  if (!fs::exists(dir / "files" / "configuration.ini"))
    fs::copy_file(root / "files" / "configuration.ini", dir / "files" / "configuration.ini");
  fs::create_directories(dir / "images");
  if (!fs::is_directory(root / "images")) return;
  for (const auto& e : fs::directory_iterator(root / "images")) {
    if (!e.is_regular_file()) continue;
    const fs::path target = dir / "images" / e.path().filename();
    if (!fs::exists(target) || fs::last_write_time(target) < e.last_write_time())
      fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
  }
}

namespace {

// A cache moved aside at a start: "cache.old-<process>-<time>".
const std::string kOldCache = "cache.old-";

std::vector<fs::path> OldCaches(const fs::path& dir) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().rfind(kOldCache, 0) == 0) found.push_back(e.path());
  return found;
}

// Removes the caches moved aside, by this start and by earlier ones that
// stopped before they were done. Asked to stop, it leaves the rest to the
// next start.
void RemoveOldCaches(const fs::path& dir, const std::stop_token& stop) {
  for (const fs::path& old : OldCaches(dir)) {
    std::error_code ec;
    std::vector<fs::path> sessions;
    for (const auto& e : fs::directory_iterator(old, ec)) sessions.push_back(e.path());
    for (const fs::path& session : sessions) {
      if (stop.stop_requested()) return;
      fs::remove_all(session, ec);
    }
    fs::remove_all(old, ec);
  }
}

}  // namespace

Installation OpenInstallation(const std::string& dir, const std::string& sourceRoot) {
  Installation out;
  out.lock = std::make_unique<DataFolderLock>(dir);
  out.folder = PrepareDataFolder(dir, sourceRoot + "/schema");
  InstallApplicationFiles(out.folder.dir, sourceRoot);
  // The lock is ours: whatever lies in the cache belongs to sessions that
  // ended with an earlier run. Moving it aside is one rename however many
  // files it holds; they are removed while the server already listens.
  out.cacheRoot = out.folder.dir + "/cache";
  const fs::path cache = out.cacheRoot;
  if (fs::exists(cache) && (!fs::is_directory(cache) || !fs::is_empty(cache))) {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    std::error_code ec;
    fs::rename(cache,
               cache.parent_path() / (kOldCache + std::to_string(::getpid()) + "-" + std::to_string(now)),
               ec);
    if (ec) fs::remove_all(cache);
  }
  fs::create_directories(cache);
  if (!OldCaches(cache.parent_path()).empty())
    out.cacheRemoval =
        std::jthread([dir = cache.parent_path()](std::stop_token stop) { RemoveOldCaches(dir, stop); });
  return out;
}

}  // namespace balemo::app
