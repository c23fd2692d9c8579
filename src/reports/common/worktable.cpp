#include "reports/common/worktable.h"

#include <cstdint>

#include "platform/db/connection.h"
#include "platform/db/statements.h"
#include "platform/db/transaction.h"

namespace balemo::reports {
namespace {

bool IsAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool KeptAsTyped(std::string_view user) {
  for (size_t i = 0; i < user.size(); ++i) {
    const auto c = static_cast<unsigned char>(user[i]);
    if (IsAlnum(c)) continue;
    if (c != '_') return false;
    if (i + 1 < user.size() && user[i + 1] == '_') return false;
  }
  return true;
}

// PostgreSQL cuts names after 63 bytes; a longer one would meet another.
constexpr size_t kMaxIdentifier = 63;

}  // namespace

std::string WorkTableName(std::string_view prefix, std::string_view user, std::string_view suffix) {
  static const char* const kHex = "0123456789abcdef";
  std::string name(prefix);
  if (KeptAsTyped(user)) {
    name += user;
  } else {
    for (const char ch : user) {
      const auto c = static_cast<unsigned char>(ch);
      if (IsAlnum(c)) {
        name += ch;
      } else {
        name += "__";
        name += kHex[c >> 4];
        name += kHex[c & 15];
      }
    }
  }
  name += suffix;
  if (name.size() <= kMaxIdentifier) return name;
  // Too long to stay distinct when cut: the prefix and a hash of the code
  // ("__h" is no encoded character, so it meets no name above).
  uint64_t h = 1469598103934665603ULL;
  for (const char ch : user) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ULL;
  std::string tail = "__h";
  for (int shift = 60; shift >= 0; shift -= 4) tail += kHex[(h >> shift) & 15];
  return std::string(prefix) + tail + std::string(suffix);
}

WorkTable::WorkTable(std::string_view prefix, std::string_view user, std::string_view suffix)
    : name_(WorkTableName(prefix, user, suffix)) {}

bool WorkTable::Rebuild(db::Connection& conn, const std::function<void(const std::string& createAs)>& build) {
  if (!rebuildDue_) return false;
  {
    db::Transaction tx(conn);
    const std::string& table = db::CheckIdentifier(name_, "table");
    conn.ExecScript("drop table if exists " + table);
    // It is rebuilt from the documents whenever it is due: its rows need not
    // go through a server's write-ahead log, which costs a million-row build
    // more than the select itself.
    build(db::CreateWorkTableAs(conn, table));
    // Planned blind, a million rows taken for a few thousand get sorted
    // where they should be hashed.
    db::AnalyzeNewTable(conn, table);
    tx.Commit();
  }
  rebuildDue_ = false;
  return true;
}

}  // namespace balemo::reports
