/*
 * Runs a unit of work in which only the object that started the transaction commits it or rolls it
 * back; an object that joined an open one does neither.
 */
#include "platform/db/transaction.h"

#include "platform/db/connection.h"

namespace balemo::db {

Transaction::Transaction(Connection& conn) : conn_(conn) {
  if (conn_.InTransaction()) return;
  conn_.StartTransaction();
  owns_ = true;
  serial_ = conn_.transactionSerial();
}

Transaction::~Transaction() {
  if (!owns_ || committed_ || !StillOpen()) return;
  try {
    conn_.Rollback();
  } catch (...) {
    // A link that fails now takes the transaction with it; unwinding goes on.
  }
}

// The serial tells this transaction from a later one on the same connection, which must not be
// committed or rolled back from here.
bool Transaction::StillOpen() const { return conn_.InTransaction() && conn_.transactionSerial() == serial_; }

void Transaction::Commit() {
  if (!owns_) return;
  if (committed_) throw LayerError("This transaction was already committed");
  if (!StillOpen()) throw LayerError("This transaction was already rolled back; its work was not saved");
  conn_.Commit();
  committed_ = true;
}

}  // namespace balemo::db
