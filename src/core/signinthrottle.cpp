#include "core/signinthrottle.h"

#include <algorithm>

#include "core/services_internal.h"

namespace balemo::core {

using Time = std::chrono::steady_clock::time_point;

SignInThrottle::SignInThrottle(Clock clock) : SignInThrottle(std::move(clock), Limits{}) {}

SignInThrottle::SignInThrottle(Clock clock, Limits limits) : clock_(std::move(clock)), limits_(limits) {}

std::string SignInThrottle::UserKey(const std::string& database, const std::string& user) {
  return "u:" + database + "\n" + detail::Upper(user);
}

SignInThrottle& SignInThrottle::Shared() {
  static SignInThrottle throttle;
  return throttle;
}

void SignInThrottle::Reset(Clock clock) {
  std::lock_guard<std::mutex> lock(mu_);
  clock_ = std::move(clock);
  entries_.clear();
}

size_t SignInThrottle::KeyCount() {
  std::lock_guard<std::mutex> lock(mu_);
  return entries_.size();
}

// The key's entry, or nullptr when it has none or has been quiet long enough
// to be forgotten.
SignInThrottle::Entry* SignInThrottle::Current(const std::string& key, Time now) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  if (now - it->second.last >= limits_.forgetAfter) {
    entries_.erase(it);
    return nullptr;
  }
  return &it->second;
}

std::chrono::steady_clock::duration SignInThrottle::Wait(const std::string& userKey,
                                                         const std::string& address) {
  std::lock_guard<std::mutex> lock(mu_);
  const Time now = clock_();
  Time until = now;
  if (Entry* e = Current(userKey, now)) until = std::max(until, e->until);
  if (!address.empty())
    if (Entry* e = Current("a:" + address, now)) until = std::max(until, e->until);
  return until - now;
}

void SignInThrottle::Count(const std::string& key, int threshold, Time now) {
  Entry* e = Current(key, now);
  if (!e) e = &entries_[key];
  ++e->failures;
  e->last = now;
  if (e->failures < threshold) return;
  // 1, 2, 4 ... times the first delay, from the failure that reaches the threshold.
  const int doublings = std::min(e->failures - threshold, 30);
  const auto delay = std::min<std::chrono::steady_clock::duration>(
      limits_.firstDelay * (int64_t{1} << doublings), limits_.maxDelay);
  e->until = now + delay;
}

void SignInThrottle::Failed(const std::string& userKey, const std::string& address) {
  std::lock_guard<std::mutex> lock(mu_);
  const Time now = clock_();
  Count(userKey, limits_.userFailures, now);
  if (!address.empty()) Count("a:" + address, limits_.addressFailures, now);
  if (entries_.size() > limits_.maxKeys) Trim(now);
}

void SignInThrottle::Succeeded(const std::string& userKey) {
  std::lock_guard<std::mutex> lock(mu_);
  entries_.erase(userKey);
}

// Drops the forgotten keys; when guessing filled the table with live ones,
// the oldest go first.
void SignInThrottle::Trim(Time now) {
  std::erase_if(entries_, [&](const auto& kv) { return now - kv.second.last >= limits_.forgetAfter; });
  while (entries_.size() > limits_.maxKeys) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
      return a.second.last < b.second.last;
    });
    entries_.erase(oldest);
  }
}

}  // namespace balemo::core
