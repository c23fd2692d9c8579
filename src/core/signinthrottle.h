#pragma once
// Failed sign-ins slow guessing down. After a few failures for one user of
// one company database from one network address, or from one address
// whatever the names, further attempts from that address are refused until
// a delay has passed, and the delay doubles with every further failure: the
// guesser slows only himself, and the user goes on signing in from
// elsewhere. Only guessing at one user from many addresses at once reaches
// the user's own ceiling, which holds him back from every address until the
// count drains. Nothing waits: a refused attempt ends at once, so no server
// thread is held.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace balemo::core {

class SignInThrottle {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  struct Limits {
    int pairFailures = 5;      // failures of one user from one address before the first delay
    int addressFailures = 20;  // failures from one address (an office may share one)
    std::chrono::seconds firstDelay{1};
    std::chrono::seconds maxDelay{15 * 60};
    std::chrono::seconds forgetAfter{15 * 60};  // quiet after the last delay: the count starts again
    // One user's failures from every address: each minute takes one off, so
    // a single address, held back by its own doubling delays, stays far below.
    int userCeiling = 50;
    std::chrono::seconds userRelief{60};
    size_t maxKeys = 10000;  // what guessing many names may cost in memory
  };

  explicit SignInThrottle(Clock clock = std::chrono::steady_clock::now);
  SignInThrottle(Clock clock, Limits limits);

  // The key of a user: his code in one company database, whatever the case.
  static std::string UserKey(const std::string& database, const std::string& user);

  // Zero when an attempt may be checked now; else how long until it may.
  // An empty address counts as one address of its own, without the
  // address-wide count.
  std::chrono::steady_clock::duration Wait(const std::string& userKey, const std::string& address);
  void Failed(const std::string& userKey, const std::string& address);
  // A good sign-in clears the user's failures from that address (not the
  // address's, nor the user's ceiling: one known account must not reset the
  // count of guesses at the others, nor one place the guesses from others).
  void Succeeded(const std::string& userKey, const std::string& address);

  // The server's own, shared by every session.
  static SignInThrottle& Shared();
  // Tests: a clock of their own and no failures from earlier tests.
  void Reset(Clock clock);
  size_t KeyCount();

 private:
  using Time = std::chrono::steady_clock::time_point;
  struct Entry {
    bool ceiling = false;  // a user's count over every address, drained by time
    int failures = 0;
    Time last, until, drained;
  };
  Entry* Current(const std::string& key, Time now);
  bool Forgotten(Entry& e, Time now) const;
  void Count(const std::string& key, int threshold, Time now);
  void Rise(const std::string& userKey, Time now);
  void Trim(Time now);

  std::mutex mu_;
  Clock clock_;
  Limits limits_;
  std::map<std::string, Entry> entries_;
};

}  // namespace balemo::core
