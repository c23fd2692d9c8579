#pragma once
// A transaction as an object. On a connection with none open it starts one,
// commits only on Commit() and rolls back when it leaves scope without it (an
// exception, an Abort()). On a connection already inside a transaction it
// joins it: commit and rollback stay with whoever opened it, so a service can
// write through it whether its caller holds a transaction or not.
//
//   db::Transaction tx(conn);
//   ... statements ...
//   tx.Commit();
#include <cstdint>

namespace balemo::db {

class Connection;

class Transaction {
 public:
  explicit Transaction(Connection& conn);
  // Rolls back the transaction this object started and did not commit; never throws.
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Commits the transaction this object started (DbError when it already
  // ended some other way); on a joined one it does nothing.
  void Commit();
  // Whether this object opened the transaction and so ends it.
  bool Owns() const { return owns_; }

 private:
  // Still the transaction this object started, open on its connection.
  bool StillOpen() const;

  Connection& conn_;
  bool owns_ = false;
  bool committed_ = false;
  uint64_t serial_ = 0;
};

}  // namespace balemo::db
