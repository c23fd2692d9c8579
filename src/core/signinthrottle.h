#pragma once
// Failed sign-ins slow guessing down. After a few failures for one user of
// one company database, or from one network address, further attempts are
// refused until a delay has passed, and the delay doubles with every further
// failure. Nothing waits: a refused attempt ends at once, so no server thread
// is held.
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
    int userFailures = 5;      // failures of one user before the first delay
    int addressFailures = 20;  // failures from one address (an office may share one)
    std::chrono::seconds firstDelay{1};
    std::chrono::seconds maxDelay{15 * 60};
    std::chrono::seconds forgetAfter{15 * 60};  // a quiet key starts again from nothing
    size_t maxKeys = 10000;                     // what guessing many names may cost in memory
  };

  explicit SignInThrottle(Clock clock = std::chrono::steady_clock::now);
  SignInThrottle(Clock clock, Limits limits);

  // The key of a user: his code in one company database, whatever the case.
  static std::string UserKey(const std::string& database, const std::string& user);

  // Zero when an attempt may be checked now; else how long until it may.
  // An empty address is not throttled by address.
  std::chrono::steady_clock::duration Wait(const std::string& userKey, const std::string& address);
  void Failed(const std::string& userKey, const std::string& address);
  // A good sign-in clears the user's failures (not the address's: one known
  // account must not reset the count of guesses at the others).
  void Succeeded(const std::string& userKey);

  // The server's own, shared by every session.
  static SignInThrottle& Shared();
  // Tests: a clock of their own and no failures from earlier tests.
  void Reset(Clock clock);
  size_t KeyCount();

 private:
  struct Entry {
    int failures = 0;
    std::chrono::steady_clock::time_point last, until;
  };
  Entry* Current(const std::string& key, std::chrono::steady_clock::time_point now);
  void Count(const std::string& key, int threshold, std::chrono::steady_clock::time_point now);
  void Trim(std::chrono::steady_clock::time_point now);

  std::mutex mu_;
  Clock clock_;
  Limits limits_;
  std::map<std::string, Entry> entries_;
};

}  // namespace balemo::core
