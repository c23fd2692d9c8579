#pragma once
// A unit of work on a connection: starts a transaction when none is open,
// else joins the open one; leaving the scope without Commit() rolls back what
// it started (a joined transaction is left to its owner).
#include "platform/db/connection.h"

namespace balemo::db {

class Transaction {
 public:
  explicit Transaction(Connection& conn) : conn_(conn), owner_(!conn.InTransaction()) {
    if (owner_) conn_.StartTransaction();
  }
  ~Transaction() {
    if (owner_ && !done_ && conn_.InTransaction()) {
      try {
        conn_.Rollback();
      } catch (...) {  // a broken link has nothing left to roll back
      }
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit() {
    if (owner_ && !done_) conn_.Commit();
    done_ = true;
  }
  bool Owner() const { return owner_; }

 private:
  Connection& conn_;
  bool owner_;
  bool done_ = false;
};

}  // namespace balemo::db
