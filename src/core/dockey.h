#pragma once
// A document's key: company, location, type and number. Document tables key
// their rows by cia_codigo, loc_codigo, tdo_codigo and a number column of
// their own (tri_codigo, fac_codigo, cxc_codigo, ...).
#include <cstdint>
#include <string>

namespace balemo::db {
class Query;
}

namespace balemo::core {

struct DocKey {
  std::string cia, loc, tdo;
  int64_t numero = 0;
};

// Binds the key to a statement's :cia_codigo, :loc_codigo, :tdo_codigo and
// the number's parameter (:tri_codigo unless named). A statement that does
// not name one of them ignores it: a count's key has no type.
void Bind(db::Query& q, const DocKey& k, const char* numberParam = "tri_codigo");

}  // namespace balemo::core
