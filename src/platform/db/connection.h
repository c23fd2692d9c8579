#pragma once
// A connection to one database, on SQLite (embedded) or PostgreSQL (server).
// Settings are set from code, then Connect(). Not shared between threads.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/errors.h"

namespace balemo::db {

enum class Provider { SQLite, PostgreSQL };

class Backend;

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // "SQLite" or "PostgreSQL" (case-insensitive; "postgres" and "pg" too).
  void SetProviderName(const std::string& name);
  std::string ProviderName() const;
  Provider provider() const { return provider_; }

  // SQLite: Database is the file path (":memory:" for a private one).
  // PostgreSQL: Server is a host name or a unix socket folder (starts with '/').
  std::string Server;
  int Port = 0;
  std::string Database;
  std::string Username;
  std::string Password;
  int ConnectTimeoutSeconds = 15;
  // Statements run after every Connect() (session settings such as a search path).
  // On a lent link they ran when the link opened: whatever a script changes
  // on a link (an attach) must be here, not run on the side.
  std::string OnConnectSql;
  // Sets OnConnectSql and puts the connection under it: a lent link goes
  // back as it is and the next one comes set up; a link of the connection's
  // own, or one an open transaction holds, runs the statements now.
  void UseOnConnectSql(const std::string& sql);
  // A database file or server is reached through links lent from a pool the
  // whole process shares: the connection holds one from its first statement
  // until ReleaseLink(), and a session between events holds none, so nothing
  // it needs may live on the link between events. Connected() answers whether
  // the connection is open, whether or not it holds a link.
  bool LendLinks = false;

  // On a server, a session another connection closed with the same server,
  // database and user is taken up again when one waits, reset as if new.
  void Connect();
  // Closes; a lent link goes back to the pool, and a server session with no
  // transaction open waits for the next Connect() to the same database.
  void Disconnect();
  // Closes every server session waiting to be taken up or lent (before the
  // database is dropped or copied).
  static void CloseIdleServerLinks();
  // The most links to one server database (as one user, set up alike) lent
  // or idle at once (0: no limit). A connection that needs one more waits
  // for one to come back, and after `wait` opens one more all the same: an
  // event holding two links of the same database must not wait for itself.
  static void SetServerLinkLimit(size_t limit, std::chrono::milliseconds wait = std::chrono::seconds(5));
  // The event is over: a lent link goes back to the pool unless a transaction
  // (and with it any savepoint) is open on it. The next statement takes one.
  void ReleaseLink();
  bool HoldsLink() const { return backend_ != nullptr; }
  void Close() { Disconnect(); }
  bool Connected() const;

  bool InTransaction() const;
  // Names the database the settings reach: the engine, server, port and
  // database. Empty for a private in-memory one, a new database on each
  // Connect().
  std::string Identity() const;
  // Where the database is, for a message: the file, or server:port/database.
  std::string Location() const;
  // The database `name` named from the settings of a configuration: on
  // SQLite a file of a relative path lies under `folder` (a private
  // in-memory one stays so); a server's database is its name as it is.
  std::string DatabaseUnder(const std::string& folder, const std::string& name) const;
  // The database of the plain name `name` beside this one: on SQLite the
  // file name.db in the same folder, on a server the database `name`.
  std::string SiblingDatabase(const std::string& name) const;
  // Inside a transaction: transactions that ask for the same `turn` take
  // turns, each waiting until the one before it ends (on SQLite the
  // transaction holds the whole database already).
  void TakeTurns(int64_t turn);
  // The same for transactions that ask for the same name (a work table's).
  void TakeTurns(const std::string& name);
  // Whether the database `name` (as Database would hold it) is a file of
  // this machine: an embedded one, but for a private in-memory one.
  bool DatabaseIsFile(const std::string& name) const;
  // A server database that holds these tables under the schema `schema`
  // (shared with another application's) sees that schema alone from now
  // on, every reconnect too: a table missing there is an error, never the
  // table of the same name beside it. Nothing where there is no such
  // schema, nor on SQLite, whose file is the database's own.
  void KeepToSchema(const std::string& schema);
  // Makes the tables of `other`'s database reachable from this one's
  // statements as `as`.table, on every later connect: on SQLite its file is
  // attached under that name; a server database holds them as its own
  // schema `as` (KeepToSchema), which needs nothing here. Throws DbError if
  // the file cannot be attached.
  void Reach(const Connection& other, const std::string& as);
  // Whether a transaction holds the whole database from its start (SQLite):
  // rows then need no lock of their own, and rows read in it stay as read
  // until it changes them. On a server each row is locked by itself.
  bool TransactionHoldsDatabase() const { return provider_ == Provider::SQLite; }
  // Counts the transactions started on this connection: tells one apart from
  // a later one (db::Transaction ends only its own).
  uint64_t transactionSerial() const { return txSerial_; }
  // A server link dropped while idle is opened again before the transaction
  // begins; once it has begun, a dropped link ends it.
  void StartTransaction();
  void Commit();
  void Rollback();

  // Savepoints inside the open transaction: work that may fail without
  // spoiling the caller's transaction (a side record such as a notification).
  // Rolling back to a savepoint makes the transaction usable again.
  void Savepoint(const std::string& name);
  void ReleaseSavepoint(const std::string& name);
  void RollbackToSavepoint(const std::string& name);

  // Runs one or more statements that return no rows (DDL scripts).
  void ExecScript(const std::string& sql);

  Backend& backend();  // connected backend (taking a lent link) or DbError
  // Names the link the connection holds or last held; changes when it holds
  // another one: statements prepared on another link are prepared again.
  uint64_t generation() const { return generation_; }
  // A statement failed inside the open transaction: only Rollback() is allowed.
  bool TransactionFailed() const { return txFailed_; }
  void MarkTransactionFailed();

 private:
  Provider provider_ = Provider::SQLite;
  bool Lends() const;
  std::string ServerKey() const;
  void TakeLink();
  void GiveLinkBack();
  // The link the server dropped, given up: a lent one never goes back.
  void LetDeadLinkGo();

  std::unique_ptr<Backend> backend_;
  std::string linkKey_;    // of the lent link held
  std::string linkSetup_;  // the OnConnectSql the lent link held was opened with
  std::string serverKey_;  // the server, database and user of the server link held
  bool open_ = false;      // a lending connection between Connect() and Disconnect()
  uint64_t generation_ = 0;
  bool inTx_ = false;
  bool txFailed_ = false;
  uint64_t txSerial_ = 0;
};

// While it lives, the embedded engine reads the connection's database file
// through a memory map: a long grouped scan of a large work table runs
// faster. Links do not map the file otherwise: with many of them open at
// once, each mapping the file page by page costs more than it saves.
// Nothing on a server.
class MappedReads {
 public:
  explicit MappedReads(Connection& c);
  ~MappedReads();
  MappedReads(const MappedReads&) = delete;
  MappedReads& operator=(const MappedReads&) = delete;

 private:
  Connection* conn_ = nullptr;
};

// While it lives, the embedded engine keeps up to `kib` KB of the
// connection's database pages in memory, instead of the few hundred a link
// holds. A transaction that reads and changes a few thousand pages (a
// posting of a thousand lines in a large catalogue) then reads each page
// and writes it to the log once: in the link's small cache the changed
// pages are written out and read back again and again while it runs. Make
// it outside the transaction and let it end after the commit, so the
// pages the commit writes are still held. Nothing on a server.
class LargePageCache {
 public:
  LargePageCache(Connection& c, int kib);
  ~LargePageCache();
  LargePageCache(const LargePageCache&) = delete;
  LargePageCache& operator=(const LargePageCache&) = delete;

 private:
  Connection* conn_ = nullptr;
  std::string prior_;  // the link's own setting, put back at the end
};

// Names written into SQL text (tables, columns, savepoints) must be plain
// identifiers: letters, digits and '_', not starting with a digit, optionally
// qualified by a schema ("helpdesk.proceso_ejecutado").
bool IsPlainIdentifier(const std::string& name);
// The name itself, or a DbError saying which kind of name was refused.
const std::string& CheckIdentifier(const std::string& name, const char* what = "identifier");

// The text between single quotes with embedded quotes doubled: O'Neil -> 'O''Neil'.
std::string QuotedStr(const std::string& s);
// The values as an SQL IN-list of quoted texts ("('01','0''2')"); empty
// text for no values.
std::string InListText(const std::vector<std::string>& values);

// LIKE patterns over typed text: '%', '_' and '\' in the text match only
// themselves. Use with " like :p" + kLikeEscape, on both engines.
constexpr const char* kLikeEscape = " escape '\\'";
std::string LikeEscape(const std::string& text);
inline std::string LikeContains(const std::string& text) { return "%" + LikeEscape(text) + "%"; }
inline std::string LikeStartsWith(const std::string& text) { return LikeEscape(text) + "%"; }

// How many statements the embedded engine has compiled in this process: each
// first prepare on a link, and each time a prepared statement had to be
// compiled again. For tests and benchmarks.
int64_t EmbeddedCompilations();

// How many statements this process has sent to a database engine, on either
// engine: each run of a prepared statement and each script (a transaction's
// begin and end, a server session reset, included). For tests and
// benchmarks that hold a piece of work to the statements it needs.
int64_t StatementsRun();

// A case-insensitive code column as a key to group, join and sort a large
// result by: on PostgreSQL the citext folded once to plain text in byte order
// (citext folds both sides of every comparison), on SQLite the NOCASE column
// itself. Equal keys are the codes the column holds equal; the order is
// SQLite's on both engines.
std::string FoldedKey(const Connection& conn, const std::string& column);

// A code column as stored, as a key to group or join many rows by before
// their few distinct codes meet other tables case-blind: on PostgreSQL its
// bytes as plain text in byte order, hashed and compared with no folding; on
// SQLite the column compared as binary. Codes that differ in case are
// different keys.
std::string StoredKey(const Connection& conn, const std::string& column);

// A StoredKey read back as the code it holds, which compares, joins and
// groups case-blind as the column does: on PostgreSQL citext of the
// database's collation again; on SQLite the expression as NOCASE.
std::string StoredCode(const Connection& conn, const std::string& key);

// FoldedKey of each column, separated by commas: a sort over several keys.
std::string FoldedKeys(const Connection& conn, const std::vector<std::string>& columns);

// An order over several columns as the text of an "order by", the order of
// NOCASE columns on SQLite on both engines: ASCII letters without regard to
// case, every other byte as it is, a column without value before any value.
// On PostgreSQL it is one key in byte order, the values one after another,
// each escaped and closed so that the bytes compare as the columns would one
// by one: a sort over several keys there reads every key after the first
// out of the whole row at each comparison, which on a wide row of a long
// list costs more than all the rest of the statement. On SQLite the columns
// themselves.
std::string FoldedOrder(const Connection& conn, const std::vector<std::string>& columns);

// FoldedKey(left) = FoldedKey(right): on PostgreSQL a look-up along an index
// on the folded codes, at a fraction of the cost of a citext comparison.
std::string FoldedEquals(const Connection& conn, const std::string& left, const std::string& right);

// The code an aggregate keeps for a group formed on FoldedKey(column):
// on PostgreSQL the first of the group's spellings in byte order, as citext
// of the database's collation again, so that it compares and finds rows
// along the indexes as the column does (citext's own min would fold both
// codes at every row); on SQLite min() of the NOCASE column. One spelling
// of the group either way.
std::string FoldedMin(const Connection& conn, const std::string& column);

}  // namespace balemo::db
