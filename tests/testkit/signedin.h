#pragma once
// A session data module signed in to the demo company (company 01, location
// 01, division 01, user DEMO, inventory type 01, currency DOP, average cost)
// on a database of the engine under test; tests and benchmarks start here and
// set what else they need.
#include <memory>

#include "core/uunimainmodule.h"
#include "testkit/dbkit.h"

namespace balemo::testkit {

// The database by its name: see ConfigureDatabase.
inline std::unique_ptr<core::TUniMainModule> SignedInModule(const std::string& databaseName) {
  auto m = std::make_unique<core::TUniMainModule>();
  ConfigureDatabase(m->dbConnection, databaseName);
  m->dbConnection.Connect();
  m->gs_cia_codigo = "01";
  m->gs_loc_codigo = "01";
  m->gs_div_codigo = "01";
  m->gs_usuario = "DEMO";
  m->gs_tpi_codigo = "01";
  m->gs_mon_codigo = "DOP";
  m->gsFieldCosto = "ara_costo_promedio";
  return m;
}

inline std::unique_ptr<core::TUniMainModule> SignedInModule(const TestDatabase& db) {
  return SignedInModule(db.name());
}

// The same, with what the company choice also leaves for the menu's forms:
// the names they show, the masks, the default warehouse and the user's
// companies.
inline std::unique_ptr<core::TUniMainModule> MenuSessionModule(const TestDatabase& db) {
  auto m = SignedInModule(db);
  m->gs_nombre_usuario = "Usuario de demostración";
  m->gs_division = "División Principal";
  m->gs_localidad = "Oficina Principal";
  m->gsFormat = "#,0.00";
  m->gsFormatCosto = "#,0.0000";
  m->gsAlmDefault = "01";
  m->gsciasusr = "('01')";
  return m;
}

// The same, as the receivables lists and reports read it: the amount mask
// and the user's companies, divisions and locations.
inline std::unique_ptr<core::TUniMainModule> ListingSessionModule(const TestDatabase& db) {
  auto m = SignedInModule(db);
  m->gsFormat = "#,0.00";
  m->gsciasusr = "('01')";
  m->gsdivsusr = "('01')";
  m->gslocsusr = "('01')";
  return m;
}

}  // namespace balemo::testkit
