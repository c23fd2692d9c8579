/*
 * Looks up what a kind of document declares and moves a document's status under it. A DocKey first
 * goes through KeyOf, which turns it into the columns a claim matches. Transition then checks the
 * change against Allows before ClaimState runs, so an undeclared change ends in an exception
 * before any write.
 */
#include "core/dockind.h"

#include <algorithm>
#include <stdexcept>

namespace balemo::core {

const DocAction& DocKind::Action(std::string_view name) const {
  for (const DocAction& a : actions)
    if (a.name == name) return a;
  throw std::logic_error("A document of " + table + " has no action " + std::string(name));
}

bool DocKind::Allows(char from, char to) const {
  if (std::find(transitions.begin(), transitions.end(), std::pair{from, to}) != transitions.end())
    return true;
  return std::any_of(actions.begin(), actions.end(),
                     [&](const DocAction& a) { return a.from == from && a.to == to; });
}

Key KeyOf(const DocKind& kind, const DocKey& key) {
  Key k{{{"cia_codigo", key.cia}}, key.cia, key.loc, key.tdo, std::to_string(key.numero)};
  // A kind with an empty location or type column leaves it out of the match, while loc and tdo
  // still go into the fields for the audit row.
  if (!kind.location.empty()) k.columns.push_back({kind.location, key.loc});
  if (!kind.type.empty()) k.columns.push_back({kind.type, key.tdo});
  k.columns.push_back({kind.number, key.numero});
  return k;
}

bool Transition(db::Connection& conn, const DocKind& kind, const DocKey& key, char from, char to,
                const std::vector<db::ColumnValue>& alsoSet,
                const std::vector<db::ClaimCondition>& conditions) {
  return Transition(conn, kind, KeyOf(kind, key), from, to, alsoSet, conditions);
}

bool Transition(db::Connection& conn, const DocKind& kind, const Key& key, char from, char to,
                const std::vector<db::ColumnValue>& alsoSet,
                const std::vector<db::ClaimCondition>& conditions) {
  if (!kind.Allows(from, to))
    throw std::logic_error("A document of " + kind.table + " does not go from '" + from + "' to '" + to +
                           "'");
  // An unset of 0 is passed as a null Value, not as a string holding a zero byte.
  return db::ClaimState(conn, kind.table, kind.status, std::string(1, from), std::string(1, to), key.columns,
                        alsoSet, conditions,
                        kind.unset ? db::Value(std::string(1, kind.unset)) : db::Value());
}

}  // namespace balemo::core
