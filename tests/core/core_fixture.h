#pragma once
// A session data module signed in to the demo company (company 01, location
// 01, user DEMO) on a fresh database of the engine under test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "testkit/dbkit.h"

namespace balemo::coretest {

using core::TUniMainModule;
using testkit::Scalar;

// Runs statements on a connection (fixture rows).
inline void Exec(db::Connection& c, const std::string& sql) { c.ExecScript(sql); }

inline std::unique_ptr<TUniMainModule> SignedInModule(const testkit::TestDatabase& db) {
  auto m = std::make_unique<TUniMainModule>();
  db.Configure(m->dbConnection);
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

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() : m_(SignedInModule(db_)), scope_(*m_) {}
  db::Connection& conn() { return db_.conn(); }
  std::string Q(const std::string& sql) { return Scalar(conn(), sql); }
  TUniMainModule& m() { return *m_; }

  testkit::TestDatabase db_;
  std::unique_ptr<TUniMainModule> m_;
  core::MainModuleScope scope_;
};

}  // namespace balemo::coretest
