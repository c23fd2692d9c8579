#pragma once
// Many sessions deciding the same document at once: each call runs in a
// session of its own on its own connection, all released at one moment.
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "core/core_fixture.h"

namespace balemo::salestest {

// How many of the outcomes say the decision was carried out.
template <class Outcome>
int AtOnce(const testkit::TestDatabase& db, int sessions,
           const std::function<Outcome(core::TUniMainModule& m, int i)>& decide) {
  std::vector<Outcome> out(sessions);
  std::latch start(sessions);
  std::vector<std::thread> threads;
  for (int i = 0; i < sessions; ++i)
    threads.emplace_back([&, i] {
      auto session = coretest::SignedInModule(db);
      core::MainModuleScope scope(*session);
      start.arrive_and_wait();
      out[i] = decide(*session, i);
    });
  for (auto& t : threads) t.join();
  int done = 0;
  for (const auto& o : out) done += o.done;
  return done;
}

}  // namespace balemo::salestest
