#pragma once
// Case-blind matching and grouping of codes, written once per engine (with
// FoldedKey, StoredKey, StoredCode, FoldedOrder and FoldedMin in
// connection.h): callers write one statement for both.
#include <string>
#include <vector>

namespace balemo::db {

class Connection;

// left = right for two code columns of many rows each: on PostgreSQL their
// stored bytes first, hashed with no folding, and a citext comparison only
// where the bytes differ; on SQLite the NOCASE comparison. The same rows
// match either way.
std::string CodesMatch(const Connection& conn, const std::string& left, const std::string& right);

// A join of each row read so far to its one row of a table, found by
// condition along the table's index: on PostgreSQL a lateral subquery kept
// apart (offset 0), asked once per row whatever plan the server keeps for
// the statement; on SQLite an inner join, which goes that way by itself.
std::string JoinEach(const Connection& conn, const std::string& table, const std::string& alias,
                     const std::string& condition);
// The same join keeping a row that finds none, its columns null (a left
// join): for the few rows of a window, each reached by key whatever the
// server guesses of their number.
std::string LeftJoinEach(const Connection& conn, const std::string& table, const std::string& alias,
                         const std::string& condition);

// "<column> like <param>" + kLikeEscape on a case-insensitive column: on
// PostgreSQL the column's text matched case-folded (ilike), which its
// trigram index serves; on SQLite LIKE, which folds ASCII letters itself.
std::string LikeCaseBlind(const Connection& conn, const std::string& column, const std::string& param);

// A select whose rows are sorted after it: "select * from (" and
// "offset 0) <alias>" around it on PostgreSQL, so that the rows sorted are
// the select's own narrow ones, keys in front, rather than the wide rows of
// the views it reads; nothing on SQLite, which sorts the select's rows.
std::string SortApartBegin(const Connection& conn);
std::string SortApartEnd(const Connection& conn, const std::string& alias);

// Case-blind groups over a large source of rows, in one statement for both
// engines: the rows are grouped first on their codes (w), and those few
// groups are merged again on the folded codes. On PostgreSQL the first
// grouping is on the codes as stored (bytes, no folding): the codes are
// citext there, and grouping every row on them folds both codes of each
// comparison. On SQLite it is on the NOCASE columns, and the second merges
// nothing more.
//
// A statement reads:
//   "select " + g.CodeOf("art") + " art, " + g.SumOf("cantidad") + " cantidad "
//   + g.Open() + " from lines l where ... " + g.Close()
//   + " [joins on g.Stored(...)] group by " + g.GroupBy()
class FoldedGroups {
 public:
  struct Code {
    std::string column;  // the source's column ("ft.art_codigo")
    std::string name;    // its name in the groups ("art_codigo")
    bool key = true;     // the groups are formed on it; otherwise one of the group's spellings is kept
  };
  struct Sum {
    std::string expression;  // summed over the source's rows ("ft.dfa_cantidad")
    std::string name;
  };

  FoldedGroups(const Connection& conn, std::vector<Code> codes, std::vector<Sum> sums);

  // The text between the select list and the source's "from": the first
  // grouping's select list.
  std::string Open() const;
  // The text after the source's "where": the first grouping closed, as w.
  std::string Close() const;

  // A code of a first group, comparing and joining case-blind as the column
  // does: to join the first groups to other tables before they are merged.
  std::string Stored(const std::string& name) const;
  // A first group's sum of a summed expression.
  std::string FirstSum(const std::string& name) const;
  // One spelling of the code in the merged group (the first in byte order
  // on PostgreSQL), comparing and joining case-blind as the column does.
  std::string CodeOf(const std::string& name) const;
  // The merged group's code as a key to group, join or sort by (FoldedKey).
  std::string Key(const std::string& name) const;
  // The merged group's sum of a summed expression.
  std::string SumOf(const std::string& name) const;
  // The keys the first groups are merged on, separated by commas.
  std::string GroupBy() const;

 private:
  const Code& Find(const std::string& name) const;
  const Sum& FindSum(const std::string& name) const;
  // A code of the source as the first grouping groups it.
  std::string First(const Code& c) const;

  const Connection& conn_;
  std::vector<Code> codes_;
  std::vector<Sum> sums_;
};

}  // namespace balemo::db
