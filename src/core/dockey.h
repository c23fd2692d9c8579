#pragma once
// A document's key: company, location, type and number. Document tables key
// their rows by cia_codigo, loc_codigo, tdo_codigo and a number column of
// their own (tri_codigo, fac_codigo, cxc_codigo, ...).
#include <cstdint>
#include <string>

namespace balemo::core {

struct DocKey {
  std::string cia, loc, tdo;
  int64_t numero = 0;
};

}  // namespace balemo::core
