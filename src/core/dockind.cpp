#include "core/dockind.h"

#include <algorithm>
#include <stdexcept>

namespace balemo::core {

bool Transition(db::Connection& conn, const DocKind& kind, const DocKey& key, char from, char to,
                const std::vector<db::ColumnValue>& alsoSet,
                const std::vector<db::ClaimCondition>& conditions) {
  const auto& allowed = kind.transitions;
  if (std::find(allowed.begin(), allowed.end(), std::pair{from, to}) == allowed.end())
    throw std::logic_error("A document of " + kind.table + " does not go from '" + from + "' to '" + to +
                           "'");
  std::vector<db::ColumnValue> keys{{"cia_codigo", key.cia}, {"loc_codigo", key.loc}};
  if (!kind.type.empty()) keys.push_back({kind.type, key.tdo});
  keys.push_back({kind.number, key.numero});
  return db::ClaimState(conn, kind.table, kind.status, std::string(1, from), std::string(1, to), keys,
                        alsoSet, conditions,
                        kind.unset ? db::Value(std::string(1, kind.unset)) : db::Value());
}

}  // namespace balemo::core
