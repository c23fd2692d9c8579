#include "platform/db/keyedrows.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_set>

namespace balemo::db {

namespace {

bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text with each :name of `names` written as v.name: on the server the
// row's values come from the arrays' row v.
std::string FromArrays(const std::string& text, const std::vector<KeyedRows::Given>& names) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ':' && (i == 0 || (text[i - 1] != ':' && !IdentifierChar(text[i - 1])))) {
      size_t end = i + 1;
      while (end < text.size() && IdentifierChar(text[end])) ++end;
      const std::string name = text.substr(i + 1, end - i - 1);
      if (std::any_of(names.begin(), names.end(), [&](const auto& g) { return g.name == name; })) {
        out += "v." + name;
        i = end;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// The server's type of what a column holds, in the order of Holds: codes
// are citext there.
const char* ServerType(Holds holds) {
  static constexpr const char* kTypes[] = {"citext", "integer", "double precision", "numeric"};
  return kTypes[static_cast<size_t>(holds)];
}

// A value bound to every row's statement: a date as the text both engines
// are sent, made once instead of at each row's run.
Value BoundOnce(const Value& v) { return v.Kind() == ValueKind::Date ? Value(v.AsString()) : v; }

std::string Shared(size_t i) { return "key_s" + std::to_string(i); }
std::string Keyed(size_t i) { return "key_" + std::to_string(i); }

}  // namespace

KeyedRows::KeyedRows(Connection& conn, std::string table, std::vector<std::pair<KeyColumn, Value>> shared,
                     std::vector<KeyColumn> key)
    : conn_(conn), table_(std::move(table)), shared_(std::move(shared)), key_(std::move(key)), stmts_(conn) {
  CheckIdentifier(table_, "table");
  for (const auto& [c, v] : shared_) CheckIdentifier(c.name, "column");
  for (const auto& c : key_) CheckIdentifier(c.name, "column");
}

std::string KeyedRows::Folded(const Key& key) {
  std::string text;
  text.reserve(48);
  for (const auto& v : key) {
    if (v.Kind() == ValueKind::Integer) {
      // A number as its digits, without a text of its own: a posting folds
      // a key per line.
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, v.AsInteger()).ptr;
      text.append(digits, end);
    } else {
      for (const char c : v.AsString()) text += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    text += '\x1f';
  }
  return text;
}

std::string KeyedRows::ServerKeys(size_t keys, const std::vector<Given>& given) const {
  const bool unseen = keys <= lookedUpOneByOne;
  std::string arrays, names;
  const auto add = [&](const std::string& name, const char* type) {
    arrays += (arrays.empty() ? "" : ", ") +
              (unseen ? ArrayOfUnseenLength(":" + name, type) : "cast(:" + name + " as " + type + "[])");
    names += name + ", ";
  };
  for (size_t i = 0; i < key_.size(); ++i) add(Keyed(i), ServerType(key_[i].holds));
  for (const auto& g : given) add(g.name, ServerType(g.holds));
  return "unnest(" + arrays + ") with ordinality as v(" + names + "key_n)";
}

std::string KeyedRows::ServerSame() const {
  std::string same;
  const auto add = [&](const KeyColumn& c, const std::string& value) {
    const std::string column = "t." + c.name;
    same += (same.empty() ? "" : " and ") +
            (c.folded ? FoldedEquals(conn_, column, value) : column + " = " + value);
  };
  for (size_t i = 0; i < shared_.size(); ++i)
    add(shared_[i].first, shared_[i].first.folded
                              ? ":" + Shared(i)
                              : "cast(:" + Shared(i) + " as " + ServerType(shared_[i].first.holds) + ")");
  for (size_t i = 0; i < key_.size(); ++i) add(key_[i], "v." + Keyed(i));
  return same;
}

void KeyedRows::BindServerKeys(Query& q, const std::vector<const Key*>& keys) const {
  for (size_t i = 0; i < shared_.size(); ++i) q.ParamByName(Shared(i)) = shared_[i].second;
  for (size_t c = 0; c < key_.size(); ++c) {
    std::vector<Value> column;
    column.reserve(keys.size());
    for (const Key* k : keys) column.push_back(k->at(c));
    q.ParamByName(Keyed(c)).SetAsString(ArrayLiteral(column));
  }
}

std::string KeyedRows::EmbeddedWhere() const {
  std::string where;
  for (size_t i = 0; i < shared_.size(); ++i)
    where += (where.empty() ? "" : " and ") + shared_[i].first.name + " = :" + Shared(i);
  for (size_t i = 0; i < key_.size(); ++i)
    where += (where.empty() ? "" : " and ") + key_[i].name + " = :" + Keyed(i);
  return where;
}

void KeyedRows::Read(const std::vector<Key>& keys, const std::vector<std::string>& columns, bool lock,
                     const OnRow& row) {
  if (keys.empty()) return;
  std::string list;
  for (const auto& c : columns) list += c + ", ";
  const size_t at = columns.size();
  if (!conn_.TransactionHoldsDatabase()) {
    std::vector<const Key*> all;
    all.reserve(keys.size());
    for (const auto& k : keys) all.push_back(&k);
    // The server locks the rows in the order of the arrays' rows.
    Query& q = stmts_.Prepare("select " + list + "v.key_n\n  from " + ServerKeys(keys.size(), {}) +
                              "\n  join " + table_ + " t on " + ServerSame() +
                              (lock ? "\n order by v.key_n for update of t" : ""));
    BindServerKeys(q, all);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      row(static_cast<size_t>(q.Fields(static_cast<int>(at)).AsInteger() - 1), q);
    q.Close();
    return;
  }
  // The transaction holds the whole database already: a block of keys at a
  // time only finds the rows, each by its own look-up in the key (a list on
  // the right of an IN is searched row by row of the whole table).
  const size_t width = key_.size() + 1;
  const size_t chunk = RowsPerStatement(width);
  std::string where;
  for (size_t i = 0; i < shared_.size(); ++i) where += " and t." + shared_[i].first.name + " = :" + Shared(i);
  for (size_t i = 0; i < key_.size(); ++i)
    where += " and t." + key_[i].name + " = v.column" + std::to_string(i + 1);
  std::vector<std::vector<Value>> rows;
  rows.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    rows.push_back(keys[i]);
    rows.back().emplace_back(static_cast<long long>(i));
  }
  for (size_t from = 0; from < rows.size(); from += chunk) {
    const size_t count = std::min(chunk, rows.size() - from);
    Query& q = stmts_.Prepare("select " + list + "v.column" + std::to_string(width) +
                              ", t.rowid\n  from (values " + RowPlaceholders(count, width) +
                              ") v\n cross join " + table_ + " t\n where " + where.substr(5));
    for (size_t i = 0; i < shared_.size(); ++i) q.ParamByName(Shared(i)) = shared_[i].second;
    BindRows(q, rows, from, count);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const auto i = static_cast<size_t>(q.Fields(static_cast<int>(at)).AsInteger());
      numbers_[Folded(keys[i])] = q.Fields(static_cast<int>(at) + 1).AsInteger();
      row(i, q);
    }
    q.Close();
  }
}

void KeyedRows::Lock(const std::vector<Key>& keys) {
  // The transaction holds the whole database already.
  if (conn_.TransactionHoldsDatabase()) return;
  Read(keys, {"1"}, true, [](size_t, Query&) {});
}

std::vector<size_t> KeyedRows::Update(const std::string& set, const std::vector<Given>& given,
                                      const std::vector<Key>& keys,
                                      const std::vector<std::vector<Value>>& values,
                                      const std::vector<ColumnValue>& params,
                                      const std::vector<std::string>& returning, const OnRow& row) {
  std::vector<size_t> missing;
  if (keys.empty()) return missing;
  std::string back;
  for (const auto& r : returning) back += r + ", ";
  if (!conn_.TransactionHoldsDatabase()) {
    // The n-th entry of each key goes in the n-th block: a block changes
    // each row once, as one statement, and a later block sees what the
    // ones before it left.
    std::unordered_map<std::string, size_t> seen;
    std::vector<std::vector<size_t>> blocks;
    for (size_t i = 0; i < keys.size(); ++i) {
      const size_t b = seen[Folded(keys[i])]++;
      if (blocks.size() <= b) blocks.emplace_back();
      blocks[b].push_back(i);
    }
    const std::string text = FromArrays(set, given);
    for (const auto& block : blocks) {
      Query& q = stmts_.Prepare("update " + table_ + " t\n   set " + text + "\n  from " +
                                ServerKeys(block.size(), given) + "\n where " + ServerSame() +
                                "\nreturning " + back + "v.key_n");
      std::vector<const Key*> of;
      of.reserve(block.size());
      for (const size_t i : block) of.push_back(&keys[i]);
      BindServerKeys(q, of);
      for (size_t g = 0; g < given.size(); ++g) {
        std::vector<Value> column;
        column.reserve(block.size());
        for (const size_t i : block) column.push_back(values[i].at(g));
        q.ParamByName(given[g].name).SetAsString(ArrayLiteral(column));
      }
      for (const auto& [name, value] : params) q.ParamByName(name) = value;
      std::vector<bool> found(block.size(), false);
      q.Open();
      for (q.First(); !q.Eof(); q.Next()) {
        const auto n = static_cast<size_t>(q.Fields(static_cast<int>(returning.size())).AsInteger() - 1);
        found[n] = true;
        if (row) row(block[n], q);
      }
      q.Close();
      for (size_t n = 0; n < block.size(); ++n)
        if (!found[n]) missing.push_back(block[n]);
    }
    std::sort(missing.begin(), missing.end());
    return missing;
  }
  // One prepared statement per entry, in the order given. A row whose
  // number is known is found by it, without a walk down the key's index;
  // the key is still compared, so a number gone stale finds nothing and the
  // key then finds the row.
  const std::string head = "update " + table_ + " set " + set + "\n where ";
  const std::string tail = returning.empty() ? "" : "\nreturning " + back.substr(0, back.size() - 2);
  Query& byKey = stmts_.Prepare(head + EmbeddedWhere() + tail);
  Query& byNumber = stmts_.Prepare(head + "rowid = :key_row and " + EmbeddedWhere() + tail);
  struct Slots {
    Query& q;
    std::vector<Param*> keys, given;
    Param* number = nullptr;
  };
  const auto slots = [&](Query& q, bool numbered) {
    Slots s{q, {}, {}, numbered ? &q.ParamByName("key_row") : nullptr};
    for (size_t i = 0; i < shared_.size(); ++i) q.ParamByName(Shared(i)) = shared_[i].second;
    for (size_t i = 0; i < key_.size(); ++i) s.keys.push_back(&q.ParamByName(Keyed(i)));
    for (const auto& g : given) s.given.push_back(&q.ParamByName(g.name));
    for (const auto& [name, value] : params) q.ParamByName(name) = BoundOnce(value);
    return s;
  };
  Slots plain = slots(byKey, false), numbered = slots(byNumber, true);
  const auto run = [&](Slots& s, size_t i) {
    for (size_t c = 0; c < key_.size(); ++c) *s.keys[c] = keys[i].at(c);
    for (size_t g = 0; g < given.size(); ++g) *s.given[g] = values[i].at(g);
    if (returning.empty()) return s.q.ExecSQL() == 1;
    s.q.Open();
    const bool changed = !s.q.IsEmpty();
    if (changed && row) row(i, s.q);
    s.q.Close();
    return changed;
  };
  for (size_t i = 0; i < keys.size(); ++i) {
    if (numbers_.size()) {
      if (const auto n = numbers_.find(Folded(keys[i])); n != numbers_.end()) {
        numbered.number->SetAsInteger(n->second);
        if (run(numbered, i)) continue;
      }
    }
    if (!run(plain, i)) missing.push_back(i);
  }
  return missing;
}

std::vector<std::optional<double>> KeyedRows::Shift(const std::string& set, const std::vector<Given>& given,
                                                    const std::vector<Key>& keys,
                                                    const std::vector<std::vector<Value>>& values,
                                                    const std::string& figure,
                                                    const std::function<double(size_t)>& moved,
                                                    const std::vector<ColumnValue>& params,
                                                    std::span<const Held> held) {
  CheckIdentifier(figure, "column");
  std::vector<std::optional<double>> out(keys.size());
  if (keys.empty()) return out;
  if (!conn_.TransactionHoldsDatabase()) {
    Update(set, given, keys, values, params, {figure},
           [&](size_t i, Query& q) { out[i] = q.Fields(0).AsFloat(); });
    return out;
  }
  // Each entry's figure and row number, found once: pointers into
  // figures_ stay put as it grows. An entry held by the caller is taken as
  // it says, without its key; the others by their key, each row's figure
  // not known yet read once.
  struct Row {
    double* figure = nullptr;
    int64_t number = 0;
  };
  std::vector<Row> rows(keys.size());
  std::vector<std::string> folded;
  std::vector<size_t> later;
  std::vector<Key> unread;
  std::vector<const std::string*> unreadFolded;
  std::unordered_set<std::string> asked;
  // A held row's figure is the caller's at its first entry in this call,
  // and what the entries before left at the others.
  const uint64_t call = ++shifts_;
  if (!held.empty()) figures_.reserve(figures_.size() + keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i < held.size() && held[i].number) {
      const int64_t n = *held[i].number;
      Figure& at = figures_[n];
      if (at.call != call) at = {held[i].figure, call};
      rows[i] = {&at.value, n};
      continue;
    }
    std::string f = Folded(keys[i]);
    if (const auto it = figured_.find(f); it != figured_.end()) {
      Figure& at = figures_.at(it->second);
      at.call = call;
      rows[i] = {&at.value, it->second};
      continue;
    }
    later.push_back(i);
    if (const auto [at, added] = asked.insert(f); added) {
      unread.push_back(keys[i]);
      unreadFolded.push_back(&*at);
    }
    folded.push_back(std::move(f));
  }
  if (!unread.empty()) {
    Read(unread, {"coalesce(t." + figure + ", 0)"}, false, [&](size_t i, Query& q) {
      const std::string& f = *unreadFolded[i];
      const int64_t n = numbers_.at(f);
      figured_[f] = n;
      if (Figure& at = figures_[n]; at.call != call) at = {q.Fields(0).AsFloat(), call};
    });
    for (size_t k = 0; k < later.size(); ++k)
      if (const auto it = figured_.find(folded[k]); it != figured_.end())
        rows[later[k]] = {&figures_.at(it->second).value, it->second};
  }
  // Each row is found by its number alone: it was read, or remembered as
  // read, in this transaction, which holds the rows as read. Each entry
  // leaves the figure the entries before it left, moved by its own. A key
  // without a row is changed by no statement.
  Query& q = stmts_.Prepare("update " + table_ + " set " + set + "\n where rowid = :key_row");
  Param& number = q.ParamByName("key_row");
  std::vector<Param*> slots;
  for (const auto& g : given) slots.push_back(&q.ParamByName(g.name));
  for (const auto& [name, value] : params) q.ParamByName(name) = BoundOnce(value);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!rows[i].figure) continue;
    number.SetAsInteger(rows[i].number);
    for (size_t g = 0; g < given.size(); ++g) *slots[g] = values[i].at(g);
    // A row gone since it was read answers nothing, as a key without one.
    if (q.ExecSQL() == 0) continue;
    out[i] = *rows[i].figure += moved(i);
  }
  return out;
}

std::string KeyedRows::RowNumber(const std::string& alias) const { return RowNumberOf(conn_, alias); }

void KeyedRows::Remember(const Key& key, const Value& number) {
  if (!number.IsNull()) numbers_[Folded(key)] = number.AsInteger();
}

void KeyedRows::Remember(const Key& key, const Value& number, double figure) {
  if (number.IsNull()) return;
  const std::string folded = Folded(key);
  const int64_t n = number.AsInteger();
  numbers_[folded] = n;
  figured_[folded] = n;
  figures_[n] = {figure, 0};
}

}  // namespace balemo::db
