#pragma once
// Applies the DDL under schema/ to a database. One text serves both engines;
// the loader turns the few portable type names into each engine's own:
//   VARCHAR(n), CHAR(n), TEXT -> case-insensitive text (COLLATE NOCASE / citext);
//     a VARCHAR(n) or CHAR(n) column also gets a check of its length in
//     characters, named by LengthCheckName, since neither engine keeps it
//   NUMERIC(p,s) -> REAL on SQLite (decimal division);  DATETIME -> TIMESTAMP on PostgreSQL
//   BLOB -> BYTEA on PostgreSQL
//   AUTOID   -> an integer identity primary key
// Statements end with ';' at the end of a line. Lines between "-- @sqlite"
// (or "-- @postgresql") and "-- @end" run only on that engine.
#include <set>
#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace balemo::db {

std::string TranslateDdl(const std::string& statement, Provider provider);

// The name of the length check of a column ("maxlen_20_usr_codigo"), and the
// column and length read back from such a name; false for any other name.
std::string LengthCheckName(const std::string& column, int maxLength);
bool ReadLengthCheckName(const std::string& name, std::string* column, int* maxLength);
std::vector<std::string> SplitStatements(const std::string& script, Provider provider);

// The *.sql files of a folder in name order; returns how many statements ran.
// On PostgreSQL it first makes sure citext and our SQL functions exist.
int ApplySchemaDir(Connection& conn, const std::string& dir);
void ApplySchemaText(Connection& conn, const std::string& script);
// citext and the portable SQL functions (PostgreSQL; nothing to do on SQLite).
void PrepareDatabase(Connection& conn);

}  // namespace balemo::db

namespace balemo::db {

// Whether a table (or view) of that name exists in the connection's own
// database (main on SQLite, the current schema on PostgreSQL); names compare
// without regard to case.
bool TableExists(Connection& conn, const std::string& table);
// Whether the table has a column of that name (case-insensitive).
bool ColumnExists(Connection& conn, const std::string& table, const std::string& column);
// Whether an index of that name exists in the connection's own database.
bool IndexExists(Connection& conn, const std::string& index);
// The same in one statement for many names, lower-cased: the tables (and
// views) and the indexes among those asked, and the columns of the tables
// asked as "table.column".
std::set<std::string> ExistingTables(Connection& conn, const std::vector<std::string>& tables);
std::set<std::string> ExistingColumns(Connection& conn, const std::vector<std::string>& tables);
std::set<std::string> ExistingIndexes(Connection& conn, const std::vector<std::string>& indexes);

}  // namespace balemo::db
