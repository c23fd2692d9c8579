// PostgreSQL engine: the server database. Values travel as text; parameters
// are sent untyped so that the server takes the type from where they stand
// (a citext column compares a parameter without regard to case).
#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/backend.h"
#include "platform/db/conflicts.h"
#include "platform/db/engineerror.h"
#include "platform/db/schema.h"

namespace balemo::db {
namespace {

// Type oids of the built-in types we convert; anything else reads as text.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184;

// citext has no fixed oid: it reads as text but its declared kind is unknown.
constexpr Oid kText = 25, kVarchar = 1043, kBpchar = 1042, kName = 19;

ValueKind DeclaredKind(Oid type) {
  switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
      return ValueKind::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric:
      return ValueKind::Float;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
      return ValueKind::Date;
    case kText:
    case kVarchar:
    case kBpchar:
    case kName:
      return ValueKind::Text;
    default:
      return ValueKind::Null;
  }
}

std::string Message(PGconn* c, PGresult* r) {
  std::string msg = r ? PQresultErrorMessage(r) : "";
  if (msg.empty()) msg = c ? PQerrorMessage(c) : "connection lost";
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  if (msg.rfind("ERROR:  ", 0) == 0) msg = msg.substr(8);
  return msg;
}

// The key columns of a refusal's detail: "Key (a, b)=(1, x) already exists."
// (the same "(...)=(" in every language the server may speak).
std::vector<std::string> KeyColumns(const char* detail) {
  std::vector<std::string> out;
  if (!detail) return out;
  const std::string d = detail;
  const size_t eq = d.find(")=(");
  const size_t open = eq == std::string::npos ? std::string::npos : d.rfind('(', eq);
  if (open == std::string::npos) return out;
  const std::string list = d.substr(open + 1, eq - open - 1);
  size_t from = 0;
  for (;;) {
    const size_t comma = list.find(", ", from);
    out.push_back(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 2;
  }
  return out;
}

// The table a foreign key's detail names last, between quotes of any kind:
// ... is not present in table "usuarios".
std::string QuotedLast(const char* detail) {
  if (!detail) return {};
  const std::string d = detail;
  static const std::pair<const char*, const char*> kQuotes[] = {{"\"", "\""}, {"«", "»"}};
  for (const auto& [open, close] : kQuotes) {
    const size_t end = d.rfind(close);
    if (end == std::string::npos || end == 0) continue;
    const size_t begin = d.rfind(open, end - 1);
    if (begin == std::string::npos) continue;
    const size_t from = begin + std::strlen(open);
    return d.substr(from, end - from);
  }
  return {};
}

// The error of a failed command, with the kind of a refused write taken from
// its SQLSTATE and the table, column and constraint the server reports; a
// link that is gone is thrown as such.
EngineError Failure(PGconn* c, PGresult* r) {
  const std::string msg = Message(c, r);
  if (PQstatus(c) != CONNECTION_OK) throw LinkLostError(msg);
  if (!r) return EngineError(msg);
  auto field = [r](int code) {
    const char* v = PQresultErrorField(r, code);
    return std::string(v ? v : "");
  };
  const std::string state = field(PG_DIAG_SQLSTATE);
  // Deadlock detected, could not serialize access.
  if (state == "40P01" || state == "40001") CountConflict();
  // A link the server dropped (shut down, the session ended by an
  // administrator) or that broke on the way.
  if (state.rfind("08", 0) == 0 || state.rfind("57P0", 0) == 0) throw LinkLostError(msg);
  const std::string table = field(PG_DIAG_TABLE_NAME);
  const char* detail = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL);
  if (state == "23505") {
    const auto cols = KeyColumns(detail);
    return EngineError(DbError::Kind::Duplicate, msg, table, cols.empty() ? "" : cols.back());
  }
  if (state == "23502") return EngineError(DbError::Kind::Required, msg, table, field(PG_DIAG_COLUMN_NAME));
  if (state == "23503") {
    const auto cols = KeyColumns(detail);
    return EngineError(DbError::Kind::MissingReference, msg, table, cols.empty() ? "" : cols.back(), 0,
                       QuotedLast(detail));
  }
  if (state == "22001") {
    // "value too long for type character varying(20)": no column is named.
    const size_t open = msg.rfind('(');
    const int max = open == std::string::npos ? 0 : std::atoi(msg.c_str() + open + 1);
    return EngineError(DbError::Kind::TooLong, msg, table, "", max);
  }
  if (state == "23514") {
    std::string column;
    int max = 0;
    if (ReadLengthCheckName(field(PG_DIAG_CONSTRAINT_NAME), &column, &max))
      return EngineError(DbError::Kind::TooLong, msg, table, column, max);
  }
  return EngineError(msg);
}

struct Result {
  explicit Result(PGresult* r) : r(r) {}
  ~Result() { PQclear(r); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* r;
};

Value Convert(const char* text, int len, Oid type) {
  switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
      return Value(std::strtoll(text, nullptr, 10));
    case kFloat4:
    case kFloat8:
    case kNumeric:
      return Value(std::strtod(text, nullptr));
    case kBool:
      return Value(text[0] == 't' ? 1 : 0);
    case kDate:
    case kTimestamp:
    case kTimestampTz: {
      std::string s(text, static_cast<size_t>(len));
      if (auto d = DateTime::ParseIso(s)) return Value(*d);
      return Value(std::move(s));
    }
    default:
      return Value(std::string(text, static_cast<size_t>(len)));
  }
}

std::atomic<uint64_t> gStatementSeq{0};

// The server link and the prepared statements whose DEALLOCATE must wait.
// Inside a transaction it waits for the transaction's end, so that a posting
// holding row locks spends no round trips on it (and a failed transaction
// refuses every command until it is rolled back); the names left are then
// sent together in one round trip.
struct PgLink {
  explicit PgLink(PGconn* c) : conn(c) {}
  ~PgLink() {
    if (conn) PQfinish(conn);
  }
  PgLink(const PgLink&) = delete;
  PgLink& operator=(const PgLink&) = delete;
  PGconn* conn;
  std::vector<std::string> pendingDeallocate;

  void Deallocate(const std::string& name) {
    if (PQstatus(conn) != CONNECTION_OK) return;
    pendingDeallocate.push_back(name);
    DeallocatePending();
  }
  void DeallocatePending() {
    if (pendingDeallocate.empty() || PQtransactionStatus(conn) != PQTRANS_IDLE) return;
    std::string sql;
    for (const auto& n : pendingDeallocate) sql += "DEALLOCATE " + n + ";";
    pendingDeallocate.clear();
    // DEALLOCATE is not transactional; a name the server no longer knows
    // (its session was reset) is no loss.
    PQclear(PQexec(conn, sql.c_str()));
  }
};

class PgStatement : public PreparedStatement {
 public:
  PgStatement(std::weak_ptr<PgLink> link, std::string sql) : link_(std::move(link)), sql_(std::move(sql)) {}
  ~PgStatement() override {
    if (name_.empty()) return;
    if (auto l = link_.lock()) l->Deallocate(name_);
  }

  int64_t Run(const std::vector<Value>& params, ResultSet* out) override {
    auto link = link_.lock();
    if (!link) throw LinkLostError("The connection of this statement was closed");
    PGconn* conn = link->conn;
    std::vector<std::string> texts(params.size());
    std::vector<const char*> ptrs(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      const Value& v = params[i];
      if (v.IsNull()) {
        ptrs[i] = nullptr;
        continue;
      }
      if (v.Kind() == ValueKind::Float) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v.AsFloat());
        texts[i] = buf;
      } else {
        texts[i] = v.AsString();
      }
      ptrs[i] = texts[i].c_str();
    }
    Result res(Send(conn, static_cast<int>(params.size()), ptrs.data()));
    const auto st = PQresultStatus(res.r);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) throw Failure(conn, res.r);
    if (out) {
      out->names.clear();
      out->types.clear();
      const int cols = PQnfields(res.r), nrows = PQntuples(res.r);
      out->rows.Reset(cols);
      std::vector<Oid> types(cols);
      for (int c = 0; c < cols; ++c) {
        out->names.emplace_back(PQfname(res.r, c));
        types[c] = PQftype(res.r, c);
        out->types.push_back(DeclaredKind(types[c]));
      }
      out->rows.Reserve(static_cast<size_t>(nrows));
      for (int r = 0; r < nrows; ++r) {
        auto& cells = out->rows.RowTarget();
        for (int c = 0; c < cols; ++c) {
          if (PQgetisnull(res.r, r, c))
            cells.emplace_back();
          else
            cells.push_back(Convert(PQgetvalue(res.r, r, c), PQgetlength(res.r, r, c), types[c]));
        }
        out->rows.RowAdded();
      }
    }
    const char* n = PQcmdTuples(res.r);
    return (n && *n) ? std::strtoll(n, nullptr, 10) : 0;
  }

 private:
  // A statement run once costs one round trip as the unnamed statement; one
  // run again is prepared under a name on its second run and reused after.
  PGresult* Send(PGconn* conn, int n, const char* const* values) {
    if (runs_++ == 0) return PQexecParams(conn, sql_.c_str(), n, nullptr, values, nullptr, nullptr, 0);
    if (name_.empty()) {
      std::string name = "balemo_" + std::to_string(++gStatementSeq);
      Result r(PQprepare(conn, name.c_str(), sql_.c_str(), n, nullptr));
      if (PQresultStatus(r.r) != PGRES_COMMAND_OK) throw Failure(conn, r.r);
      name_ = std::move(name);
    }
    return PQexecPrepared(conn, name_.c_str(), n, values, nullptr, nullptr, 0);
  }

  std::weak_ptr<PgLink> link_;
  std::string sql_, name_;
  int runs_ = 0;
};

class PgBackend : public Backend {
 public:
  explicit PgBackend(PGconn* open) : link_(std::make_shared<PgLink>(open)) {}
  explicit PgBackend(const Connection& c) {
    const std::string port = c.Port > 0 ? std::to_string(c.Port) : "";
    const std::string timeout = std::to_string(c.ConnectTimeoutSeconds > 0 ? c.ConnectTimeoutSeconds : 15);
    const char* keys[] = {"host",
                          "port",
                          "dbname",
                          "user",
                          "password",
                          "connect_timeout",
                          "client_encoding",
                          "options",
                          "application_name",
                          nullptr};
    const char* vals[] = {
        c.Server.empty() ? nullptr : c.Server.c_str(), port.empty() ? nullptr : port.c_str(),
        c.Database.empty() ? nullptr : c.Database.c_str(), c.Username.empty() ? nullptr : c.Username.c_str(),
        c.Password.empty() ? nullptr : c.Password.c_str(), timeout.c_str(), "UTF8",
        // Compiling a plan to machine code costs seconds on a statement
        // the server runs in milliseconds: the planner's cost of a report
        // over a few thousand rows crosses the threshold without paying it back.
        // A report's sorts and groups of a hundred thousand rows stay in
        // memory instead of spilling to disk files at the default 4 MB.
        "-c DateStyle=ISO,YMD -c extra_float_digits=3 -c jit=off -c work_mem=64MB", "balemo", nullptr};
    PGconn* raw = PQconnectdbParams(keys, vals, 0);
    if (!raw || PQstatus(raw) != CONNECTION_OK) {
      std::string msg = raw ? PQerrorMessage(raw) : "out of memory";
      while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
      PQfinish(raw);
      throw LinkLostError("Cannot connect to the PostgreSQL database \"" + c.Database + "\" on \"" +
                          (c.Server.empty() ? std::string("localhost") : c.Server) + "\": " + msg);
    }
    PQsetNoticeProcessor(
        raw, [](void*, const char*) {}, nullptr);
    link_ = std::make_shared<PgLink>(raw);
  }

  void Exec(const std::string& sql) override {
    Result r(PQexec(link_->conn, sql.c_str()));
    const auto st = PQresultStatus(r.r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY)
      throw Failure(link_->conn, r.r);
    link_->DeallocatePending();
  }

  std::unique_ptr<PreparedStatement> Prepare(const std::string& sql, int) override {
    return std::make_unique<PgStatement>(link_, sql);
  }

  void Begin() override { Exec("BEGIN"); }
  void Rollback() override {
    Exec("ROLLBACK");
    link_->DeallocatePending();
  }
  bool Alive() const override { return PQstatus(link_->conn) == CONNECTION_OK; }

  std::unique_ptr<Backend> HandOn() override {
    PGconn* conn = link_->conn;
    if (PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) != PQTRANS_IDLE) return nullptr;
    // Whatever this session left on the server (prepared statements, settings
    // changed since it connected, cursors, temporary tables, advisory locks)
    // goes; the settings given when it connected stay.
    Result r(PQexec(conn, "DISCARD ALL"));
    if (PQresultStatus(r.r) != PGRES_COMMAND_OK) return nullptr;
    // The statements prepared through this backend keep the old link, now
    // empty: run again, they say the connection was closed.
    link_->pendingDeallocate.clear();
    link_->conn = nullptr;
    return std::make_unique<PgBackend>(conn);
  }

  bool Answers() override {
    if (PQstatus(link_->conn) != CONNECTION_OK) return false;
    Result r(PQexec(link_->conn, ""));
    return PQresultStatus(r.r) == PGRES_EMPTY_QUERY;
  }

  std::string PositionalMarker(int n) const override { return "$" + std::to_string(n); }

 private:
  std::shared_ptr<PgLink> link_;
};

}  // namespace

std::unique_ptr<Backend> OpenPostgres(const Connection& settings) {
  return std::make_unique<PgBackend>(settings);
}

}  // namespace balemo::db
