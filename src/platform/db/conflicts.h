#pragma once
// Failures caused by other sessions: a deadlock or a serialization failure
// on PostgreSQL (SQLSTATE 40P01, 40001), a database kept busy or locked past
// the wait on SQLite. The transaction that met one is lost whole, but the
// same work run again may well succeed.
#include <cstdint>

namespace balemo::db {

// How many statements run on the calling thread have failed so. A handler
// that runs a unit of work to its end without suspending compares the count
// before and after it to know whether running it again may help.
uint64_t ConflictsOnThisThread();

// Called by the engines when a statement fails so.
void CountConflict();

}  // namespace balemo::db
