// SQLite engine: the embedded default. Registers the SQL Server-style
// functions that the queries keep, so the same SQL runs here and on PostgreSQL.
#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/db/backend.h"
#include "platform/db/conflicts.h"
#include "platform/db/engineerror.h"
#include "platform/db/schema.h"
#include "platform/db/sqlfunctions.h"
#include "platform/util/parse.h"

namespace balemo::db {
namespace {

using util::Lower;

bool IsDateDecl(const char* decl) {
  if (!decl) return false;
  const std::string d = Lower(decl);
  return d.find("date") != std::string::npos || d.find("time") != std::string::npos;
}

bool IsRealDecl(const char* decl) {
  if (!decl) return false;
  const std::string d = Lower(decl);
  return d.find("numeric") != std::string::npos || d.find("decimal") != std::string::npos ||
         d.find("real") != std::string::npos || d.find("floa") != std::string::npos ||
         d.find("doub") != std::string::npos;
}

// The kind a declared column type stands for, by SQLite's own affinity words.
ValueKind DeclaredKind(const char* decl) {
  if (!decl) return ValueKind::Null;
  if (IsDateDecl(decl)) return ValueKind::Date;
  if (IsRealDecl(decl)) return ValueKind::Float;
  const std::string d = Lower(decl);
  if (d.find("int") != std::string::npos) return ValueKind::Integer;
  if (d.find("char") != std::string::npos || d.find("text") != std::string::npos ||
      d.find("clob") != std::string::npos)
    return ValueKind::Text;
  return ValueKind::Null;
}

// ---- functions -----------------------------------------------------------

std::optional<DateTime> ArgDate(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return DateTime::FromSerial(sqlite3_value_double(v));
    default: {
      const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return DateTime::ParseIso(t ? t : "");
    }
  }
}

std::string ArgText(sqlite3_value* v) {
  const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return t ? std::string(t, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

bool AnyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  return false;
}

void FnGetdate(sqlite3_context* ctx, int, sqlite3_value**) {
  ResultText(ctx, DateTime::Now().ToIsoDateTime());
}

void FnDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto d = ArgDate(argv[0]);
  if (!d) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    return sqlite3_result_error(ctx, "invalid date", -1);
  }
  const char which = *static_cast<const char*>(sqlite3_user_data(ctx));
  sqlite3_result_int(ctx, which == 'y' ? d->Year() : which == 'm' ? d->Month() : d->Day());
}

void FnDateadd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  auto d = ArgDate(argv[2]);
  if (!d) return sqlite3_result_error(ctx, "dateadd: invalid date", -1);
  auto r = DateAdd(ArgText(argv[0]), static_cast<int64_t>(sqlite3_value_double(argv[1])), *d);
  if (!r) return sqlite3_result_error(ctx, "dateadd: unknown date part", -1);
  ResultText(ctx, r->ToIso());
}

void FnDatediff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  auto a = ArgDate(argv[1]);
  auto b = ArgDate(argv[2]);
  if (!a || !b) return sqlite3_result_error(ctx, "datediff: invalid date", -1);
  auto r = DateDiff(ArgText(argv[0]), *a, *b);
  if (!r) return sqlite3_result_error(ctx, "datediff: unknown date part", -1);
  sqlite3_result_int64(ctx, *r);
}

void FnLen(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, SqlLen(ArgText(argv[0])));
}

void FnCharindex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  int64_t start = argc > 2 ? sqlite3_value_int64(argv[2]) : 1;
  sqlite3_result_int64(ctx, CharIndex(ArgText(argv[0]), ArgText(argv[1]), start));
}

void FnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string out;
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) != SQLITE_NULL) out += ArgText(argv[i]);
  ResultText(ctx, out);
}

void FnCase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const bool upper = *static_cast<const char*>(sqlite3_user_data(ctx)) == 'U';
  ResultText(ctx, upper ? Utf8Upper(ArgText(argv[0])) : Utf8Lower(ArgText(argv[0])));
}

const char kYear = 'y', kMonth = 'm', kDay = 'd', kUpper = 'U', kLower = 'L';

void Register(sqlite3* db) {
  const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  auto reg = [&](const char* name, int n, int flags, void* data,
                 void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
    sqlite3_create_function_v2(db, name, n, flags, data, fn, nullptr, nullptr, nullptr);
  };
  reg("getdate", 0, SQLITE_UTF8, nullptr, FnGetdate);
  reg("year", 1, det, const_cast<char*>(&kYear), FnDatePart);
  reg("month", 1, det, const_cast<char*>(&kMonth), FnDatePart);
  reg("day", 1, det, const_cast<char*>(&kDay), FnDatePart);
  reg("dateadd", 3, det, nullptr, FnDateadd);
  reg("datediff", 3, det, nullptr, FnDatediff);
  reg("len", 1, det, nullptr, FnLen);
  reg("charindex", 2, det, nullptr, FnCharindex);
  reg("charindex", 3, det, nullptr, FnCharindex);
  reg("concat", -1, det, nullptr, FnConcat);
  reg("upper", 1, det, const_cast<char*>(&kUpper), FnCase);
  reg("lower", 1, det, const_cast<char*>(&kLower), FnCase);
}

// ---- refusals -------------------------------------------------------------

// The error of a failed call, with the kind of a refused write. SQLite names
// what it refused after the colon: "UNIQUE constraint failed: t.a, t.b",
// "NOT NULL constraint failed: t.c", "CHECK constraint failed: <name>".
EngineError Failure(sqlite3* db, const std::string& msg) {
  const int code = sqlite3_extended_errcode(db);
  // Another connection held the database past the busy timeout.
  if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) CountConflict();
  const size_t colon = msg.find(": ");
  const std::string what = colon == std::string::npos ? "" : msg.substr(colon + 2);
  auto lastColumn = [&](DbError::Kind kind) {
    const size_t comma = what.rfind(", ");
    const std::string last = comma == std::string::npos ? what : what.substr(comma + 2);
    const size_t dot = last.find('.');
    if (dot == std::string::npos || last.find(' ') != std::string::npos)
      return EngineError(kind, msg, "", "");
    return EngineError(kind, msg, last.substr(0, dot), last.substr(dot + 1));
  };
  switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      return lastColumn(DbError::Kind::Duplicate);
    case SQLITE_CONSTRAINT_NOTNULL:
      return lastColumn(DbError::Kind::Required);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return EngineError(DbError::Kind::MissingReference, msg, "", "");
    case SQLITE_CONSTRAINT_CHECK: {
      std::string column;
      int max = 0;
      if (ReadLengthCheckName(what, &column, &max))
        return EngineError(DbError::Kind::TooLong, msg, "", column, max);
      return EngineError(msg);
    }
    default:
      return EngineError(msg);
  }
}

// ---- engine --------------------------------------------------------------

// The handle of one open link, shared with the statements prepared on it: a
// statement freed after its link closed finds the handle empty and frees
// nothing. The mutex orders a statement freed by one thread against the
// link closed by another (a pooled link outlives the session that used it).
std::atomic<int64_t> gCompilations{0};

struct SqliteLink {
  std::mutex mu;
  sqlite3* db = nullptr;
  // The statements prepared here and not yet freed. The engine's own (a
  // full-text index prepares some) are its to free.
  std::unordered_set<sqlite3_stmt*> ours;
};

// One prepared statement of a link, kept by the link's cache and by every
// query that holds it. A statement runs to its end in one call, so two
// queries of the same text on the same link can share it.
struct SharedStatement {
  SharedStatement(std::shared_ptr<SqliteLink> l, sqlite3_stmt* s) : link(std::move(l)), st(s) {}
  ~SharedStatement() {
    std::lock_guard<std::mutex> lock(link->mu);
    if (!link->db) return;
    link->ours.erase(st);
    sqlite3_finalize(st);
  }
  std::shared_ptr<SqliteLink> link;
  sqlite3_stmt* st;
};

class SqliteStatement : public PreparedStatement {
 public:
  explicit SqliteStatement(std::shared_ptr<SharedStatement> s) : shared_(std::move(s)), st_(shared_->st) {}

  int64_t Run(const std::vector<Value>& params, ResultSet* out) override {
    sqlite3* const db = shared_->link->db;
    if (!db) throw LinkLostError("The connection of this statement was closed");
    CountStatement();
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    const int64_t totalBefore = sqlite3_total_changes64(db);
    for (size_t i = 0; i < params.size(); ++i) Bind(static_cast<int>(i) + 1, params[i]);
    const int cols = sqlite3_column_count(st_);
    if (out) {
      out->names.clear();
      out->types.clear();
      out->rows.Reset(cols);
      for (int c = 0; c < cols; ++c) {
        out->names.emplace_back(sqlite3_column_name(st_, c));
        out->types.push_back(DeclaredKind(sqlite3_column_decltype(st_, c)));
      }
    }
    std::vector<char> dateCol(cols), realCol(cols);
    for (int c = 0; c < cols; ++c) {
      const char* decl = sqlite3_column_decltype(st_, c);
      dateCol[c] = IsDateDecl(decl);
      realCol[c] = IsRealDecl(decl);
    }
    for (;;) {
      int rc = sqlite3_step(st_);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        EngineError error = Failure(db, sqlite3_errmsg(db));
        sqlite3_reset(st_);
        throw error;
      }
      if (!out) continue;
      auto& row = out->rows.RowTarget();
      for (int c = 0; c < cols; ++c) {
        switch (sqlite3_column_type(st_, c)) {
          case SQLITE_INTEGER:
            if (realCol[c])
              row.emplace_back(static_cast<double>(sqlite3_column_int64(st_, c)));
            else
              row.emplace_back(static_cast<long long>(sqlite3_column_int64(st_, c)));
            break;
          case SQLITE_FLOAT:
            row.emplace_back(sqlite3_column_double(st_, c));
            break;
          case SQLITE_NULL:
            row.emplace_back();
            break;
          default: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
            std::string s(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st_, c)));
            if (dateCol[c]) {
              if (auto d = DateTime::ParseIso(s)) {
                row.emplace_back(*d);
                break;
              }
            }
            row.emplace_back(std::move(s));
          }
        }
      }
      out->rows.RowAdded();
    }
    // changes64 keeps the count of the last DML; a DDL or a select changed nothing.
    const int64_t changed = sqlite3_total_changes64(db) == totalBefore ? 0 : sqlite3_changes64(db);
    if (const int again = sqlite3_stmt_status(st_, SQLITE_STMTSTATUS_REPREPARE, 1)) gCompilations += again;
    sqlite3_reset(st_);
    return changed;
  }

 private:
  void Bind(int i, const Value& v) {
    switch (v.Kind()) {
      case ValueKind::Null:
        sqlite3_bind_null(st_, i);
        break;
      case ValueKind::Integer:
        sqlite3_bind_int64(st_, i, v.AsInteger());
        break;
      case ValueKind::Float:
        sqlite3_bind_double(st_, i, v.AsFloat());
        break;
      case ValueKind::Text: {
        const auto& s = std::get<std::string>(v.raw());
        sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
      }
      case ValueKind::Date: {
        const std::string s = v.AsDateTime().ToIso();
        sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
      }
    }
  }
  std::shared_ptr<SharedStatement> shared_;
  sqlite3_stmt* st_;
};

// Set once, before the engine's first use. Memory statistics, which nothing
// here reads, would put every allocation of every link in the process
// behind one lock: the workers of a busy server would queue on it.
void ConfigureEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_initialize();
  });
}

class SqliteBackend : public Backend {
 public:
  explicit SqliteBackend(const Connection& c) {
    if (c.Database.empty()) throw EngineError("No database file was given for the SQLite connection");
    ConfigureEngine();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(c.Database.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close_v2(db_);
      db_ = nullptr;
      throw EngineError("Cannot open the database file \"" + c.Database + "\": " + msg);
    }
    link_->db = db_;
    sqlite3_busy_timeout(db_, 30000);
    sqlite3_extended_result_codes(db_, 1);
    // A statement is planned once, whatever values it is given later: with a
    // parameter after LIKE the engine would otherwise plan it anew for every
    // pattern (to look for a prefix to search an index by, which a search
    // for a text anywhere in a column never has).
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    Register(db_);
    if (c.Database != ":memory:") {
      try {
        // A page cache of 256 KB (the default grows to 2 MB): a busy server
        // holds a link per running event. Reads copy pages rather than map
        // the file (see MappedReads).
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-256;");
      } catch (const DbError& e) {
        sqlite3_close_v2(db_);
        db_ = link_->db = nullptr;
        throw EngineError("Cannot open the database file \"" + c.Database + "\": " + e.what());
      }
    }
  }
  // A statement a query still keeps must not hold the file open (its
  // descriptors, its schema and cache) after the connection is closed.
  ~SqliteBackend() override {
    std::lock_guard<std::mutex> lock(link_->mu);
    link_->db = nullptr;
    for (sqlite3_stmt* st : link_->ours) sqlite3_finalize(st);
    link_->ours.clear();
    sqlite3_close_v2(db_);
  }

  void Exec(const std::string& sql) override {
    CountStatement();
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      EngineError error = Failure(db_, err ? err : sqlite3_errmsg(db_));
      sqlite3_free(err);
      throw error;
    }
  }

  // A text prepared before on this link hands back the statement it has: a
  // link lent to one session after another prepares what they share once.
  std::unique_ptr<PreparedStatement> Prepare(const std::string& sql, int) override {
    if (auto it = cached_.find(sql); it != cached_.end()) {
      recent_.splice(recent_.end(), recent_, it->second.order);
      return std::make_unique<SqliteStatement>(it->second.statement);
    }
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st,
                           &tail) != SQLITE_OK)
      throw EngineError(sqlite3_errmsg(db_));
    ++gCompilations;
    if (!st) throw EngineError("The SQL text holds no statement");
    {
      std::lock_guard<std::mutex> lock(link_->mu);
      link_->ours.insert(st);
    }
    auto shared = std::make_shared<SharedStatement>(link_, st);
    if (cached_.size() >= kCachedStatements) {
      cached_.erase(recent_.front());
      recent_.pop_front();
    }
    recent_.push_back(sql);
    cached_.emplace(sql, Cached{shared, std::prev(recent_.end())});
    return std::make_unique<SqliteStatement>(std::move(shared));
  }

  // IMMEDIATE takes the write lock at once: two sessions that read and then
  // write the same counter wait for each other instead of failing.
  void Begin() override { Exec("BEGIN IMMEDIATE"); }

  std::string PositionalMarker(int n) const override { return "?" + std::to_string(n); }
  // A bare "?" takes the next number without the lookup SQLite makes of
  // every "?N", which grows with the markers before it: a multi-row
  // statement binds thousands.
  std::string NextMarker(int) const override { return "?"; }

 private:
  // Enough for the statements of a few forms' events; the least recently
  // asked for goes first (a query still holding it keeps it).
  static constexpr size_t kCachedStatements = 64;
  struct Cached {
    std::shared_ptr<SharedStatement> statement;
    std::list<std::string>::iterator order;
  };
  sqlite3* db_ = nullptr;
  std::shared_ptr<SqliteLink> link_ = std::make_shared<SqliteLink>();
  std::unordered_map<std::string, Cached> cached_;
  std::list<std::string> recent_;  // texts of cached_, least recently asked for first
};

}  // namespace

int64_t EmbeddedCompilations() { return gCompilations; }

std::unique_ptr<Backend> OpenSqlite(const Connection& settings) {
  return std::make_unique<SqliteBackend>(settings);
}

}  // namespace balemo::db
