// PostgreSQL engine: the server database. Values travel as text; parameters
// are sent untyped so that the server takes the type from where they stand
// (a citext column compares a parameter without regard to case).
#include <libpq-fe.h>
#include <poll.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>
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
  // A server that warned the session and closed it (an immediate shutdown)
  // leaves the library's own error with the link still counted open: a read
  // of what is left tells.
  if (PQstatus(c) == CONNECTION_OK && (!r || !PQresultErrorField(r, PG_DIAG_SQLSTATE))) PQconsumeInput(c);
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

// Whether a statement text may leave something on the server session past
// its transaction: a statement that sets, resets, listens, prepares, declares
// (a cursor held past its transaction) or loads, a temporary table, a setting
// changed through set_config, a session advisory lock. It errs towards yes:
// a yes costs only a reset of the link before another session uses it.
bool LeavesSessionState(const std::string& sql) {
  static const char* const kLeading[] = {"set", "reset", "listen", "prepare", "declare", "load", "discard"};
  bool statementStart = true;
  const size_t n = sql.size();
  size_t i = 0;
  while (i < n) {
    const char c = sql[i];
    const char next = i + 1 < n ? sql[i + 1] : '\0';
    if (c == '\'' || c == '"') {
      // A literal or a quoted name says nothing of what the statement does.
      const size_t end = sql.find(c, i + 1);
      i = end == std::string::npos ? n : end + 1;
      statementStart = false;
    } else if (c == '-' && next == '-') {
      const size_t end = sql.find('\n', i);
      i = end == std::string::npos ? n : end + 1;
    } else if (c == '/' && next == '*') {
      const size_t end = sql.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
    } else if (c == ';') {
      statementStart = true;
      ++i;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      std::string word;
      while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
        word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i++]))));
      if (statementStart)
        for (const char* w : kLeading)
          if (word == w) return true;
      if (word == "temp" || word == "temporary" || word == "set_config") return true;
      if (word.rfind("pg_", 0) == 0 && word.find("advisory") != std::string::npos &&
          word.find("xact") == std::string::npos && word.find("unlock") == std::string::npos)
        return true;
      statementStart = false;
    } else {
      if (!std::isspace(static_cast<unsigned char>(c)) && c != '(') statementStart = false;
      ++i;
    }
  }
  return false;
}

// One statement text as the link knows it, shared by the queries of every
// session lent the link: run once, it costs one round trip as the unnamed
// statement; run again, it is prepared under a name and reused after, by
// whichever session the link is lent to.
struct PgPlan {
  explicit PgPlan(std::string text) : sql(std::move(text)), leavesState(LeavesSessionState(sql)) {}
  const std::string sql;
  const bool leavesState;
  std::string name;
  int runs = 0;
  bool dropped = false;  // out of the link's cache: runs unnamed from then on
};

// The server link, the statements prepared on it and the prepared statements
// whose DEALLOCATE must wait. Only the connection holding the link touches
// it. Inside a transaction a DEALLOCATE waits for the transaction's end, so
// that a posting holding row locks spends no round trips on it (and a failed
// transaction refuses every command until it is rolled back); the names left
// are then sent together in one round trip.
struct PgLink {
  explicit PgLink(PGconn* c) : conn(c) {}
  ~PgLink() {
    if (conn) PQfinish(conn);
  }
  PgLink(const PgLink&) = delete;
  PgLink& operator=(const PgLink&) = delete;
  PGconn* conn;
  std::vector<std::string> pendingDeallocate;
  // A statement run here may have left session state: see LeavesSessionState.
  bool leftState = false;

  // The plan of a text, made on its first use on this link; the least
  // recently asked for leaves the cache first (a query holding it runs it
  // unnamed from then on).
  std::shared_ptr<PgPlan> Plan(const std::string& sql) {
    if (auto it = cached_.find(sql); it != cached_.end()) {
      recent_.splice(recent_.end(), recent_, it->second.order);
      return it->second.plan;
    }
    if (cached_.size() >= kCachedPlans) {
      auto& old = cached_.at(recent_.front());
      old.plan->dropped = true;
      if (!old.plan->name.empty()) pendingDeallocate.push_back(old.plan->name);
      cached_.erase(recent_.front());
      recent_.pop_front();
      DeallocatePending();
    }
    auto plan = std::make_shared<PgPlan>(sql);
    recent_.push_back(sql);
    cached_.emplace(sql, Cached{plan, std::prev(recent_.end())});
    return plan;
  }
  void DeallocatePending() {
    if (pendingDeallocate.empty() || PQstatus(conn) != CONNECTION_OK ||
        PQtransactionStatus(conn) != PQTRANS_IDLE)
      return;
    std::string sql;
    for (const auto& n : pendingDeallocate) sql += "DEALLOCATE " + n + ";";
    pendingDeallocate.clear();
    // DEALLOCATE is not transactional; a name the server no longer knows
    // (its session was reset) is no loss.
    CountStatement();
    PQclear(PQexec(conn, sql.c_str()));
  }

 private:
  // Enough for the statements of the forms many users have open.
  static constexpr size_t kCachedPlans = 128;
  struct Cached {
    std::shared_ptr<PgPlan> plan;
    std::list<std::string>::iterator order;
  };
  std::unordered_map<std::string, Cached> cached_;
  std::list<std::string> recent_;  // the most recently asked for last
};

class PgStatement : public PreparedStatement {
 public:
  PgStatement(std::weak_ptr<PgLink> link, std::shared_ptr<PgPlan> plan)
      : link_(std::move(link)), plan_(std::move(plan)) {}

  int64_t Run(const std::vector<Value>& params, ResultSet* out) override {
    auto link = link_.lock();
    if (!link || !link->conn) throw LinkLostError("The connection of this statement was closed");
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
    if (plan_->leavesState) link->leftState = true;
    Result res(Send(*link, static_cast<int>(params.size()), ptrs.data()));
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
  PGresult* Send(PgLink& link, int n, const char* const* values) {
    PGconn* conn = link.conn;
    PgPlan& plan = *plan_;
    CountStatement();
    if (plan.dropped || plan.runs++ == 0)
      return PQexecParams(conn, plan.sql.c_str(), n, nullptr, values, nullptr, nullptr, 0);
    if (plan.name.empty()) {
      std::string name = "balemo_" + std::to_string(++gStatementSeq);
      Result r(PQprepare(conn, name.c_str(), plan.sql.c_str(), n, nullptr));
      if (PQresultStatus(r.r) != PGRES_COMMAND_OK) throw Failure(conn, r.r);
      plan.name = std::move(name);
    }
    PGresult* res = PQexecPrepared(conn, plan.name.c_str(), n, values, nullptr, nullptr, 0);
    // A table changed under a plan kept from before ("cached plan must not
    // change result type"): the plan is made again on its next run, and a
    // statement outside a transaction runs again at once.
    const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
    if (state && std::strcmp(state, "0A000") == 0 && PQstatus(conn) == CONNECTION_OK) {
      link.pendingDeallocate.push_back(plan.name);
      plan.name.clear();
      plan.runs = 0;
      if (PQtransactionStatus(conn) == PQTRANS_IDLE) {
        PQclear(res);
        link.DeallocatePending();
        plan.runs = 1;
        return PQexecParams(conn, plan.sql.c_str(), n, nullptr, values, nullptr, nullptr, 0);
      }
    }
    return res;
  }

  std::weak_ptr<PgLink> link_;
  std::shared_ptr<PgPlan> plan_;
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
    if (LeavesSessionState(sql)) link_->leftState = true;
    CountStatement();
    Result r(PQexec(link_->conn, sql.c_str()));
    const auto st = PQresultStatus(r.r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY)
      throw Failure(link_->conn, r.r);
    link_->DeallocatePending();
  }

  void OpenWith(const std::string& sql) override {
    const bool before = link_->leftState;
    Exec(sql);
    link_->leftState = before;
  }

  std::unique_ptr<PreparedStatement> Prepare(const std::string& sql, int) override {
    return std::make_unique<PgStatement>(link_, link_->Plan(sql));
  }

  void Begin() override { Exec("BEGIN"); }
  void Rollback() override {
    Exec("ROLLBACK");
    link_->DeallocatePending();
  }
  bool Alive() const override { return PQstatus(link_->conn) == CONNECTION_OK; }

  bool LeftSessionState() const override {
    return link_->leftState || !Alive() || PQtransactionStatus(link_->conn) != PQTRANS_IDLE;
  }

  std::unique_ptr<Backend> HandOn() override {
    PGconn* conn = link_->conn;
    if (PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) != PQTRANS_IDLE) return nullptr;
    // Whatever this session left on the server (prepared statements, settings
    // changed since it connected, cursors, temporary tables, advisory locks)
    // goes; the settings given when it connected stay.
    CountStatement();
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
    CountStatement();
    Result r(PQexec(link_->conn, ""));
    return PQresultStatus(r.r) == PGRES_EMPTY_QUERY;
  }

  bool Intact() override {
    if (PQstatus(link_->conn) != CONNECTION_OK) return false;
    // Between statements the server sends nothing of its own accord but
    // the notice that it is ending the session and the end of the stream.
    pollfd idle{PQsocket(link_->conn), POLLIN, 0};
    if (::poll(&idle, 1, 0) == 0) return true;
    return Answers();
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
