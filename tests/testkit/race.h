#pragma once
// Sessions racing for one thing (a document to post, a counter, a cash box):
// each call runs on a thread of its own and all of them leave their set-up
// at one moment, so that the part that must be guarded overlaps.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testkit/signedin.h"

namespace balemo::testkit {

// Runs run(i, start) for i from 0 to calls - 1, each on its own thread, and
// answers what each returned, in the order of i. A call first sets up what
// is its own (a session, a form, what the user typed) and then calls start():
// no call goes past it until every call has reached it. A call that throws
// fails the test with its text, after letting the others start.
template <class Result>
std::vector<Result> AtOnce(int calls,
                           const std::function<Result(int i, const std::function<void()>& start)>& run) {
  // One slot per call, apart in memory: a std::vector<bool> packs its
  // elements, and threads writing neighbours would race.
  struct Slot {
    Result result{};
    std::string error;
  };
  std::vector<Slot> slots(calls);
  std::latch line(calls);
  std::vector<std::thread> threads;
  for (int i = 0; i < calls; ++i)
    threads.emplace_back([&, i] {
      bool started = false;
      const std::function<void()> start = [&] {
        started = true;
        line.arrive_and_wait();
      };
      try {
        slots[i].result = run(i, start);
      } catch (const std::exception& e) {
        slots[i].error = e.what();
      }
      if (!started) line.count_down();
    });
  for (auto& t : threads) t.join();
  std::vector<Result> out;
  for (int i = 0; i < calls; ++i) {
    if (!slots[i].error.empty()) ADD_FAILURE() << "call " << i << " failed: " << slots[i].error;
    out.push_back(std::move(slots[i].result));
  }
  return out;
}

// The same for calls with nothing to set up but their session: each runs in
// a session signed in to db, current on its thread.
template <class Result>
std::vector<Result> SessionsAtOnce(const TestDatabase& db, int sessions,
                                   const std::function<Result(core::TUniMainModule& session, int i)>& run) {
  return AtOnce<Result>(sessions, [&](int i, const std::function<void()>& start) {
    auto session = SignedInModule(db);
    core::MainModuleScope scope(*session);
    start();
    return run(*session, i);
  });
}

// How many of the outcomes say the thing was done.
template <class Outcome>
int DoneCount(const std::vector<Outcome>& outcomes) {
  int done = 0;
  for (const Outcome& o : outcomes) done += o.done ? 1 : 0;
  return done;
}

}  // namespace balemo::testkit
