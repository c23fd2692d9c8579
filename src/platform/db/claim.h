#pragma once
// A state change of a document as a claim: one conditional update
//   update <table> set <status> = :to where <keys> and <status> = :from
// that moves the row only while it still holds the expected state. Of two
// sessions authorising, voiding or saving the same document at once, exactly
// one gets the row; the other is told so and writes nothing more.
#include <string>
#include <vector>

#include "platform/db/value.h"

namespace balemo::db {

class Connection;

// A further condition of a claim: the column holds `value`, a null in it
// read as `whenNull` (a flag or version never written reads as its default).
struct ClaimCondition {
  std::string column;
  Value value;
  Value whenNull;
};

// True when exactly the one row of `keys` moved from `from` to `to`; false when
// no row of those keys is in state `from` (or fails one of `conditions`).
// `alsoSet` writes more columns of the same row in the same statement (who
// authorised it, when). Values are bound; table and column names must be
// plain identifiers. A null value compares as "is null". Runs in the caller's
// transaction, or in one of its own. Keys that match more than one row raise
// DbError, and the transaction undoes it. A null status reads as
// `statusWhenNull` when that is given (a document whose status was never
// written is pending).
bool ClaimState(Connection& conn, const std::string& table, const std::string& statusColumn,
                const Value& from, const Value& to, const std::vector<ColumnValue>& keys,
                const std::vector<ColumnValue>& alsoSet = {},
                const std::vector<ClaimCondition>& conditions = {}, const Value& statusWhenNull = Value());

}  // namespace balemo::db
