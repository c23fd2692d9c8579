/*
 * Keeps a count per thread, so conflicts on other threads never show.
 */
#include "platform/db/conflicts.h"

namespace balemo::db {

namespace {
thread_local uint64_t tConflicts = 0;
}  // namespace

uint64_t ConflictsOnThisThread() { return tConflicts; }

void CountConflict() { ++tConflicts; }

}  // namespace balemo::db
