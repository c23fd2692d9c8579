#pragma once
// A company database on a PostgreSQL server: built whole (schema, and the
// demo company or the rows of an embedded company database) with its
// attachments' database NAME_documentos beside it, then registered under a
// token (and TOKEN_DOCUMENTO) in the token directory. A failure leaves no
// database behind.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace balemo::db {
class Connection;
}

namespace balemo::app {

struct ServerCompanyOrder {
  std::string server;  // host name or unix socket folder
  int port = 5432;
  std::string database;  // plain identifier
  std::string user;
  std::string password;       // kept scrambled in the token row when given
  std::string token;          // stored in upper case
  bool demo = false;          // load the demo company into the new database
  std::string fromSqlite;     // an embedded company database to copy, or empty
  std::string schemaDir;      // the folder holding company/ and seed/
  std::string tokenDatabase;  // the token directory (SQLite file)
  // The taxpayer register copy that the server's companies share, made
  // beside the company when the server lacks it.
  std::string registerDatabase = "dgii";
};

// Rows copied into one table, in the order the tables were copied.
struct TableCopied {
  std::string table;
  int64_t rows = 0;
};

struct ServerCompanyResult {
  bool createdDatabase = false;  // false: an existing empty database was filled
  std::vector<TableCopied> copied;
};

// What the command refuses to do, in words for whoever ran it.
class CompanyRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Also makes the server's taxpayer register database, with its table, when
// it is not there yet. Throws CompanyRefused when the server cannot be reached, the database
// exists and holds tables, the attachments' database exists, the login may not create a database, or a row of
// the embedded database cannot be carried (naming table and row).
ServerCompanyResult CreateServerCompany(const ServerCompanyOrder& order);

// The tables of an embedded company database that a server company holds
// too, in name order and lower case.
std::vector<std::string> CompanyTablesOf(db::Connection& lite);

}  // namespace balemo::app
