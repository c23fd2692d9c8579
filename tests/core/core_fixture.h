#pragma once
// A session data module signed in to the demo company (company 01, location
// 01, user DEMO) on a fresh database of the engine under test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"

namespace balemo::coretest {

using core::TUniMainModule;
using testkit::Scalar;

// Runs statements on a connection (fixture rows).
inline void Exec(db::Connection& c, const std::string& sql) { c.ExecScript(sql); }

using testkit::SignedInModule;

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
