#pragma once
// What each database engine offers the Connection and Query; internal to the layer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/value.h"

namespace balemo::db {

struct ResultSet {
  std::vector<std::string> names;
  std::vector<ValueKind> types;  // declared kind per column; Null when unknown
  RowStore rows;
};

class PreparedStatement {
 public:
  virtual ~PreparedStatement() = default;
  // Binds the values in order and runs; fills out when given. Returns rows affected.
  virtual int64_t Run(const std::vector<Value>& params, ResultSet* out) = 0;
};

// Each engine calls it for every statement it sends: see StatementsRun().
void CountStatement();

// A number no other link of this process had: tells the statements prepared
// on one link from those of another.
uint64_t NewLinkId();

class Backend {
 public:
  virtual ~Backend() = default;
  const uint64_t id = NewLinkId();
  virtual void Exec(const std::string& sql) = 0;
  // Runs the statements the link is opened with (OnConnectSql): what they
  // set belongs to the link, for every session lent it.
  virtual void OpenWith(const std::string& sql) { Exec(sql); }
  // sql uses the engine's positional markers (?N on SQLite, $N on PostgreSQL).
  virtual std::unique_ptr<PreparedStatement> Prepare(const std::string& sql, int paramCount) = 0;
  virtual void Begin() = 0;
  virtual void Rollback() { Exec("ROLLBACK"); }
  // False once the server has dropped the link.
  virtual bool Alive() const { return true; }
  // The same server session for another connection to use, its session state
  // reset and no statement prepared through this one valid on it; none when
  // the link cannot be handed on (it is busy, broken, or embedded).
  virtual std::unique_ptr<Backend> HandOn() { return nullptr; }
  // Whether a statement run on the link may have left something on the server
  // session beyond its transaction (a setting, a temporary table, a session
  // lock, a transaction still open), or the link broke: such a link is not
  // lent to another session as it is.
  virtual bool LeftSessionState() const { return false; }
  // Whether the server still answers on the link: a round trip.
  virtual bool Answers() { return Alive(); }
  // Whether a link left idle is still open, told without a round trip when
  // the server has sent nothing since its last statement: a server that
  // ends a session (a restart, an administrator) says so on its socket.
  virtual bool Intact() { return Alive(); }
  virtual std::string PositionalMarker(int n) const = 0;  // 1-based
  // The marker of a value bound for the first time, numbered one past every
  // marker before it.
  virtual std::string NextMarker(int n) const { return PositionalMarker(n); }
};

std::unique_ptr<Backend> OpenSqlite(const Connection& settings);
std::unique_ptr<Backend> OpenPostgres(const Connection& settings);

}  // namespace balemo::db
