#pragma once
// Checks that a demo company holds what a month from the menu needs, so that
// each monitor, report and statement form has something to show; shared by
// the embedded first run and the company built on a server.
#include "platform/db/connection.h"

namespace balemo::testkit {

// Adds a test failure for each thing missing, naming it.
void ExpectDemoMonthReady(db::Connection& cia);

}  // namespace balemo::testkit
