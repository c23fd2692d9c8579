#include "platform/db/connection.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/backend.h"
#include "platform/db/engineerror.h"
#include "platform/db/query.h"

namespace balemo::db {

uint64_t NewLinkId() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

namespace {
std::atomic<int64_t> gStatementsRun{0};
}  // namespace

void CountStatement() { gStatementsRun.fetch_add(1, std::memory_order_relaxed); }
int64_t StatementsRun() { return gStatementsRun.load(std::memory_order_relaxed); }

namespace {

// Idle links, shared by every lending connection of the process: a link
// waits here between the events of the sessions that use it, so a server
// holds about as many links as it runs events at once, not one per signed-in
// session. Opening a link reads the whole schema again (embedded) or costs
// the server a new process (server), so the links a busy moment needed stay
// for the next one: only links idle for a minute close (a few always stay),
// and beyond a ceiling the one given back longest ago closes first.
class LinkPool {
 public:
  // A link opened under `key` (the database and OnConnectSql); none when
  // none waits, and then the caller opens one and tells Opened() or
  // NotOpened(). With as many server links of `key` open as the limit, it
  // waits for one to come back; after a while it lets one more open rather
  // than have an event that holds two of them wait for itself.
  std::unique_ptr<Backend> Take(const std::string& key, bool onFile) {
    const FileId file = onFile ? FileOf(key) : FileId{0, 0};
    std::vector<std::unique_ptr<Backend>> stale;     // closed after the lock
    std::chrono::steady_clock::time_point giveUp{};  // set when it first waits
    for (;;) {
      std::unique_ptr<Backend> link;
      bool ask = false;
      {
        std::unique_lock<std::mutex> lock(mu_);
        for (;;) {
          for (size_t i = idle_.size(); i-- > 0;) {
            if (idle_[i].key != key) continue;
            link = std::move(idle_[i].link);
            const bool sameFile = idle_[i].file == file;
            ask = !onFile && std::chrono::steady_clock::now() - idle_[i].since > kAskAfter;
            idle_.erase(idle_.begin() + static_cast<std::ptrdiff_t>(i));
            // A file put in the place of the one the link opened (a database
            // built again) is not what the link reads.
            if (!sameFile) {
              Closing(key);
              stale.push_back(std::move(link));
              continue;
            }
            lent_[link.get()] = {key, file};
            break;
          }
          if (link || onFile || limit_ == 0 || open_[key] < limit_) break;
          if (giveUp == std::chrono::steady_clock::time_point{})
            giveUp = std::chrono::steady_clock::now() + wait_;
          if (freed_.wait_until(lock, giveUp) == std::cv_status::timeout) break;
        }
        if (!link) ++open_[key];  // the caller's to open
      }
      if (!link) return nullptr;
      if (onFile) return link;
      // A server may have ended a session while it waited here (a restart,
      // an administrator): the socket tells, with no round trip; one that
      // waited long is asked.
      if (ask ? link->Answers() : link->Intact()) return link;
      Forget(*link);
      stale.push_back(std::move(link));
    }
  }
  // A link just opened under `key` after Take() found none, lent from now on.
  void Opened(const std::string& key, bool onFile, const Backend& link) {
    const FileId file = onFile ? FileOf(key) : FileId{0, 0};
    std::lock_guard<std::mutex> lock(mu_);
    lent_[&link] = {key, file};
  }
  // Take() found none and the link could not be opened.
  void NotOpened(const std::string& key) {
    std::lock_guard<std::mutex> lock(mu_);
    Closing(key);
  }
  void Give(const std::string& key, bool onFile, std::unique_ptr<Backend> link) {
    std::unique_ptr<Backend> surplus;  // closed after the lock
    std::lock_guard<std::mutex> lock(mu_);
    const auto lent = lent_.find(link.get());
    const FileId file = lent == lent_.end() ? FileId{0, 0} : lent->second.file;
    if (lent != lent_.end())
      lent_.erase(lent);
    else
      ++open_[key];  // a session handed on in place of a forgotten one
    const auto now = std::chrono::steady_clock::now();
    idle_.push_back(Idle{key, file, !onFile, std::move(link), now});
    if (idle_.size() > kMaxIdle || (idle_.size() > kKeptIdle && now - idle_.front().since > kIdleFor)) {
      Closing(idle_.front().key);
      surplus = std::move(idle_.front().link);
      idle_.pop_front();
    }
    freed_.notify_all();
  }
  // A lent link that will not come back as it went.
  void Forget(const Backend& link) {
    std::lock_guard<std::mutex> lock(mu_);
    const auto lent = lent_.find(&link);
    if (lent == lent_.end()) return;
    Closing(lent->second.key);
    lent_.erase(lent);
  }
  // Closes every idle server link (before a database is dropped or copied).
  void CloseServerLinks() {
    std::vector<std::unique_ptr<Backend>> gone;  // closed after the lock
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = idle_.begin(); it != idle_.end();) {
      if (!it->server) {
        ++it;
        continue;
      }
      Closing(it->key);
      gone.push_back(std::move(it->link));
      it = idle_.erase(it);
    }
  }
  void SetLimit(size_t limit, std::chrono::milliseconds wait) {
    std::lock_guard<std::mutex> lock(mu_);
    limit_ = limit;
    wait_ = wait;
    freed_.notify_all();
  }

 private:
  static constexpr size_t kKeptIdle = 8, kMaxIdle = 256;
  static constexpr std::chrono::seconds kIdleFor{60}, kAskAfter{5};
  // One link of `key` less is open (under mu_).
  void Closing(const std::string& key) {
    const auto it = open_.find(key);
    if (it == open_.end()) return;
    if (--it->second == 0) open_.erase(it);
    freed_.notify_all();
  }
  using FileId = std::pair<dev_t, ino_t>;
  static FileId FileOf(const std::string& key) {
    struct stat st {};
    if (::stat(key.substr(0, key.find('\0')).c_str(), &st) != 0) return {0, 0};
    return {st.st_dev, st.st_ino};
  }
  struct Idle {
    std::string key;
    FileId file;
    bool server;
    std::unique_ptr<Backend> link;
    std::chrono::steady_clock::time_point since;  // given back
  };
  struct Lent {
    std::string key;
    FileId file;
  };
  std::mutex mu_;
  std::condition_variable freed_;  // a link came back or closed
  std::deque<Idle> idle_;          // the most recently given back last
  // The key and file of each lent link, found when it was taken or opened: a
  // link given back costs no look at the file.
  std::unordered_map<const Backend*, Lent> lent_;
  // Links open under each key, lent or idle, and the most server links of
  // one key open at once (0: no limit).
  std::unordered_map<std::string, size_t> open_;
  size_t limit_ = 0;
  std::chrono::milliseconds wait_{0};
};

LinkPool& Pool() {
  static LinkPool pool;
  return pool;
}

// Server sessions that connections closed, kept for the next connection to
// the same database as the same user: opening one costs the server a new
// process and tens of milliseconds, handing one on costs a round trip. A few
// stay open; the one given back longest ago closes first.
class ServerLinkPool {
 public:
  std::unique_ptr<Backend> Take(const std::string& key) {
    for (;;) {
      std::unique_ptr<Backend> link;
      {
        std::lock_guard<std::mutex> lock(mu_);
        for (size_t i = idle_.size(); i-- > 0;) {
          if (idle_[i].key != key) continue;
          link = std::move(idle_[i].link);
          idle_.erase(idle_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
      if (!link) return nullptr;
      // The server may have ended the session while it waited here.
      if (link->Answers()) return link;
    }
  }
  void Give(const std::string& key, std::unique_ptr<Backend> link) {
    std::unique_ptr<Backend> surplus;  // closed after the lock
    std::lock_guard<std::mutex> lock(mu_);
    idle_.push_back(Idle{key, std::move(link)});
    if (idle_.size() > kIdleLinks) {
      surplus = std::move(idle_.front().link);
      idle_.pop_front();
    }
  }
  void CloseAll() {
    std::deque<Idle> gone;  // closed after the lock
    std::lock_guard<std::mutex> lock(mu_);
    gone.swap(idle_);
  }

 private:
  static constexpr size_t kIdleLinks = 16;
  struct Idle {
    std::string key;
    std::unique_ptr<Backend> link;
  };
  std::mutex mu_;
  std::deque<Idle> idle_;  // the most recently given back last
};

// Never destroyed: a connection closed while the process ends may still hand
// its session on.
ServerLinkPool& ServerLinks() {
  static auto* pool = new ServerLinkPool;
  return *pool;
}

}  // namespace

Connection::Connection() = default;
Connection::~Connection() {
  try {
    Disconnect();
  } catch (...) {
  }
}

void Connection::SetProviderName(const std::string& name) {
  std::string n = name;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  if (n == "sqlite" || n == "sqlite3")
    provider_ = Provider::SQLite;
  else if (n == "postgresql" || n == "postgres" || n == "pg")
    provider_ = Provider::PostgreSQL;
  else
    throw LayerError("Unknown database provider \"" + name + "\" (use SQLite or PostgreSQL)");
}

std::string Connection::ProviderName() const {
  return provider_ == Provider::SQLite ? "SQLite" : "PostgreSQL";
}

bool Connection::Lends() const {
  if (!LendLinks || Database.empty()) return false;
  return provider_ == Provider::PostgreSQL || Database != ":memory:";
}

std::string Connection::ServerKey() const {
  return Server + '\0' + std::to_string(Port) + '\0' + Database + '\0' + Username + '\0' + Password;
}

void Connection::TakeLink() {
  const bool onFile = provider_ == Provider::SQLite;
  // The statements a link was opened with are part of what it is: a link
  // opened with other ones is another kind of link.
  std::string key = (onFile ? Database : ServerKey()) + '\0' + OnConnectSql;
  auto link = Pool().Take(key, onFile);
  if (!link) {
    try {
      link = onFile ? OpenSqlite(*this) : OpenPostgres(*this);
      if (!OnConnectSql.empty()) link->OpenWith(OnConnectSql);
    } catch (...) {
      Pool().NotOpened(key);
      throw;
    }
    Pool().Opened(key, onFile, *link);
  }
  backend_ = std::move(link);
  linkKey_ = std::move(key);
  linkSetup_ = OnConnectSql;
  generation_ = backend_->id;
}

void Connection::GiveLinkBack() {
  const bool onFile = provider_ == Provider::SQLite;
  auto link = std::move(backend_);
  // A server session that kept something of this session beyond its event
  // (a setting, a temporary table, a session lock) is emptied and set up as
  // it was opened before another session uses it; one that cannot be is closed.
  if (!onFile && link->LeftSessionState()) {
    Pool().Forget(*link);
    link = link->HandOn();
    try {
      if (link && !linkSetup_.empty()) link->OpenWith(linkSetup_);
    } catch (const DbError&) {
      link.reset();
    }
  }
  if (link) Pool().Give(linkKey_, onFile, std::move(link));
  linkKey_.clear();
}

void Connection::Connect() {
  if (Lends()) {
    if (!backend_) TakeLink();
    open_ = true;
    return;
  }
  if (backend_) {
    if (backend_->Alive()) return;
    // The server dropped the link. Inside a transaction its work is gone:
    // the caller must roll back, not go on in a fresh one.
    if (inTx_) {
      txFailed_ = true;
      throw LinkLostError(
          "The connection to the database was lost and the transaction with it; it can only be rolled back");
    }
    backend_.reset();
  }
  std::unique_ptr<Backend> fresh;
  if (provider_ == Provider::PostgreSQL) {
    serverKey_ = ServerKey();
    fresh = ServerLinks().Take(serverKey_);
    if (!fresh) fresh = OpenPostgres(*this);
  } else {
    fresh = OpenSqlite(*this);
  }
  if (!OnConnectSql.empty()) fresh->OpenWith(OnConnectSql);
  backend_ = std::move(fresh);
  generation_ = backend_->id;
  inTx_ = txFailed_ = false;
}

void Connection::Disconnect() {
  // Closing with a transaction open gives its work back and its locks up.
  bool clean = true;
  if (backend_ && inTx_) {
    try {
      backend_->Rollback();
    } catch (...) {
      clean = false;
    }
  }
  if (backend_ && !linkKey_.empty() && clean) {
    GiveLinkBack();
  } else if (backend_ && clean && provider_ == Provider::PostgreSQL) {
    if (auto next = backend_->HandOn()) ServerLinks().Give(serverKey_, std::move(next));
    backend_.reset();
  } else {
    backend_.reset();
  }
  linkKey_.clear();
  open_ = false;
  inTx_ = txFailed_ = false;
}

void Connection::UseOnConnectSql(const std::string& sql) {
  OnConnectSql = sql;
  ReleaseLink();
  if (HoldsLink())
    ExecScript(sql);
  else
    Connect();
}

void Connection::SetServerLinkLimit(size_t limit, std::chrono::milliseconds wait) {
  Pool().SetLimit(limit, wait);
}

void Connection::CloseIdleServerLinks() {
  ServerLinks().CloseAll();
  Pool().CloseServerLinks();
}

void Connection::ReleaseLink() {
  if (backend_ && !linkKey_.empty() && !inTx_) GiveLinkBack();
}

bool Connection::Connected() const { return open_ || (backend_ != nullptr && backend_->Alive()); }

void Connection::LetDeadLinkGo() {
  if (!linkKey_.empty()) Pool().Forget(*backend_);
  backend_.reset();
  linkKey_.clear();
}

Backend& Connection::backend() {
  // A lent link the server dropped with no transaction on it is let go: the
  // next statement runs on another.
  if (backend_ && !linkKey_.empty() && !inTx_ && !backend_->Alive()) LetDeadLinkGo();
  if (!backend_ && open_) TakeLink();
  if (!backend_) throw EngineError("The database connection is not open");
  return *backend_;
}

bool Connection::InTransaction() const { return inTx_; }

void Connection::StartTransaction() {
  if (inTx_) throw LayerError("A transaction is already open on this connection");
  if (!Connected()) Connect();
  try {
    backend().Begin();
  } catch (const LinkLostError&) {
    // The server dropped the link while it sat idle (a restart, an
    // administrator): nothing was lost, so the transaction begins on a new one.
    LetDeadLinkGo();
    Connect();
    backend().Begin();
  }
  inTx_ = true;
  ++txSerial_;
  txFailed_ = false;
}

void Connection::Commit() {
  if (!inTx_) throw LayerError("There is no open transaction to commit");
  if (txFailed_)
    throw EngineError("The transaction was aborted by an earlier error and can only be rolled back");
  try {
    backend().Exec("COMMIT");
  } catch (...) {
    // A failed commit leaves nothing open on either engine.
    try {
      backend().Exec("ROLLBACK");
    } catch (...) {
    }
    inTx_ = txFailed_ = false;
    throw;
  }
  inTx_ = false;
}

void Connection::Rollback() {
  if (!inTx_) return;
  inTx_ = txFailed_ = false;
  if (!backend_->Alive()) {
    LetDeadLinkGo();  // nothing left to undo on a dropped link
    return;
  }
  backend_->Rollback();
}

MappedReads::MappedReads(Connection& c) {
  if (c.provider() != Provider::SQLite) return;
  c.ExecScript("PRAGMA mmap_size=1073741824");
  conn_ = &c;
}

MappedReads::~MappedReads() {
  if (!conn_) return;
  try {
    conn_->ExecScript("PRAGMA mmap_size=0");
  } catch (...) {
    // A link that cannot unmap keeps reading through its map: slower for
    // the many, never wrong.
  }
}

LargePageCache::LargePageCache(Connection& c, int kib) {
  if (c.provider() != Provider::SQLite) return;
  try {
    ResultSet current;
    c.backend().Prepare("PRAGMA cache_size", 0)->Run({}, &current);
    if (current.rows.Count() != 1) return;
    const int64_t pages = current.rows.At(0, 0).AsInteger();
    // A link already set to hold as many kilobytes is left as it is.
    if (pages < 0 && -pages >= kib) return;
    prior_ = std::to_string(pages);
    c.ExecScript("PRAGMA cache_size=-" + std::to_string(kib));
    conn_ = &c;
  } catch (const DbError&) {
    // A link that cannot be reached keeps its own cache: the work that
    // follows meets the same failure and tells it in its own terms.
  }
}

LargePageCache::~LargePageCache() {
  if (!conn_) return;
  try {
    conn_->ExecScript("PRAGMA cache_size=" + prior_);
  } catch (...) {
    // A link that keeps the larger cache holds more memory than its
    // share until it closes: never wrong.
  }
}

std::string Connection::Identity() const {
  if (provider_ == Provider::SQLite && (Database.empty() || Database == ":memory:")) return "";
  return std::to_string(static_cast<int>(provider_)) + "\n" + Server + "\n" + std::to_string(Port) + "\n" +
         Database;
}

std::string Connection::Location() const {
  if (provider_ == Provider::SQLite) return Database;
  return Server + ":" + std::to_string(Port) + "/" + Database;
}

std::string Connection::DatabaseUnder(const std::string& folder, const std::string& name) const {
  if (provider_ != Provider::SQLite || name.empty() || name[0] == '/' || name == ":memory:") return name;
  return folder + name;
}

std::string Connection::SiblingDatabase(const std::string& name) const {
  if (provider_ != Provider::SQLite) return name;
  const auto slash = Database.rfind('/');
  return (slash == std::string::npos ? std::string() : Database.substr(0, slash + 1)) + name + ".db";
}

void Connection::TakeTurns(int64_t turn) {
  if (TransactionHoldsDatabase()) return;
  ExecScript("select pg_advisory_xact_lock(" + std::to_string(turn) + ")");
}

void Connection::TakeTurns(const std::string& name) {
  if (TransactionHoldsDatabase()) return;
  Query lock(this);
  lock.SQL.SetText("select pg_advisory_xact_lock(hashtext(:name))");
  lock.ParamByName("name").SetAsString(name);
  lock.Open();
}

bool Connection::DatabaseIsFile(const std::string& name) const {
  return provider_ == Provider::SQLite && name != ":memory:";
}

void Connection::KeepToSchema(const std::string& schema) {
  if (provider_ != Provider::PostgreSQL) return;
  Query q(this);
  q.SQL.SetText("select 1 from information_schema.schemata where schema_name = :schema");
  q.ParamByName("schema").SetAsString(schema);
  q.Open();
  if (!q.IsEmpty()) UseOnConnectSql("set search_path to " + CheckIdentifier(schema, "schema"));
}

void Connection::Reach(const Connection& other, const std::string& as) {
  if (provider_ != Provider::SQLite || other.provider_ != Provider::SQLite) return;
  UseOnConnectSql("attach database " + QuotedStr(other.Database) + " as " + CheckIdentifier(as, "schema"));
}

bool IsPlainIdentifier(const std::string& name) {
  bool partStart = true;
  for (char c : name) {
    if (c == '.') {
      if (partStart) return false;
      partStart = true;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '_') || (partStart && std::isdigit(u))) return false;
    partStart = false;
  }
  return !partStart;
}

const std::string& CheckIdentifier(const std::string& name, const char* what) {
  if (!IsPlainIdentifier(name)) throw LayerError(std::string("Invalid ") + what + " \"" + name + "\"");
  return name;
}

namespace {
const std::string& CheckSavepointName(const std::string& name) {
  if (name.find('.') != std::string::npos) throw LayerError("Invalid savepoint name \"" + name + "\"");
  return CheckIdentifier(name, "savepoint name");
}
}  // namespace

void Connection::Savepoint(const std::string& name) {
  if (!inTx_) throw LayerError("Savepoints need an open transaction");
  ExecScript("SAVEPOINT " + CheckSavepointName(name));
}

void Connection::ReleaseSavepoint(const std::string& name) {
  if (!inTx_) throw LayerError("Savepoints need an open transaction");
  ExecScript("RELEASE SAVEPOINT " + CheckSavepointName(name));
}

void Connection::RollbackToSavepoint(const std::string& name) {
  if (!inTx_) throw LayerError("Savepoints need an open transaction");
  backend().Exec("ROLLBACK TO SAVEPOINT " + CheckSavepointName(name));
  backend().Exec("RELEASE SAVEPOINT " + name);
  txFailed_ = false;
}

void Connection::MarkTransactionFailed() {
  if (inTx_) txFailed_ = true;
}

void Connection::ExecScript(const std::string& sql) {
  if (txFailed_)
    throw EngineError("The transaction was aborted by an earlier error and can only be rolled back");
  try {
    backend().Exec(sql);
  } catch (const DbError&) {
    MarkTransactionFailed();
    throw;
  }
}

std::string FoldedKey(const Connection& conn, const std::string& column) {
  if (conn.provider() == Provider::PostgreSQL) return "lower(cast(" + column + " as text)) collate \"C\"";
  return column;
}

std::string StoredKey(const Connection& conn, const std::string& column) {
  if (conn.provider() == Provider::PostgreSQL) return "cast(" + column + " as text) collate \"C\"";
  return column + " collate binary";
}

std::string StoredCode(const Connection& conn, const std::string& key) {
  if (conn.provider() == Provider::PostgreSQL) return "cast(" + key + " as citext) collate \"default\"";
  return key + " collate nocase";
}

std::string FoldedKeys(const Connection& conn, const std::vector<std::string>& columns) {
  std::string out;
  for (const std::string& c : columns) out += (out.empty() ? "" : ",") + FoldedKey(conn, c);
  return out;
}

std::string FoldedOrder(const Connection& conn, const std::vector<std::string>& columns) {
  if (conn.provider() != Provider::PostgreSQL) return FoldedKeys(conn, columns);
  // Each value as chr(2) and its text with ASCII letters in lower case
  // (lower() of collation "C" folds no other letter, and without the
  // library's wide characters) and chr(1) written chr(1)chr(2); the values
  // separated by chr(1)chr(1), no value leaving its place empty. A value's
  // bytes are never chr(1)chr(1), so a shorter value ends before a longer
  // one it begins, and an empty place before any value.
  std::string out;
  for (const std::string& c : columns) {
    if (!out.empty()) out += "||chr(1)||chr(1)||";
    out += "coalesce(chr(2)||replace(lower(cast(" + c + " as text) collate \"C\"),chr(1),chr(1)||chr(2)),'')";
  }
  return "(" + out + ") collate \"C\"";
}

std::string FoldedEquals(const Connection& conn, const std::string& left, const std::string& right) {
  return FoldedKey(conn, left) + " = " + FoldedKey(conn, right);
}

std::string FoldedMin(const Connection& conn, const std::string& column) {
  if (conn.provider() == Provider::PostgreSQL)
    return StoredCode(conn, "min(" + StoredKey(conn, column) + ")");
  return "min(" + column + ")";
}

std::string LikeEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string QuotedStr(const std::string& s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('\'');
  for (char c : s) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  out.push_back('\'');
  return out;
}

std::string InListText(const std::vector<std::string>& values) {
  std::string list;
  for (const std::string& v : values) list += (list.empty() ? "(" : ",") + QuotedStr(v);
  return list.empty() ? list : list + ")";
}

}  // namespace balemo::db
