/*
 * Copies a key into a query's parameters: company, location and type as strings, the number as an
 * integer.
 */
#include "core/dockey.h"

#include "platform/db/query.h"

namespace balemo::core {

void Bind(db::Query& q, const DocKey& k, const char* numberParam) {
  q.ParamByName("cia_codigo").SetAsString(k.cia);
  q.ParamByName("loc_codigo").SetAsString(k.loc);
  q.ParamByName("tdo_codigo").SetAsString(k.tdo);
  q.ParamByName(numberParam).SetAsInteger(k.numero);
}

}  // namespace balemo::core
