#pragma once
// The query most forms and the session's own lists start from: the rows of
// one table under a key, "select * from <table> where k1 = :k1 and ...", each
// key column bound by its own name, and, for the ones the user edits, posted
// back to the table by the row's key.
#include <string>

#include "platform/db/query.h"

namespace balemo::core {

// Gives q the rows of table whose key columns ("cia_codigo;clt_codigo")
// equal the parameters of the same names, ordered by `order` when given.
void SelectByKey(db::Query& q, const std::string& table, const std::string& keys,
                 const std::string& order = "");

// The same, and q posts its inserts, edits and deletions to table by
// keyFields, the rows' own key (the columns selected on when blank).
void EditByKey(db::Query& q, const std::string& table, const std::string& keys, const std::string& order = "",
               const std::string& keyFields = "");

}  // namespace balemo::core
