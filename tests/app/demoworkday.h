#pragma once
// Checks that a demo company holds what a first working day from the menu
// needs; shared by the embedded first run and the company built on a server.
#include "platform/db/connection.h"

namespace balemo::testkit {

// Adds a test failure for each thing missing, naming it.
void ExpectDemoWorkdayReady(db::Connection& cia);

}  // namespace balemo::testkit
