/*
 * Turns portable DDL scripts into statements for one engine, runs them, and looks up tables,
 * columns and indexes in that engine's catalog. A script goes through SplitStatements, which picks
 * the lines meant for the provider and hands each finished statement to TranslateDdl;
 * ApplySchemaText then runs them in script order. ApplySchemaDir does this for a folder, calling
 * PrepareDatabase first because the translated types and the schema may rely on what it installs.
 * The catalog lookups share no state with the loader: they bind the names as parameters and
 * compare them in lower case.
 */
#include "platform/db/schema.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/db/sqlfunctions.h"

namespace balemo::db {
namespace {

// Binary mode keeps the bytes as stored, so carriage returns reach SplitStatements, which strips
// them line by line. A file that cannot be opened throws instead of passing for an empty script.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw LayerError("Cannot read the schema file " + p.string());
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The carriage return counts as a blank here, so files with CRLF line ends still match the section
// markers and the test for a closing ';'.
std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The column whose type starts at pos: the name just before it. Empty when
// the type follows a keyword (a cast's AS, an ALTER COLUMN's TYPE).
std::string ColumnBefore(const std::string& s, size_t pos) {
  // Walks back over the blanks, then over the identifier: in "usr_codigo VARCHAR(20)" with pos at
  // the V it returns "usr_codigo".
  size_t end = pos;
  while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
  size_t begin = end;
  while (begin > 0 && IsIdentChar(s[begin - 1])) --begin;
  std::string name = s.substr(begin, end - begin);
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  if (name.empty() || upper == "AS" || upper == "TYPE" || std::isdigit(static_cast<unsigned char>(name[0])))
    return {};
  return name;
}

// Where the column definition that goes on from pos ends: before the comma or
// parenthesis that closes it, or the end of the statement, without the blanks
// before them.
size_t DefinitionEnd(const std::string& s, size_t pos) {
  // Counts only the parentheses opened after pos. A comma inside a DEFAULT call or a CHECK
  // therefore does not end the definition, while a ')' met at depth 0 is the one closing the
  // table's column list.
  int depth = 0;
  size_t i = pos;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      // Quoted text is skipped whole, so a comma or parenthesis in a default value is not taken
      // for syntax. A doubled quote works too: it closes one stretch and opens the next at once. A
      // quote left open makes the rest of the statement part of the definition.
      const size_t close = s.find(c, i + 1);
      if (close == std::string::npos) return s.size();
      i = close;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && (c == ',' || c == ';' || s.compare(i, 2, "--") == 0)) {
      // Stopping at "--" matters as much as at the comma: a check inserted after it would become
      // part of the comment.
      break;
    }
  }
  while (i > pos && std::isspace(static_cast<unsigned char>(s[i - 1]))) --i;
  return i;
}

// Both engines keep a VARCHAR(n) as text of any length once it is NOCASE or
// citext: each such column gets a named check so that too long a value is
// refused and the refusal can name the column.
std::string AddLengthChecks(const std::string& st) {
  static const std::regex kSized(R"(\b(VARCHAR|CHAR)\s*\(\s*(\d+)\s*\))", std::regex::icase);
  // The positions refer to the unchanged st, so they are gathered first and applied afterwards.
  std::vector<std::pair<size_t, std::string>> inserts;
  for (auto it = std::sregex_iterator(st.begin(), st.end(), kSized); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    const size_t at = static_cast<size_t>(m.position(0));
    const std::string column = ColumnBefore(st, at);
    if (column.empty()) continue;
    const int n = std::stoi(m.str(2));
    // For "usr_codigo VARCHAR(20) NOT NULL," the text goes in just before the comma and reads "
    // CONSTRAINT maxlen_20_usr_codigo CHECK (length(usr_codigo) <= 20)".
    inserts.emplace_back(DefinitionEnd(st, at + static_cast<size_t>(m.length(0))),
                         " CONSTRAINT " + LengthCheckName(column, n) + " CHECK (length(" + column +
                             ") <= " + std::to_string(n) + ")");
  }
  std::string out = st;
  // Inserting from the last position back to the first keeps the earlier offsets valid; going
  // forward, each insertion would shift those after it.
  for (auto it = inserts.rbegin(); it != inserts.rend(); ++it) out.insert(it->first, it->second);
  return out;
}

}  // namespace

// The length comes before the column so that the name can be split again: the digits end at the
// first underscore after them, whatever underscores or digits the column itself has.
// ReadLengthCheckName depends on this layout, so change both together.
std::string LengthCheckName(const std::string& column, int maxLength) {
  std::string lower = column;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  return "maxlen_" + std::to_string(maxLength) + "_" + lower;
}

// "maxlen_20_usr_codigo" gives 20 and "usr_codigo". Either output pointer may be null when the
// caller does not need it, and neither is written when the name does not match. The column comes
// back in the letter case the name has.
bool ReadLengthCheckName(const std::string& name, std::string* column, int* maxLength) {
  static const std::regex kName(R"(^maxlen_(\d+)_(\w+)$)", std::regex::icase);
  std::smatch m;
  if (!std::regex_match(name, m, kName)) return false;
  if (column) *column = m.str(2);
  if (maxLength) *maxLength = std::stoi(m.str(1));
  return true;
}

std::string TranslateDdl(const std::string& st, Provider provider) {
  static const std::regex kVarchar(R"(\b(VARCHAR|CHAR)\s*\(\s*(\d+)\s*\))", std::regex::icase);
  static const std::regex kText(R"(\bTEXT\b)", std::regex::icase);
  static const std::regex kDatetime(R"(\bDATETIME\b)", std::regex::icase);
  static const std::regex kBlob(R"(\bBLOB\b)", std::regex::icase);
  static const std::regex kAutoId(R"(\bAUTOID\b)", std::regex::icase);
  static const std::regex kNumeric(R"(\b(NUMERIC|DECIMAL)\s*\(\s*\d+\s*(,\s*\d+\s*)?\))", std::regex::icase);
  static const std::regex kDdl(R"(^\s*(CREATE\s+TABLE|ALTER\s+TABLE))", std::regex::icase);
  // Types are rewritten only in table definitions: a view's casts stay as written.
  if (!std::regex_search(st, kDdl)) return st;
  // The checks must be added before the types are rewritten: on PostgreSQL "VARCHAR(20)" becomes
  // plain "citext", and the length would be gone.
  std::string s = AddLengthChecks(st);
  if (provider == Provider::SQLite) {
    // The type keeps its length here and gains the collation: "usr_codigo VARCHAR(20) NOT NULL"
    // becomes "usr_codigo VARCHAR(20) COLLATE NOCASE NOT NULL", followed by its length check.
    s = std::regex_replace(s, kVarchar, "$1($2) COLLATE NOCASE");
    // REAL keeps 18 as 18.0, so amount / 100 divides as a decimal does on a server.
    s = std::regex_replace(s, kNumeric, "REAL");
    s = std::regex_replace(s, kText, "TEXT COLLATE NOCASE");
    // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, so the portable word has to
    // supply the key as well; a column declared AUTOID must not add a PRIMARY KEY of its own.
    s = std::regex_replace(s, kAutoId, "INTEGER PRIMARY KEY AUTOINCREMENT");
  } else {
    s = std::regex_replace(s, kVarchar, "citext");
    // The word boundaries in kText keep it from matching inside the "citext" that the step before
    // has just written.
    s = std::regex_replace(s, kText, "citext");
    s = std::regex_replace(s, kDatetime, "TIMESTAMP");
    s = std::regex_replace(s, kBlob, "BYTEA");
    // BY DEFAULT, unlike ALWAYS, lets an insert supply its own id.
    s = std::regex_replace(s, kAutoId, "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  }
  return s;
}

// Works line by line: a statement is complete when a kept line ends in ';'. The text gathered in
// cur outlives the section markers, so a section may stand inside a statement and give each engine
// its own lines of one CREATE TABLE.
std::vector<std::string> SplitStatements(const std::string& script, Provider provider) {
  std::vector<std::string> out;
  std::istringstream in(script);
  std::string line, cur;
  enum { All, OnlySqlite, OnlyPg } section = All;
  while (std::getline(in, line)) {
    const std::string t = TrimRight(line);
    std::string lower = t;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    // The markers are comments themselves, so they are tested before comment lines are dropped.
    // They match in any letter case but must start the line, and they do not nest: a new marker
    // replaces the section before it.
    if (lower == "-- @sqlite") {
      section = OnlySqlite;
      continue;
    }
    if (lower == "-- @postgresql") {
      section = OnlyPg;
      continue;
    }
    if (lower == "-- @end") {
      section = All;
      continue;
    }
    if ((section == OnlySqlite && provider != Provider::SQLite) ||
        (section == OnlyPg && provider != Provider::PostgreSQL))
      continue;
    size_t first = t.find_first_not_of(" \t");
    if (first == std::string::npos || t.compare(first, 2, "--") == 0) continue;
    // The line break is put back so that a comment at the end of a line does not swallow the next
    // line.
    cur += t + "\n";
    // A trigger's body holds statements of its own: it ends at its "END;".
    static const std::regex kTrigger(R"(^\s*CREATE\s+(TEMP\s+|TEMPORARY\s+)?TRIGGER\b)", std::regex::icase);
    static const std::regex kEnd(R"((^|\s)END\s*;$)", std::regex::icase);
    if (std::regex_search(cur, kTrigger) && !std::regex_search(t, kEnd)) continue;
    if (!t.empty() && t.back() == ';') {
      out.push_back(TranslateDdl(cur, provider));
      cur.clear();
    }
  }
  // A last statement without its ';' is still returned.
  if (cur.find_first_not_of(" \t\n") != std::string::npos) out.push_back(TranslateDdl(cur, provider));
  return out;
}

// Connects on either engine, but installs things only on PostgreSQL. It can run before every load,
// since the extensions are created only if absent and the functions are replaced.
void PrepareDatabase(Connection& conn) {
  if (!conn.Connected()) conn.Connect();
  if (conn.provider() != Provider::PostgreSQL) return;
  // citext has to exist before any translated table, because TranslateDdl writes it as a column
  // type.
  conn.ExecScript("CREATE EXTENSION IF NOT EXISTS citext;");
  // Trigram indexes serve searches for a text anywhere in a column.
  conn.ExecScript("CREATE EXTENSION IF NOT EXISTS pg_trgm;");
  conn.ExecScript(PostgresFunctionsSql());
}

// Stops at the first failing statement and adds up to 200 characters of it to the error. No
// transaction is opened here around the script, so a caller that wants all or nothing has to
// provide one.
void ApplySchemaText(Connection& conn, const std::string& script) {
  if (!conn.Connected()) conn.Connect();
  for (const auto& st : SplitStatements(script, conn.provider())) {
    try {
      conn.ExecScript(st);
    } catch (const DbError& e) {
      throw LayerError(std::string(e.what()) + "\nin: " + st.substr(0, 200));
    }
  }
}

int ApplySchemaDir(Connection& conn, const std::string& dir) {
  namespace fs = std::filesystem;
  if (!fs::is_directory(dir)) throw LayerError("The schema folder " + dir + " does not exist");
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".sql") files.push_back(e.path());
  // directory_iterator promises no order, and a file may need tables made by an earlier one, so
  // the file names decide the sequence.
  std::sort(files.begin(), files.end());
  PrepareDatabase(conn);
  int count = 0;
  for (const auto& f : files) {
    const std::string text = ReadFile(f);
    try {
      ApplySchemaText(conn, text);
    } catch (const DbError& e) {
      throw LayerError(f.filename().string() + ": " + e.what());
    }
    // Splits the text again only to count it; statements meant for the other engine are not in the
    // number.
    count += static_cast<int>(SplitStatements(text, conn.provider()).size());
  }
  return count;
}

}  // namespace balemo::db

#include "platform/db/query.h"

namespace balemo::db {

bool TableExists(Connection& conn, const std::string& table) {
  Query q(&conn);
  if (conn.provider() == Provider::SQLite) {
    q.SQL.Add("select name from main.sqlite_master");
    q.SQL.Add("where type in ('table', 'view') and lower(name) = lower(:t)");
  } else {
    // information_schema shows only what the current role has some right to, so a table it may not
    // touch counts as absent. The cast fixes the parameter's type, as PostgreSQL also has a lower
    // for ranges.
    q.SQL.Add("select table_name from information_schema.tables");
    q.SQL.Add("where table_schema = current_schema() and lower(table_name) = lower(cast(:t as text))");
  }
  q.ParamByName("t").SetAsString(table);
  q.Open();
  return !q.IsEmpty();
}

bool ColumnExists(Connection& conn, const std::string& table, const std::string& column) {
  Query q(&conn);
  if (conn.provider() == Provider::SQLite) {
    q.SQL.Add("select name from pragma_table_info(:t, 'main')");
    q.SQL.Add("where lower(name) = lower(:c)");
  } else {
    q.SQL.Add("select column_name from information_schema.columns");
    q.SQL.Add("where table_schema = current_schema() and lower(table_name) = lower(cast(:t as text))");
    q.SQL.Add("and lower(column_name) = lower(cast(:c as text))");
  }
  q.ParamByName("t").SetAsString(table);
  q.ParamByName("c").SetAsString(column);
  q.Open();
  return !q.IsEmpty();
}

namespace {

// The lower-cased names the statement gives back for the names asked, which
// it compares through the place holder "%in", filled with lower(:n0), ...
std::set<std::string> NamesAmong(Connection& conn, const std::string& sql,
                                 const std::vector<std::string>& names) {
  std::set<std::string> found;
  // With no names the list would be "in ()", which PostgreSQL rejects, so the query is not run at
  // all.
  if (names.empty()) return found;
  const bool pg = conn.provider() == Provider::PostgreSQL;
  std::string list;
  // Two names on SQLite give "lower(:n0), lower(:n1)". Each name takes one parameter, so the
  // engine's limit on parameters bounds how many can be asked at once.
  for (size_t i = 0; i < names.size(); ++i)
    list += std::string(i ? ", " : "") +
            (pg ? "lower(cast(:n" + std::to_string(i) + " as text))" : "lower(:n" + std::to_string(i) + ")");
  std::string text = sql;
  // The statement must contain "%in"; without it find returns npos and replace throws.
  text.replace(text.find("%in"), 3, "(" + list + ")");
  Query q(&conn);
  q.SQL.Add(text);
  for (size_t i = 0; i < names.size(); ++i) q.ParamByName("n" + std::to_string(i)).SetAsString(names[i]);
  for (q.Open(); !q.Eof(); q.Next()) found.insert(q.Fields(0).AsString());
  return found;
}

}  // namespace

std::set<std::string> ExistingTables(Connection& conn, const std::vector<std::string>& tables) {
  return NamesAmong(conn,
                    conn.provider() == Provider::SQLite
                        ? "select lower(name) from main.sqlite_master where type in ('table', 'view') and "
                          "lower(name) in %in"
                        : "select lower(table_name) from information_schema.tables where table_schema = "
                          "current_schema() and lower(table_name) in %in",
                    tables);
}

// The names asked are tables but the results are "table.column", so callers look up the joined,
// lower-cased form. A table that does not exist simply adds nothing.
std::set<std::string> ExistingColumns(Connection& conn, const std::vector<std::string>& tables) {
  return NamesAmong(
      conn,
      conn.provider() == Provider::SQLite
          ? "select lower(m.name) || '.' || lower(c.name) from main.sqlite_master m join "
            "pragma_table_info(m.name, 'main') c where m.type in ('table', 'view') and "
            "lower(m.name) in %in"
          : "select lower(table_name) || '.' || lower(column_name) from information_schema.columns "
            "where table_schema = current_schema() and lower(table_name) in %in",
      tables);
}

std::set<std::string> ExistingIndexes(Connection& conn, const std::vector<std::string>& indexes) {
  return NamesAmong(
      conn,
      conn.provider() == Provider::SQLite
          ? "select lower(name) from main.sqlite_master where type = 'index' and lower(name) in %in"
          : "select lower(indexname) from pg_indexes where schemaname = current_schema() and "
            "lower(indexname) in %in",
      indexes);
}

// No table is asked for, since an index name is unique within a SQLite database and within a
// PostgreSQL schema.
bool IndexExists(Connection& conn, const std::string& index) {
  Query q(&conn);
  if (conn.provider() == Provider::SQLite) {
    q.SQL.Add("select name from main.sqlite_master");
    q.SQL.Add("where type = 'index' and lower(name) = lower(:i)");
  } else {
    q.SQL.Add("select indexname from pg_indexes");
    q.SQL.Add("where schemaname = current_schema() and lower(indexname) = lower(cast(:i as text))");
  }
  q.ParamByName("i").SetAsString(index);
  q.Open();
  return !q.IsEmpty();
}

}  // namespace balemo::db
