#pragma once
// Values bound by name in one call, for a statement that takes several:
//   SetParams(q, {{"cia", cia}, {"desde", 1}});
#include <vector>

#include "platform/db/query.h"

namespace balemo::db {

// Sets each parameter named to its value.
inline void SetParams(Query& q, const std::vector<ColumnValue>& params) {
  for (const auto& [name, value] : params) q.ParamByName(name) = value;
}

}  // namespace balemo::db
