/*
 * Builds a company on a PostgreSQL server in a fixed order: check the order and the server, create
 * the company database, fill it in one transaction, create the attachments' database, ensure the
 * shared taxpayer register, and write the token rows last. A copy from an embedded database reads
 * each table in rowid order, fits every value to the server's column and inserts in batches. A
 * value or name that cannot be carried over raises CompanyRefused with a message for the user. On
 * any failure after creation, only the databases this run created are dropped.
 */
#include "app/setup/servercompany.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "app/setup/setup.h"
#include "core/uunimainmodule.h"
#include "platform/db/backend.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/util/utf8.h"

namespace fs = std::filesystem;

namespace balemo::app {
namespace {

// The cast matters: tolower is undefined for negative values, which a plain char can hold for
// bytes above 127.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Fills in the connection without opening it. The one order serves four databases on the same
// server: postgres, the company, its attachments and the register; only the database name differs.
void Configure(db::Connection& c, const ServerCompanyOrder& o, const std::string& database) {
  c.SetProviderName("PostgreSQL");
  c.Server = o.server;
  c.Port = o.port;
  c.Username = o.user;
  c.Password = o.password;
  c.Database = database;
}

// First column of the first row as text, or an empty string when there is no row. Callers compare
// counts with the text "0". An empty param is not bound, so SQL that contains :p needs a value
// that is not empty.
std::string One(db::Connection& c, const std::string& sql, const std::string& param = "") {
  db::Query q(&c);
  q.SQL.Add(sql);
  if (!param.empty()) q.ParamByName("p").SetAsString(param);
  q.Open();
  return q.IsEmpty() ? std::string() : q.Fields(0).AsString();
}

// Tables, views and sequences of the database's own schemas: any of them
// means somebody's data may be there.
bool HoldsRelations(db::Connection& c) {
  // The kinds are ordinary tables, views, materialized views, sequences, partitioned tables and
  // foreign tables. Schemas other than the system's all count, not just the current one.
  return One(c,
             "select count(*) from pg_class k join pg_namespace n on n.oid = k.relnamespace "
             "where n.nspname not in ('pg_catalog', 'information_schema') and n.nspname not like 'pg_toast%' "
             "and k.relkind in ('r', 'v', 'm', 'S', 'p', 'f')") != "0";
}

// What a column of the server's table takes, and the longest text it keeps.
enum class Kind { Integer, Number, Date, Text };
struct TargetColumn {
  Kind kind = Kind::Text;
  int maxLength = 0;  // 0: no limit
};

// Takes the type names as information_schema spells them. Whatever is not listed falls to Text and
// is passed on as text for the server to convert.
Kind KindOf(const std::string& dataType) {
  if (dataType == "integer" || dataType == "bigint" || dataType == "smallint") return Kind::Integer;
  if (dataType == "numeric" || dataType == "double precision" || dataType == "real") return Kind::Number;
  // A prefix test, because the full names are "timestamp without time zone" and "timestamp with
  // time zone".
  if (dataType.rfind("timestamp", 0) == 0 || dataType == "date") return Kind::Date;
  return Kind::Text;
}

// Works in two passes: the column types first, then the length limits, which are read from the
// names of check constraints and not from the types. Keys are lower case, so lookups must be too.
std::map<std::string, TargetColumn> TargetColumns(db::Connection& pg, const std::string& table) {
  std::map<std::string, TargetColumn> out;
  {
    db::Query q(&pg);
    q.SQL.Add(
        "select column_name, data_type from information_schema.columns "
        "where table_schema = current_schema() and table_name = :t");
    q.ParamByName("t").SetAsString(table);
    q.Open();
    for (; !q.Eof(); q.Next()) out[Lower(q.Fields(0).AsString())].kind = KindOf(q.Fields(1).AsString());
  }
  db::Query q(&pg);
  q.SQL.Add("select conname from pg_constraint where contype = 'c' and conrelid = cast(:t as regclass)");
  q.ParamByName("t").SetAsString(table);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    std::string column;
    int length = 0;
    // The constraint's name carries both the column and its length. The count test keeps
    // operator[] from adding a column that the table does not have, which CopyTable would then
    // accept as a real one.
    if (db::ReadLengthCheckName(q.Fields(0).AsString(), &column, &length) && out.count(Lower(column)))
      out[Lower(column)].maxLength = length;
  }
  return out;
}

// from_chars skips no spaces and must use up the whole text: "12" passes, while "12.0", " 12" and
// a number too large for 64 bits do not.
bool WholeInteger(const std::string& text) {
  int64_t v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// strtod skips leading spaces by itself, so they are ruled out first. "1.5e3" passes; "12abc"
// stops at the a and is refused.
bool WholeNumber(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// The value as the server's column takes it, or the reason it cannot.
std::string Carry(db::Value& v, const TargetColumn& col) {
  // Null passes for any kind of column; whether the column allows it is left to the server's own
  // constraints.
  if (v.IsNull()) return {};
  switch (col.kind) {
    case Kind::Integer:
      if (v.Kind() == db::ValueKind::Integer) return {};
      if (v.Kind() == db::ValueKind::Float) {
        // SQLite can hold a whole number as a float: 3.0 is turned into the integer 3, while 3.5
        // differs from its truncated value and is refused.
        const double d = v.AsFloat();
        if (d == static_cast<double>(static_cast<int64_t>(d))) {
          v = db::Value(static_cast<long long>(d));
          return {};
        }
      } else if (v.Kind() == db::ValueKind::Text && WholeInteger(v.AsString())) {
        return {};
      }
      return "\"" + v.AsString() + "\" no es un número entero";
    case Kind::Number:
      if (v.Kind() == db::ValueKind::Integer || v.Kind() == db::ValueKind::Float) return {};
      if (v.Kind() == db::ValueKind::Text && WholeNumber(v.AsString())) return {};
      return "\"" + v.AsString() + "\" no es un número";
    case Kind::Date:
      if (v.Kind() == db::ValueKind::Date) return {};
      // Text that reads as a date is replaced by a date value. Empty text, and text whose
      // conversion throws, both drop to the refusal below; the empty handler is there for that.
      try {
        if (v.Kind() == db::ValueKind::Text && !v.AsString().empty()) {
          v = db::Value(v.AsDateTime());
          return {};
        }
      } catch (const std::exception&) {
      }
      return "\"" + v.AsString() + "\" no es una fecha";
    case Kind::Text:
      // SQLite does not hold a column to one type, so a number can sit in a text column; the
      // integer 12 travels as "12". The limit counts characters and not bytes: "año" is 3,
      // although it takes 4 bytes in UTF-8.
      if (v.Kind() != db::ValueKind::Text) v = db::Value(v.AsString());
      if (col.maxLength > 0 && util::Utf8Length(v.AsString()) > static_cast<size_t>(col.maxLength))
        return "el texto \"" + v.AsString() + "\" pasa de " + std::to_string(col.maxLength) + " caracteres";
      return {};
  }
  return {};
}

// Rows travel in statements of many rows each; the server takes at most
// 65535 parameters in one statement.
constexpr int kRowsPerRead = 2000;

// Copies one table in batches and returns the number of rows. It neither starts nor commits a
// transaction, so a refusal halfway relies on the caller's transaction to undo the batches already
// inserted.
int64_t CopyTable(db::Connection& lite, db::Connection& pg, const std::string& table) {
  const auto target = TargetColumns(pg, table);
  if (target.empty())
    throw CompanyRefused("La tabla " + table +
                         " de la base de datos embebida no existe en el esquema del servidor");
  // Each read goes on after the last rowid seen instead of using an offset, so late batches cost
  // no more than early ones. With 4500 rows the reads bring 2000, 2000, 500 and then 0, which ends
  // the loop.
  auto read = lite.backend().Prepare("select rowid, * from \"" + table + "\" where rowid > " +
                                         lite.backend().PositionalMarker(1) + " order by rowid limit " +
                                         std::to_string(kRowsPerRead),
                                     1);
  // columns and kinds run in parallel, in the order the embedded table returns its columns; the
  // insert names them, so the server's table may order its columns differently.
  std::vector<std::string> columns;
  std::vector<TargetColumn> kinds;
  const int maxParams = 65535;
  // Nearly all inserts have the same size, so that statement is prepared once and reused. A
  // smaller remainder has its own statement, prepared again only when its row count changes.
  std::unique_ptr<db::PreparedStatement> full, part;
  int perInsert = 0, partRows = -1;
  // Markers are numbered on through all the rows: 2 rows of 3 columns use markers 1 to 6. Names go
  // into the SQL unquoted, which is why they are checked as plain identifiers beforehand.
  auto insertFor = [&](int rows) {
    std::string sql = "insert into " + table + " (";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
    sql += ") values ";
    int n = 0;
    for (int r = 0; r < rows; ++r) {
      sql += r ? ", (" : "(";
      for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + pg.backend().PositionalMarker(++n);
      sql += ")";
    }
    return pg.backend().Prepare(sql, n);
  };
  int64_t last = 0, copied = 0;
  std::vector<db::Value> values;
  for (;;) {
    db::ResultSet rs;
    read->Run({db::Value(static_cast<long long>(last))}, &rs);
    if (columns.empty()) {
      // Runs on the first read only and starts at 1, because column 0 is the rowid added by the
      // query.
      for (size_t i = 1; i < rs.names.size(); ++i) {
        const std::string name = Lower(rs.names[i]);
        const auto it = target.find(name);
        if (it == target.end() || !db::IsPlainIdentifier(name))
          throw CompanyRefused("La columna " + name + " de la tabla " + table +
                               " no existe en el esquema del servidor");
        columns.push_back(name);
        kinds.push_back(it->second);
      }
      // Keeps each statement within the parameter limit. With 40 columns, 65535 / 40 gives 1638
      // rows, so a read of 2000 is sent as 1638 and 362; with 10 columns the 2000 of the read is
      // the lower bound.
      perInsert = std::max(1, std::min(kRowsPerRead, maxParams / static_cast<int>(columns.size())));
    }
    const int count = rs.rows.Count();
    if (count == 0) break;
    const int cols = static_cast<int>(columns.size());
    // The whole batch is converted before any of it is sent, so a refusal names the exact cell.
    // The row number goes on across batches: r = 4 after 2000 copied rows is reported as row 2005.
    for (int r = 0; r < count; ++r) {
      for (int c = 0; c < cols; ++c) {
        db::Value& v = rs.rows.At(r, c + 1);
        const std::string why = Carry(v, kinds[c]);
        if (!why.empty())
          throw CompanyRefused("Tabla " + table + ", fila " + std::to_string(copied + r + 1) + " (rowid " +
                               rs.rows.At(r, 0).AsString() + "), columna " + columns[c] + ": " + why);
      }
    }
    for (int start = 0; start < count; start += perInsert) {
      const int rows = std::min(perInsert, count - start);
      // Every cell but the rowid, which stays behind to say where to read on.
      values.clear();
      for (int r = start; r < start + rows; ++r)
        for (int c = 0; c < cols; ++c)
          values.push_back(std::move(rs.rows.At(r, c + 1)));
      if (rows == perInsert) {
        if (!full) full = insertFor(rows);
        full->Run(values, nullptr);
      } else {
        if (partRows != rows) {
          part = insertFor(rows);
          partRows = rows;
        }
        part->Run(values, nullptr);
      }
    }
    copied += count;
    // The read is ordered by rowid, so the last row has the highest one. Its cell is still intact
    // because the moves above leave column 0 alone.
    last = rs.rows.At(count - 1, 0).AsInteger();
  }
  return copied;
}

// Identity columns go on from the highest number the embedded database used
// (sqlite_sequence remembers numbers of rows since deleted).
void ContinueCounters(db::Connection& lite, db::Connection& pg) {
  std::map<std::string, int64_t> used;
  // SQLite creates sqlite_sequence only when some table uses AUTOINCREMENT; without this test the
  // query below would fail on a database that has none.
  if (One(lite, "select count(*) from sqlite_master where name = 'sqlite_sequence'") != "0") {
    db::Query q(&lite);
    q.SQL.Add("select name, seq from sqlite_sequence");
    q.Open();
    for (; !q.Eof(); q.Next()) used[Lower(q.Fields(0).AsString())] = q.Fields(1).AsInteger();
  }
  db::Query q(&pg);
  q.SQL.Add(
      "select table_name, column_name from information_schema.columns "
      "where table_schema = current_schema() and is_identity = 'YES'");
  q.Open();
  for (; !q.Eof(); q.Next()) {
    // These names are joined into SQL text here and in the statements below, so they are checked
    // first.
    const std::string table = db::CheckIdentifier(q.Fields(0).AsString(), "table");
    const std::string column = db::CheckIdentifier(q.Fields(1).AsString(), "column");
    // Takes the higher of the remembered number and the highest one present. With 120 remembered
    // and 115 present the next row gets 121; a table with neither starts at 1, since used[] yields
    // 0 for an unknown name.
    const int64_t top = std::max<int64_t>(
        used[Lower(table)],
        std::atoll(One(pg, "select coalesce(max(" + column + "), 0) from " + table).c_str()));
    pg.ExecScript("alter table " + table + " alter column " + column + " restart with " +
                  std::to_string(top + 1));
  }
}

}  // namespace

// Names come back in lower case and in alphabetical order, which is also the order CopyFromSqlite
// copies in.
std::vector<std::string> CompanyTablesOf(db::Connection& lite) {
  // A search index of the embedded engine alone (a virtual table, with the
  // tables named after it that hold its rows and keys) has no counterpart on
  // the server, which searches without one.
  db::Query q(&lite);
  // A virtual table called idx also hides idx_data and idx_config, but not idxother: the escape
  // makes the underscore literal, where LIKE would otherwise match any character. The first filter
  // drops SQLite's internal tables, such as sqlite_sequence.
  q.SQL.Add(
      "select name from sqlite_master m where type = 'table' and name not like 'sqlite%' "
      "and sql not like 'create virtual table%' "
      "and not exists (select 1 from sqlite_master v where v.type = 'table' "
      "and v.sql like 'create virtual table%' and m.name like v.name || '\\_%' escape '\\') "
      "order by name");
  q.Open();
  std::vector<std::string> tables;
  for (; !q.Eof(); q.Next()) tables.push_back(Lower(q.Fields(0).AsString()));
  return tables;
}

namespace {

// Runs inside the transaction its caller opened on pg, so the deletes and the copied rows take
// effect together or not at all.
std::vector<TableCopied> CopyFromSqlite(const std::string& file, db::Connection& pg) {
  db::Connection lite;
  lite.Database = file;
  lite.Connect();
  std::vector<TableCopied> out;
  for (const auto& t : CompanyTablesOf(lite)) {
    // Checked before the name is joined into the delete and insert statements.
    if (!db::IsPlainIdentifier(t))
      throw CompanyRefused("La tabla \"" + t + "\" no tiene un nombre que se pueda copiar");
    // Rows the schema writes itself (the calendar's days) give way to the
    // embedded database's own.
    pg.ExecScript("delete from " + t);
    out.push_back({t, CopyTable(lite, pg, t)});
  }
  // Has to follow the last copy, because it reads the highest numbers from the copied rows.
  ContinueCounters(lite, pg);
  return out;
}

// The taxpayer register beside the company: every company of the server
// reads the same one, so one that is there already is left as it is. Two
// commands at once may both find it missing: the loser of the race takes
// what the winner made.
void EnsureRegister(db::Connection& admin, const ServerCompanyOrder& o) {
  const std::string name = Lower(o.registerDatabase);
  // The dot is tested separately because a database name has no schema part.
  if (!db::IsPlainIdentifier(name) || name.find('.') != std::string::npos)
    throw CompanyRefused("El nombre del registro de contribuyentes \"" + name + "\" no sirve");
  // A lambda because the answer is needed again after a failed CREATE DATABASE: if the register
  // exists by then, another command made it and the error is dropped.
  const auto exists = [&] { return One(admin, "select count(*) from pg_database where datname = :p", name) != "0"; };
  if (!exists()) {
    try {
      admin.ExecScript("CREATE DATABASE " + name);
    } catch (const db::DbError& e) {
      if (!exists()) throw CompanyRefused("No se pudo crear el registro de contribuyentes " + name + ": " + e.what());
    }
  }
  db::Connection reg;
  Configure(reg, o, name);
  reg.Connect();
  const auto hasTable = [&] {
    return One(reg,
               "select count(*) from information_schema.tables where table_schema = current_schema() "
               "and table_name = 'identificacion'") != "0";
  };
  if (hasTable()) return;
  try {
    // The schema goes in as one transaction, so hasTable cannot see a register that is only half
    // built.
    db::Transaction tx(reg);
    db::ApplySchemaDir(reg, (fs::path(o.schemaDir) / "dgii").string());
    tx.Commit();
  } catch (const db::DbError&) {
    // The table appearing in the meantime means another command committed it first; any other
    // failure goes on to the caller.
    if (!hasTable()) throw;
  }
}

// The attachments' database of the company, beside it on the same server.
std::string DocumentsDatabase(const std::string& company) { return company + "_documentos"; }

// The attachments of a company live in a database of their own; the one
// made with the company gets the attachments' table.
void BuildDocumentsDatabase(const ServerCompanyOrder& o, const std::string& name) {
  db::Connection docs;
  Configure(docs, o, name);
  docs.Connect();
  db::Transaction tx(docs);
  db::ApplySchemaDir(docs, (fs::path(o.schemaDir) / "documentos").string());
  tx.Commit();
}

// The token's row, and its "_DOCUMENTO" row for the attachments, in one
// transaction of the token directory.
void RegisterToken(const ServerCompanyOrder& o, const std::string& cliente) {
  db::Connection tok;
  tok.Database = o.tokenDatabase;
  tok.Connect();
  tok.StartTransaction();
  const core::TUniMainModule scrambler;
  // Deletes and then inserts, so registering a known token points it at the new database. The
  // delete compares upper(id), so a row stored in lower case is replaced too; id must therefore
  // arrive in upper case.
  const auto add = [&](const std::string& id, const std::string& database) {
    db::Query del(&tok);
    del.SQL.Add("delete from token where upper(id) = :id");
    del.ParamByName("id").SetAsString(id);
    del.ExecSQL();
    db::Query q(&tok);
    q.SQL.Add(
        "insert into token (id, cliente, port_number, provider_name, database_name, database_server, "
        "user_name, "
        "password) values (:id, :cliente, :port, 'PostgreSQL', :db, :server, :usr, :pwd)");
    q.ParamByName("id").SetAsString(id);
    q.ParamByName("cliente").SetAsString(cliente);
    q.ParamByName("port").SetAsString(std::to_string(o.port));
    q.ParamByName("db").SetAsString(database);
    q.ParamByName("server").SetAsString(o.server);
    q.ParamByName("usr").SetAsString(o.user);
    // Encrypted with the main module's own Encrypt; an empty password is stored empty instead of
    // as encrypted nothing.
    q.ParamByName("pwd").SetAsString(o.password.empty() ? "" : scrambler.Encrypt(o.password));
    q.ExecSQL();
  };
  add(Upper(o.token), o.database);
  // Token ACME gets a second row ACME_DOCUMENTO, which leads to the attachments' database.
  add(Upper(o.token) + "_DOCUMENTO", DocumentsDatabase(o.database));
  tok.Commit();
}

}  // namespace

// Carries out the order or throws, leaving behind no database that it created itself. The checks
// come cheapest first: the order's own fields, then local files, then the server, and only after
// that is something created.
ServerCompanyResult CreateServerCompany(const ServerCompanyOrder& o) {
  if (o.token.empty()) throw CompanyRefused("Falta el token que apunta a la empresa");
  // The name is used unquoted in CREATE DATABASE and DROP DATABASE, so only a plain identifier
  // without a dot will do. The length check that follows leaves it 52 characters: 63 less the 11
  // of "_documentos".
  if (!db::IsPlainIdentifier(o.database) || o.database.find('.') != std::string::npos)
    throw CompanyRefused("El nombre de base de datos \"" + o.database +
                         "\" no sirve: solo letras, dígitos y '_', sin empezar por dígito");
  // The server keeps 63 characters of a name; the attachments' database
  // takes the company's name and more.
  if (DocumentsDatabase(o.database).size() > 63)
    throw CompanyRefused("El nombre de base de datos \"" + o.database + "\" es muy largo: a lo sumo " +
                         std::to_string(63 - DocumentsDatabase("").size()) + " caracteres");
  if (o.demo && !o.fromSqlite.empty())
    throw CompanyRefused("Elija la empresa demo o la copia de una base de datos embebida, no ambas");
  if (!o.fromSqlite.empty() && !fs::exists(o.fromSqlite))
    throw CompanyRefused("La base de datos embebida " + o.fromSqlite + " no existe");
  // The token rows are written last; checking the directory now avoids building everything and
  // then dropping it for want of a place to register.
  if (!fs::exists(o.tokenDatabase))
    throw CompanyRefused("El directorio de tokens " + o.tokenDatabase + " no existe");

  db::Connection admin;
  // CREATE DATABASE needs a connection to some database that already exists, and postgres is the
  // customary one. The same connection later drops what was created if the run fails.
  Configure(admin, o, "postgres");
  try {
    admin.Connect();
  } catch (const std::exception& e) {
    throw CompanyRefused("No se pudo conectar al servidor PostgreSQL " + o.server + ":" +
                         std::to_string(o.port) + " con el usuario " + o.user + ": " + e.what());
  }
  // PostgreSQL folds unquoted names to lower case, so the lookup in pg_database must use the
  // lower-case form to find what CREATE DATABASE makes.
  const std::string name = Lower(o.database);
  const std::string documentos = DocumentsDatabase(name);
  ServerCompanyResult result;
  // Refused even when it is empty, unlike the company's database: this run always creates the
  // attachments' database itself.
  if (One(admin, "select count(*) from pg_database where datname = :p", documentos) != "0")
    throw CompanyRefused("La base de datos de adjuntos " + documentos + " ya existe; elija otro nombre o bórrela antes");
  // An existing database is accepted if it holds no relations. createdDatabase then stays false,
  // so a later failure does not drop a database that was there before.
  if (One(admin, "select count(*) from pg_database where datname = :p", name) != "0") {
    db::Connection existing;
    Configure(existing, o, name);
    existing.Connect();
    if (HoldsRelations(existing))
      throw CompanyRefused("La base de datos " + name +
                           " ya existe y no está vacía; elija otro nombre o vacíela antes");
  } else {
    // Asked beforehand so that the user gets a plain reason instead of the server's error;
    // superusers may create databases without the separate right.
    if (One(admin,
            "select count(*) from pg_roles where rolname = current_user and (rolcreatedb or rolsuper)") ==
        "0")
      throw CompanyRefused("El usuario " + o.user +
                           " no tiene permiso para crear bases de datos en el servidor " + o.server);
    try {
      admin.ExecScript("CREATE DATABASE " + name);
    } catch (const db::DbError& e) {
      throw CompanyRefused("No se pudo crear la base de datos " + name + ": " + e.what());
    }
    result.createdDatabase = true;
  }

  // Build, then register: whatever fails on the way takes the databases with it.
  bool madeDocuments = false;
  try {
    std::string cliente;
    {
      db::Connection pg;
      Configure(pg, o, name);
      pg.Connect();
      // Schema, demo data and copied rows form one transaction. If a table is refused, a database
      // that existed before is left as empty as it was found.
      pg.StartTransaction();
      BuildCompanyDatabase(pg, o.schemaDir, o.demo);
      if (!o.fromSqlite.empty()) result.copied = CopyFromSqlite(o.fromSqlite, pg);
      pg.Commit();
      // min gives one name even when there are several companies. When the result is empty, the
      // token in upper case serves as the client's name below.
      cliente = One(pg, "select min(cia_descripcion) from companias");
    }
    try {
      admin.ExecScript("CREATE DATABASE " + documentos);
    } catch (const db::DbError& e) {
      throw CompanyRefused("No se pudo crear la base de datos de adjuntos " + documentos + ": " + e.what());
    }
    // Set only once the creation has succeeded, so the cleanup does not drop a database that some
    // other run made under this name.
    madeDocuments = true;
    BuildDocumentsDatabase(o, documentos);
    // The register is shared by the server's companies, so the cleanup below leaves it in place
    // even when this run created it.
    EnsureRegister(admin, o);
    // Last on purpose: a token becomes visible only when both of its databases are ready.
    RegisterToken(o, cliente.empty() ? Upper(o.token) : cliente);
  } catch (...) {
    std::vector<std::string> drop;
    if (madeDocuments) drop.push_back(documentos);
    if (result.createdDatabase) drop.push_back(name);
    for (const std::string& d : drop) {
      // Each drop has its own try, so a failed one neither stops the other nor replaces the error
      // that led here.
      try {
        // FORCE ends connections still open to the database, which would otherwise make the drop
        // fail.
        admin.ExecScript("DROP DATABASE IF EXISTS " + d + " WITH (FORCE)");
      } catch (const std::exception&) {
      }
    }
    // Passes on the original exception, with its type, after the cleanup.
    throw;
  }
  return result;
}

}  // namespace balemo::app
