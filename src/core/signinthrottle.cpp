#include "core/signinthrottle.h"

#include <algorithm>
#include <iterator>

#include "core/services_internal.h"

namespace balemo::core {

namespace {
std::string PairKey(const std::string& userKey, const std::string& address) {
  return "p:" + address + "\n" + userKey;
}
std::string AddressKey(const std::string& address) { return "a:" + address; }
}  // namespace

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

// A ceiling first gives back what the time since it was last drained takes
// off. A counter is forgotten after a quiet while counted from the end of its
// last delay, so that sitting out the longest delay does not start it afresh.
bool SignInThrottle::Forgotten(Entry& e, Time now) const {
  if (e.ceiling) {
    const auto steps = (now - e.drained) / limits_.userRelief;
    if (steps > 0) {
      e.failures = static_cast<int>(std::max<int64_t>(0, e.failures - steps));
      e.drained += steps * limits_.userRelief;
    }
    return e.failures == 0;
  }
  return now - std::max(e.last, e.until) >= limits_.forgetAfter;
}

// The key's entry, or nullptr when it has none or it has been forgotten.
SignInThrottle::Entry* SignInThrottle::Current(const std::string& key, Time now) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  if (Forgotten(it->second, now)) {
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
  if (Entry* e = Current(PairKey(userKey, address), now)) until = std::max(until, e->until);
  if (!address.empty())
    if (Entry* e = Current(AddressKey(address), now)) until = std::max(until, e->until);
  if (Entry* e = Current(userKey, now); e && e->failures >= limits_.userCeiling)
    until = std::max(until, e->drained + limits_.userRelief);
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

void SignInThrottle::Rise(const std::string& userKey, Time now) {
  Entry* e = Current(userKey, now);
  if (!e) {
    e = &entries_[userKey];
    e->ceiling = true;
    e->drained = now;
  }
  ++e->failures;
  e->last = now;
}

void SignInThrottle::Failed(const std::string& userKey, const std::string& address) {
  std::lock_guard<std::mutex> lock(mu_);
  const Time now = clock_();
  Count(PairKey(userKey, address), limits_.pairFailures, now);
  if (!address.empty()) Count(AddressKey(address), limits_.addressFailures, now);
  Rise(userKey, now);
  if (entries_.size() > limits_.maxKeys) Trim(now);
}

void SignInThrottle::Succeeded(const std::string& userKey, const std::string& address) {
  std::lock_guard<std::mutex> lock(mu_);
  entries_.erase(PairKey(userKey, address));
}

// Drops the forgotten keys; when guessing filled the table with live ones,
// the oldest go first.
void SignInThrottle::Trim(Time now) {
  for (auto it = entries_.begin(); it != entries_.end();)
    it = Forgotten(it->second, now) ? entries_.erase(it) : std::next(it);
  while (entries_.size() > limits_.maxKeys) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
      return a.second.last < b.second.last;
    });
    entries_.erase(oldest);
  }
}

}  // namespace balemo::core
