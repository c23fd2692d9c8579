#pragma once
// A kind of document: the table of its headers, their status column, the
// number column of their key and the status changes a document of the kind
// makes. Each kind is declared once, beside its document, with the actions a
// user takes on it (see core/decide.h); every change of a document's status
// goes through Transition or Decide, which refuse a change the kind does not
// declare.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dockey.h"
#include "platform/db/claim.h"

namespace balemo::core {

// The company and location an action's audit row records: the session's,
// the document's location with the session's company, or the document's.
enum class AuditPlace { Session, DocLocation, Document };

// What a user does to a document: the status it moves it from and to, what
// else the stored row must hold, what the change writes beside the status,
// and the audit row it leaves.
struct DocAction {
  std::string name = {};
  char from = 'P', to = 'P';
  std::vector<db::ClaimCondition> guards = {};  // further conditions of the stored row
  std::vector<db::ColumnValue> sets = {};       // flags written with the status
  // Stamped with the session's user, the server's date and its time; empty: not stamped.
  std::string userCol = {}, dateCol = {}, timeCol = {};
  std::string audit = {};  // the audit row's process; empty: none
  AuditPlace place = AuditPlace::Session;
  bool notify = false;  // the audit row asks for a notification
};

struct DocKind {
  std::string table = {}, status = {}, number = {};
  // Status changes made outside the actions (a save keeping a pending
  // document pending), from -> to.
  std::vector<std::pair<char, char>> transitions = {};
  // The key's type column; empty for a kind numbered without a type.
  std::string type = "tdo_codigo";
  // The status a row holding none is in; 0: a null status is no status.
  char unset = 0;
  std::vector<DocAction> actions = {};
  // A document of several rows is decided on the row with the lowest value
  // of this column; the rest follow it. Empty: one row per document.
  std::string firstRow = {};
  // The key's location column; empty for a kind numbered within the company.
  std::string location = "loc_codigo";

  // The action of that name; std::logic_error when the kind has none.
  const DocAction& Action(std::string_view name) const;
  // Whether the kind changes a document from `from` to `to`.
  bool Allows(char from, char to) const;
};

// The key of one document as a claim and an audit row need it: its key
// columns with their values, and the company, location, type and number the
// audit row records.
struct Key {
  std::vector<db::ColumnValue> columns = {};
  std::string cia = {}, loc = {}, tdo = {}, numero = {};
};
Key KeyOf(const DocKind& kind, const DocKey& key);

// Moves the document of `key` from status `from` to `to` as a claim (see
// db::ClaimState): true when this call moved it, false when it is not in
// `from` or fails one of `conditions` (decided meanwhile, or missing).
// `alsoSet` writes more columns of the row with it. A change the kind does
// not declare is a programming error: std::logic_error, nothing written.
bool Transition(db::Connection& conn, const DocKind& kind, const DocKey& key, char from, char to,
                const std::vector<db::ColumnValue>& alsoSet = {},
                const std::vector<db::ClaimCondition>& conditions = {});
bool Transition(db::Connection& conn, const DocKind& kind, const Key& key, char from, char to,
                const std::vector<db::ColumnValue>& alsoSet = {},
                const std::vector<db::ClaimCondition>& conditions = {});

}  // namespace balemo::core
