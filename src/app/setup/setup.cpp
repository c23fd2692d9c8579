#include "app/setup/setup.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "platform/db/query.h"
#include "platform/db/schema.h"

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
    c.StartTransaction();
    fill(c);
    c.Commit();
    c.ExecScript("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  fs::remove(tmp.string() + "-wal");
  fs::remove(tmp.string() + "-shm");
  fs::rename(tmp, target);
}

}  // namespace

std::string DefaultDataDir() {
  if (const char* d = std::getenv("BALEMO_DATA"); d && *d) return d;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/balemo";
}

DataFolder PrepareDataFolder(const std::string& dirText, const std::string& schemaDir) {
  const fs::path dir = fs::absolute(dirText);
  fs::create_directories(dir);
  DataFolder out;
  out.dir = dir.string();
  out.companyDatabase = (dir / "empresa_demo.db").string();
  out.tokenDatabase = (dir / "token.db").string();
  const fs::path schema(schemaDir);

  if (!fs::exists(out.companyDatabase)) {
    Build(out.companyDatabase, [&](db::Connection& c) {
      db::ApplySchemaDir(c, (schema / "company").string());
      db::ApplySchemaText(c, ReadAll(schema / "seed" / "demo_company.sql"));
    });
    out.created = true;
  }
  if (!fs::exists(out.tokenDatabase)) {
    Build(out.tokenDatabase, [&](db::Connection& c) {
      db::ApplySchemaDir(c, (schema / "token").string());
      db::Query q(&c);
      q.SQL.Add("insert into token (id, cliente, provider_name, database_name, database_server, user_name)");
      q.SQL.Add("values ('DEMO', 'Compañía Demo, S.R.L.', 'SQLite', :db, '', '')");
      q.ParamByName("db").SetAsString(out.companyDatabase);
      q.ExecSQL();
    });
    out.created = true;
  }
  return out;
}

}  // namespace balemo::app
