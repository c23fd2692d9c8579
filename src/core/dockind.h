#pragma once
// A kind of document: the table of its headers, their status column, the
// number column of their key and the status changes a document of the kind
// makes. Each kind is declared once, beside its document, and every change
// of a document's status goes through Transition, which refuses a change the
// kind does not declare.
#include <string>
#include <utility>
#include <vector>

#include "core/dockey.h"
#include "platform/db/claim.h"

namespace balemo::core {

struct DocKind {
  std::string table, status, number;
  // The status changes a document makes, from -> to ('P' to 'A', ...).
  std::vector<std::pair<char, char>> transitions;
  // The key's type column; empty for a kind numbered without a type.
  std::string type = "tdo_codigo";
  // The status a row holding none is in; 0: a null status is no status.
  char unset = 0;
};

// Moves the document of `key` from status `from` to `to` as a claim (see
// db::ClaimState): true when this call moved it, false when it is not in
// `from` or fails one of `conditions` (decided meanwhile, or missing).
// `alsoSet` writes more columns of the row with it. A change the kind does
// not declare is a programming error: std::logic_error, nothing written.
bool Transition(db::Connection& conn, const DocKind& kind, const DocKey& key, char from, char to,
                const std::vector<db::ColumnValue>& alsoSet = {},
                const std::vector<db::ClaimCondition>& conditions = {});

}  // namespace balemo::core
