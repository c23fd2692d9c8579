#include "platform/db/rowwindow.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "platform/db/backend.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/util/parse.h"

namespace balemo::db {

namespace {

// The parameters the window adds to the statement; a form's never start so.
constexpr const char* kRowsParam = "bw_rows";
constexpr const char* kFromParam = "bw_from";
// bw_k0, bw_k1, ...: the key of the row a window follows.
constexpr const char* kKeyParam = "bw_k";

std::vector<std::string> Names(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find_first_of(";,", start), list.size());
    if (std::string name = util::Trim(std::string_view(list).substr(start, end - start)); !name.empty())
      out.push_back(std::move(name));
    start = end + 1;
  }
  return out;
}

void Bind(Query& q, const std::map<std::string, Param>& params) {
  for (const auto& [name, p] : params) q.ParamByName(name) = p.value;
}

const Value kNoValue;

int ColumnIndex(const Query& q, const std::string& name) {
  for (int i = 0; i < q.FieldCount(); ++i)
    if (util::Lower(q.FieldName(i)) == util::Lower(name)) return i;
  return -1;
}

// Counts shared between sessions (ShareCount), each with the state of the
// database it was taken in. On a database server one session at a time
// counts a statement: the others that ask meanwhile wait for its count, and
// take it when it covers the state they read (see VersionCovers); a count of
// some hundred milliseconds asked by every user at once would otherwise be
// run by each of them, on the server's few cores.
struct SharedCount {
  std::string version;
  bool taken = false;
  bool running = false;
  int count = 0;
  std::vector<double> sums;
};
std::mutex sharedMutex;
std::condition_variable sharedDone;
std::unordered_map<std::string, SharedCount> sharedCounts;
constexpr size_t kSharedCounts = 512;  // forgotten all at once beyond this, but for those running
// A waiter whose count never comes (a session stuck on its database) counts
// on its own after this.
constexpr auto kSharedWait = std::chrono::seconds(30);

// The transactions a PostgreSQL snapshot ("xmin:xmax:xip,...") sees as
// committed are those below xmax and not in progress.
struct Snapshot {
  unsigned long long xmax = 0;
  std::vector<unsigned long long> inProgress;
  bool valid = false;
};

Snapshot ParseSnapshot(const std::string& text) {
  Snapshot s;
  const size_t a = text.find(':'), b = a == std::string::npos ? a : text.find(':', a + 1);
  if (b == std::string::npos) return s;
  try {
    s.xmax = std::stoull(text.substr(a + 1, b - a - 1));
    for (size_t at = b + 1; at < text.size();) {
      const size_t end = std::min(text.find(',', at), text.size());
      s.inProgress.push_back(std::stoull(text.substr(at, end - at)));
      at = end + 1;
    }
  } catch (const std::exception&) {
    return Snapshot{};
  }
  s.valid = true;
  return s;
}

std::string ValueKey(const Value& v) {
  if (v.Kind() == ValueKind::Float) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v.AsFloat());
    return "f" + std::string(text);
  }
  return std::to_string(static_cast<int>(v.Kind())) + v.AsString();
}

// What tells the state of the database the connection reads apart from any
// other, read before a count so that the count is never older than it. On
// PostgreSQL the transactions a snapshot sees: equal snapshots see the same
// committed rows. On SQLite, per link, the changes committed by other links
// and those of this one.
std::string DataVersion(Connection& c) {
  Query v(&c);
  if (c.provider() == Provider::PostgreSQL) {
    v.SQL.SetText("select cast(pg_current_snapshot() as text)");
    v.Open();
    return v.Fields(0).AsString();
  }
  v.SQL.SetText("select data_version, total_changes() from pragma_data_version()");
  v.Open();
  return std::to_string(c.backend().id) + ":" + v.Fields(0).AsString() + ":" + v.Fields(1).AsString();
}

}  // namespace

// Whether a count taken at `taken` shows at least every change that a
// session reading at `read` sees. On SQLite the versions of one link must be
// equal. On PostgreSQL a later snapshot covers an earlier one: every
// transaction committed in `read` (below its xmax, not in progress there) is
// committed in `taken` too.
bool VersionCovers(Provider provider, const std::string& taken, const std::string& read) {
  if (taken == read) return true;
  if (provider != Provider::PostgreSQL) return false;
  const Snapshot t = ParseSnapshot(taken), r = ParseSnapshot(read);
  if (!t.valid || !r.valid || t.xmax < r.xmax) return false;
  for (unsigned long long x : t.inProgress)
    if (x < r.xmax && std::find(r.inProgress.begin(), r.inProgress.end(), x) == r.inProgress.end()) return false;
  return true;
}

RowWindow::RowWindow(Query& q) : query_(q) {}

std::vector<std::string> RowWindow::OrderColumns() const {
  std::vector<std::string> order = Names(OrderFields);
  for (std::string& key : Names(KeyFields))
    if (std::none_of(order.begin(), order.end(),
                     [&](const std::string& o) { return util::Lower(o) == util::Lower(key); }))
      order.push_back(std::move(key));
  if (order.empty() || Names(KeyFields).empty())
    throw LayerError("A list read a window at a time needs its key columns to keep its order");
  return order;
}

std::string RowWindow::Ordered() const {
  std::string text;
  for (const std::string& o : OrderColumns()) text += (text.empty() ? "" : ", ") + std::string("bw.") + o;
  return text;
}

std::string RowWindow::Seek(const std::string& alias) const {
  if (seek_.empty()) return "1 = 1";
  // (c0, c1, ...) > (k0, k1, ...) in the list's ascending order, written out
  // so that both engines read it off an index: c0 > k0 or (c0 = k0 and ...).
  // PostgreSQL sorts nulls after every value, SQLite before.
  const bool nullsLast = query_.connection() && query_.connection()->provider() == Provider::PostgreSQL;
  const std::vector<std::string> cols = OrderColumns();
  std::string text;
  for (size_t i = cols.size(); i-- > 0;) {
    const std::string c = alias.empty() ? cols[i] : alias + "." + cols[i];
    const std::string k = std::string(":") + kKeyParam + std::to_string(i);
    std::string after = c + " > " + k;
    if (nullsLast) after = "(" + after + " or " + c + " is null)";
    text = text.empty() ? after : "(" + after + " or (" + c + " = " + k + " and " + text + "))";
  }
  return "(" + text + ")";
}

void RowWindow::Open() {
  // The form prepares the statement anew before each search; the query runs
  // it over a window until then.
  const std::string text = query_.SQL.Text();
  if (base_.empty() || text != runs_) {
    OrderColumns();  // refuses a list without key columns before it runs
    base_ = text;
  }
  params_ = query_.Params();
  for (auto it = params_.begin(); it != params_.end();)
    it = it->first.starts_with("bw_") ? params_.erase(it) : std::next(it);
  view_.Close();
  view_.SetConnection(query_.connection());

  first_ = 0;
  count_ = 0;
  counted_ = summed_ = false;
  totals_.clear();
  Read(query_, 0, kRows);
  // A first window not full holds every row; otherwise the count and the
  // sums come from the database, whatever the list holds.
  if (query_.RecordCount() < kRows) {
    count_ = query_.RecordCount();
    counted_ = true;
    summed_ = TotalFields.empty();
  }
  if (!summed_ && !CountLater) TakeCount();
}

void RowWindow::TakeCount() {
  Query sums(query_.connection());
  std::string select = "select count(*) bw_count";
  for (size_t i = 0; i < TotalFields.size(); ++i)
    select += ", sum(bw." + TotalFields[i] + ") bw_sum" + std::to_string(i);
  sums.SQL.SetText(select + "\nfrom (\n" + (CountFrom ? CountFrom() : base_) + ") bw");
  Connection& c = *query_.connection();
  const auto use = [this](const SharedCount& shared) {
    count_ = shared.count;
    for (size_t i = 0; i < TotalFields.size() && i < shared.sums.size(); ++i)
      totals_[util::Lower(TotalFields[i])] = shared.sums[i];
    counted_ = summed_ = true;
  };
  std::string key, version;
  bool leads = false;  // counts for the sessions waiting on a database server
  if (ShareCount && !c.InTransaction()) {
    version = DataVersion(c);
    // On SQLite the version is the link's own.
    key = c.Identity() + '\n' + c.OnConnectSql + '\n' +
          (c.provider() == Provider::SQLite ? version.substr(0, version.find(':')) : "") + '\n' +
          sums.SQL.Text();
    for (const auto& [name, p] : params_) key += '\n' + name + '=' + ValueKey(p.value);
    std::unique_lock<std::mutex> lock(sharedMutex);
    const auto giveUp = std::chrono::steady_clock::now() + kSharedWait;
    for (;;) {
      SharedCount& shared = sharedCounts[key];
      if (shared.taken && VersionCovers(c.provider(), shared.version, version)) {
        use(shared);
        return;
      }
      // An embedded database's count is its link's own, taken in the
      // process at the cost of a search: each session takes its own rather
      // than hold a worker waiting for another's.
      if (c.provider() != Provider::PostgreSQL) break;
      if (!shared.running) {
        shared.running = leads = true;
        break;
      }
      if (sharedDone.wait_until(lock, giveUp) == std::cv_status::timeout) {
        key.clear();  // counted alone, and kept by nobody
        break;
      }
    }
  }
  const auto done = [&key](const SharedCount* taken) {
    if (key.empty()) return;
    std::lock_guard<std::mutex> lock(sharedMutex);
    if (sharedCounts.size() >= kSharedCounts)
      std::erase_if(sharedCounts, [&key](const auto& e) { return !e.second.running && e.first != key; });
    SharedCount& shared = sharedCounts[key];
    shared.running = false;
    if (taken) shared = *taken;
    sharedDone.notify_all();
  };
  SharedCount taken;
  try {
    // The one counting for everyone reads the state anew: the count then
    // covers every session that was waiting for it.
    if (leads) version = DataVersion(c);
    Bind(sums, params_);
    sums.Open();
    taken = SharedCount{version, true, false, static_cast<int>(sums.Fields(0).AsInteger()), {}};
    for (size_t i = 0; i < TotalFields.size(); ++i)
      taken.sums.push_back(sums.Fields(static_cast<int>(i) + 1).AsFloat());
  } catch (...) {
    done(nullptr);
    throw;
  }
  use(taken);
  done(&taken);
}

int RowWindow::Count() {
  if (!counted_ && query_.Active()) TakeCount();
  return count_;
}

int RowWindow::KnownCount() const {
  if (counted_ || !query_.Active()) return count_;
  const int held =
      std::max(first_ + query_.RecordCount(), view_.Active() ? viewFirst_ + view_.RecordCount() : 0);
  return held + (query_.RecordCount() == kRows ? 1 : 0);
}

void RowWindow::Close() {
  query_.Close();
  view_.Close();
  count_ = first_ = viewFirst_ = 0;
  counted_ = summed_ = false;
  totals_.clear();
  seek_.clear();
}

double RowWindow::Total(const std::string& field) {
  if (!summed_ && query_.Active()) TakeCount();
  auto it = totals_.find(util::Lower(field));
  return it == totals_.end() ? 0 : it->second;
}

int RowWindow::Current() const {
  return query_.Active() && !query_.IsEmpty() ? first_ + query_.RecNo() - 1 : -1;
}

void RowWindow::Read(Query& q, int from, int n, const Query* after) {
  // A window that follows the rows read before starts after their last key,
  // not at an offset: the database seeks to it, and a row added or removed
  // before it since then neither repeats nor skips a row at the edge.
  seek_.clear();
  if (after && after->Active() && !after->IsEmpty()) {
    for (const std::string& c : OrderColumns()) {
      const int k = ColumnIndex(*after, c);
      const Value& v = k < 0 ? kNoValue : after->Cell(after->RecordCount() - 1, k);
      if (v.IsNull()) {
        seek_.clear();
        break;
      }
      seek_.push_back(v);
    }
  }
  const std::string text = Window
                               ? Window()
                               : "select * from (\n" + base_ + ") bw\nwhere " + Seek("bw") + "\norder by " +
                                     Ordered() + "\nlimit :" + kRowsParam + " offset :" + kFromParam;
  q.Close();
  q.SQL.SetText(text);
  Bind(q, params_);
  q.ParamByName(kRowsParam).SetAsInteger(n);
  q.ParamByName(kFromParam).SetAsInteger(seek_.empty() ? from : 0);
  for (size_t i = 0; i < seek_.size(); ++i) q.ParamByName(kKeyParam + std::to_string(i)) = seek_[i];
  q.Open();
  if (&q == &query_) runs_ = q.SQL.Text();
  seek_.clear();
}

void RowWindow::MoveTo(int row) {
  if (!query_.Active() || row < 0) return;
  if (row < first_ || row >= first_ + query_.RecordCount()) {
    if (row >= Count()) return;
    // The current row keeps a third of the window before it, as the grid does.
    const int from = std::max(0, std::min(row - kRows / 3, count_ - kRows));
    auto afterScroll = std::move(query_.AfterScroll);
    query_.AfterScroll = nullptr;
    try {
      Read(query_, from, kRows);
    } catch (...) {
      query_.AfterScroll = std::move(afterScroll);
      throw;
    }
    query_.AfterScroll = std::move(afterScroll);
    first_ = from;
  }
  query_.SetRecNo(row - first_ + 1);
}

bool RowWindow::Locate(const std::string& fields, const std::vector<Value>& values) {
  if (!query_.Active()) return false;
  // A list searched again mostly finds its row in the window it already holds.
  if (query_.Locate(fields, values)) return true;
  const std::vector<std::string> names = Names(fields);
  if (names.size() != values.size() || count_ <= query_.RecordCount()) return false;
  // Elsewhere, its place in the list's order tells which window holds it.
  Query find(query_.connection());
  std::string where;
  for (size_t i = 0; i < names.size(); ++i)
    where += std::string(i ? " and " : "") + "bw_n." + names[i] + " = :bw_k" + std::to_string(i);
  find.SQL.SetText("select bw_n.bw_row from (select row_number() over (order by " + Ordered() +
                   ") bw_row, bw.* from (\n" + base_ + ") bw) bw_n\nwhere " + where);
  Bind(find, params_);
  for (size_t i = 0; i < values.size(); ++i) find.ParamByName("bw_k" + std::to_string(i)) = values[i];
  find.Open();
  if (find.IsEmpty()) return false;
  MoveTo(static_cast<int>(find.Fields(0).AsInteger()) - 1);
  return true;
}

void RowWindow::Need(int from, int n) {
  const int end = std::min(from + std::min(n, kRows), KnownCount());
  if (from >= end || !query_.Active()) return;
  // Rows that run on past the query's window are read after its last row.
  const int queryEnd = first_ + query_.RecordCount();
  const bool runsOn = from >= first_ && from <= queryEnd;
  const int start = runsOn ? queryEnd : from;
  if (start >= end) return;
  const int viewEnd = view_.Active() ? viewFirst_ + view_.RecordCount() : -1;
  if (view_.Active() && start >= viewFirst_ && end <= viewEnd) return;
  Read(view_, start, end - start, runsOn ? &query_ : start == viewEnd ? &view_ : nullptr);
  viewFirst_ = start;
}

std::pair<const Query*, int> RowWindow::Holder(int row) const {
  if (query_.Active() && row >= first_ && row < first_ + query_.RecordCount()) return {&query_, row - first_};
  if (view_.Active() && row >= viewFirst_ && row < viewFirst_ + view_.RecordCount())
    return {&view_, row - viewFirst_};
  return {nullptr, -1};
}

const Value& RowWindow::Cell(int row, int col) const {
  const auto [q, r] = Holder(row);
  return q && col >= 0 && col < q->FieldCount() ? q->Cell(r, col) : kNoValue;
}

void OpenOrdered(Query& q, RowWindow* w, const std::string& order) {
  if (!w || &w->DataSet() != &q) {
    q.Open();
    return;
  }
  w->OrderFields = order;
  w->Open();
}

}  // namespace balemo::db
