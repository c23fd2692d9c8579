#pragma once
// A connection to one database, on SQLite (embedded) or PostgreSQL (server).
// Settings are set from code, then Connect(). Not shared between threads.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/errors.h"

namespace balemo::db {

enum class Provider { SQLite, PostgreSQL };

class Backend;

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // "SQLite" or "PostgreSQL" (case-insensitive; "postgres" and "pg" too).
  void SetProviderName(const std::string& name);
  std::string ProviderName() const;
  Provider provider() const { return provider_; }

  // SQLite: Database is the file path (":memory:" for a private one).
  // PostgreSQL: Server is a host name or a unix socket folder (starts with '/').
  std::string Server;
  int Port = 0;
  std::string Database;
  std::string Username;
  std::string Password;
  int ConnectTimeoutSeconds = 15;
  // Statements run after every Connect() (session settings such as a search path).
  std::string OnConnectSql;

  void Connect();
  void Disconnect();
  void Close() { Disconnect(); }
  bool Connected() const;

  bool InTransaction() const;
  void StartTransaction();
  void Commit();
  void Rollback();

  // Savepoints inside the open transaction: work that may fail without
  // spoiling the caller's transaction (a side record such as a notification).
  // Rolling back to a savepoint makes the transaction usable again.
  void Savepoint(const std::string& name);
  void ReleaseSavepoint(const std::string& name);
  void RollbackToSavepoint(const std::string& name);

  // Runs one or more statements that return no rows (DDL scripts).
  void ExecScript(const std::string& sql);

  Backend& backend();  // connected backend or DbError
  // Changes with every Connect(): statements prepared on an older link are dropped.
  uint64_t generation() const { return generation_; }
  // A statement failed inside the open transaction: only Rollback() is allowed.
  bool TransactionFailed() const { return txFailed_; }
  void MarkTransactionFailed();

 private:
  Provider provider_ = Provider::SQLite;
  std::unique_ptr<Backend> backend_;
  uint64_t generation_ = 0;
  bool inTx_ = false;
  bool txFailed_ = false;
};

// The text between single quotes with embedded quotes doubled: O'Neil -> 'O''Neil'.
std::string QuotedStr(const std::string& s);

// LIKE patterns over typed text: '%', '_' and '\' in the text match only
// themselves. Use with " like :p" + kLikeEscape, on both engines.
constexpr const char* kLikeEscape = " escape '\\'";
std::string LikeEscape(const std::string& text);
inline std::string LikeContains(const std::string& text) { return "%" + LikeEscape(text) + "%"; }
inline std::string LikeStartsWith(const std::string& text) { return LikeEscape(text) + "%"; }

}  // namespace balemo::db
