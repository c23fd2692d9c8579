#pragma once
// A report form's per-user work table: the heavy join of a fact view with the
// calendar and the dimensions, kept as a table named by a prefix and the
// session user, rebuilt only when a filter that changes its rows changed (the
// dates, the previous-year box, a member's inclusion box); company, division,
// salesperson and like filters are applied when reading it, so they never
// rebuild it.
//
// The drop and the build run in one transaction: another session of the same
// user reading meanwhile sees the old rows or the new ones, never a missing
// table, and a failed build leaves the old table as it was and the rebuild
// still due.
#include <functional>
#include <string>
#include <string_view>

namespace balemo::db {
class Connection;
}

namespace balemo::reports {

// prefix + user, a plain identifier for any user code. A code of letters,
// digits and underscores without two underscores in a row stands as it is
// ("tbl_ventas_DEMO"); in any other code every character but a letter or a
// digit becomes "__" and its bytes in hex, so distinct codes never meet in
// one table and no code reaches the SQL text as typed.
// A suffix, when given, follows the code ("DEMOreporte_contable_mayor").
std::string WorkTableName(std::string_view prefix, std::string_view user, std::string_view suffix = {});

class WorkTable {
 public:
  WorkTable(std::string_view prefix, std::string_view user, std::string_view suffix = {});

  // aTable
  const std::string& Name() const { return name_; }
  // aSubirDatos: the next run drops and rebuilds the table.
  bool RebuildDue() const { return rebuildDue_; }
  // A filter that changes the table's rows changed.
  void MarkChanged() { rebuildDue_ = true; }

  // When a rebuild is due: in one transaction on conn, drops the table and
  // calls build with the text that starts its statement ("create table <name>
  // as", an unlogged table on PostgreSQL), which build completes with its select and executes. Returns whether
  // it rebuilt. A failure rolls back (the old table stays) and leaves the
  // rebuild due.
  bool Rebuild(db::Connection& conn, const std::function<void(const std::string& createAs)>& build);

 private:
  std::string name_;
  bool rebuildDue_ = true;
};

}  // namespace balemo::reports
