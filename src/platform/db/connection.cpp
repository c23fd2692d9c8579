#include "platform/db/connection.h"

#include <algorithm>
#include <cctype>

#include "platform/db/backend.h"
#include "platform/db/engineerror.h"

namespace balemo::db {

Connection::Connection() = default;
Connection::~Connection() = default;

void Connection::SetProviderName(const std::string& name) {
  std::string n = name;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  if (n == "sqlite" || n == "sqlite3")
    provider_ = Provider::SQLite;
  else if (n == "postgresql" || n == "postgres" || n == "pg")
    provider_ = Provider::PostgreSQL;
  else
    throw DbError("Unknown database provider \"" + name + "\" (use SQLite or PostgreSQL)");
}

std::string Connection::ProviderName() const {
  return provider_ == Provider::SQLite ? "SQLite" : "PostgreSQL";
}

void Connection::Connect() {
  if (backend_) {
    if (backend_->Alive()) return;
    // The server dropped the link. Inside a transaction its work is gone:
    // the caller must roll back, not go on in a fresh one.
    if (inTx_) {
      txFailed_ = true;
      throw LinkLostError(
          "The connection to the database was lost and the transaction with it; it can only be rolled back");
    }
    backend_.reset();
  }
  auto fresh = provider_ == Provider::SQLite ? OpenSqlite(*this) : OpenPostgres(*this);
  if (!OnConnectSql.empty()) fresh->Exec(OnConnectSql);
  backend_ = std::move(fresh);
  ++generation_;
  inTx_ = txFailed_ = false;
}

void Connection::Disconnect() {
  // Closing with a transaction open gives its work back and its locks up.
  if (backend_ && inTx_) {
    try {
      backend_->Rollback();
    } catch (...) {
    }
  }
  backend_.reset();
  inTx_ = txFailed_ = false;
}

bool Connection::Connected() const { return backend_ != nullptr && backend_->Alive(); }

Backend& Connection::backend() {
  if (!backend_) throw EngineError("The database connection is not open");
  return *backend_;
}

bool Connection::InTransaction() const { return inTx_; }

void Connection::StartTransaction() {
  if (inTx_) throw DbError("A transaction is already open on this connection");
  if (!Connected()) Connect();
  backend().Begin();
  inTx_ = true;
  ++txSerial_;
  txFailed_ = false;
}

void Connection::Commit() {
  if (!inTx_) throw DbError("There is no open transaction to commit");
  if (txFailed_)
    throw EngineError("The transaction was aborted by an earlier error and can only be rolled back");
  try {
    backend().Exec("COMMIT");
  } catch (...) {
    // A failed commit leaves nothing open on either engine.
    try {
      backend().Exec("ROLLBACK");
    } catch (...) {
    }
    inTx_ = txFailed_ = false;
    throw;
  }
  inTx_ = false;
}

void Connection::Rollback() {
  if (!inTx_) return;
  inTx_ = txFailed_ = false;
  if (!backend_->Alive()) {
    backend_.reset();  // nothing left to undo on a dropped link
    return;
  }
  backend_->Rollback();
}

bool IsPlainIdentifier(const std::string& name) {
  bool partStart = true;
  for (char c : name) {
    if (c == '.') {
      if (partStart) return false;
      partStart = true;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '_') || (partStart && std::isdigit(u))) return false;
    partStart = false;
  }
  return !partStart;
}

const std::string& CheckIdentifier(const std::string& name, const char* what) {
  if (!IsPlainIdentifier(name)) throw DbError(std::string("Invalid ") + what + " \"" + name + "\"");
  return name;
}

namespace {
const std::string& CheckSavepointName(const std::string& name) {
  if (name.find('.') != std::string::npos) throw DbError("Invalid savepoint name \"" + name + "\"");
  return CheckIdentifier(name, "savepoint name");
}
}  // namespace

void Connection::Savepoint(const std::string& name) {
  if (!inTx_) throw DbError("Savepoints need an open transaction");
  ExecScript("SAVEPOINT " + CheckSavepointName(name));
}

void Connection::ReleaseSavepoint(const std::string& name) {
  if (!inTx_) throw DbError("Savepoints need an open transaction");
  ExecScript("RELEASE SAVEPOINT " + CheckSavepointName(name));
}

void Connection::RollbackToSavepoint(const std::string& name) {
  if (!inTx_) throw DbError("Savepoints need an open transaction");
  backend().Exec("ROLLBACK TO SAVEPOINT " + CheckSavepointName(name));
  backend().Exec("RELEASE SAVEPOINT " + name);
  txFailed_ = false;
}

void Connection::MarkTransactionFailed() {
  if (inTx_) txFailed_ = true;
}

void Connection::ExecScript(const std::string& sql) {
  if (txFailed_)
    throw EngineError("The transaction was aborted by an earlier error and can only be rolled back");
  try {
    backend().Exec(sql);
  } catch (const DbError&) {
    MarkTransactionFailed();
    throw;
  }
}

std::string FoldedKey(const Connection& conn, const std::string& column) {
  if (conn.provider() == Provider::PostgreSQL) return "lower(cast(" + column + " as text)) collate \"C\"";
  return column;
}

std::string LikeEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string QuotedStr(const std::string& s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('\'');
  for (char c : s) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  out.push_back('\'');
  return out;
}

}  // namespace balemo::db
