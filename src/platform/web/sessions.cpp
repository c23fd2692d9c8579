#include "platform/web/sessions.h"

#include <sys/random.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace balemo::web {

namespace fs = std::filesystem;

int64_t SteadyMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string RandomId() {
  unsigned char buf[16];
  size_t got = 0;
  while (got < sizeof buf) {
    ssize_t n = getrandom(buf + got, sizeof buf - got, 0);
    if (n <= 0) throw std::runtime_error("no random bytes for a session id");
    got += static_cast<size_t>(n);
  }
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (unsigned char c : buf) s += hex[c >> 4], s += hex[c & 15];
  return s;
}

bool SafeCacheName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  if (name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

// ---------------------------------------------------------------- WebSession

// Most sessions never put a file in their folder (a page load that never
// signs in, a user who prints nothing): it is made at the first file.
std::string WebSession::CachePath() const {
  std::call_once(cacheMade_, [this] { fs::create_directories(cacheDir_); });
  return cacheDir_ + "/";
}
std::string WebSession::CacheUrl() const { return "/cache/" + cacheId_ + "/"; }

void WebSession::RenewId() {
  if (registry_) registry_->Rekey(*this);
  renewed_ = true;
}

void WebSession::MarkSignedIn() {
  if (registry_) registry_->MarkSignedIn(*this);
}

bool WebSession::TakeRenewal() {
  bool r = renewed_;
  renewed_ = false;
  return r;
}

// ---------------------------------------------------------------- SessionRegistry

SessionRegistry::SessionRegistry(SessionOptions options, Clock clock)
    : options_(std::move(options)), clock_(std::move(clock)) {
  if (options_.cacheRoot.empty()) options_.cacheRoot = (fs::temp_directory_path() / "balemo-cache").string();
  fs::create_directories(options_.cacheRoot);
}

SessionRegistry::~SessionRegistry() {
  std::map<std::string, std::shared_ptr<WebSession>> all;
  {
    std::lock_guard<std::mutex> lock(mu_);
    all.swap(byId_);
    anonymous_.clear();
    pages_.clear();
  }
  for (auto& [id, s] : all) {
    std::lock_guard<std::mutex> lock(s->mu);
    Finish(*s);
  }
}

std::string SessionRegistry::NewId() const {
  for (;;) {
    std::string id = RandomId();
    if (!byId_.count(id)) return id;
  }
}

bool SessionRegistry::Expired(const WebSession& s, int64_t now) const {
  if (s.signedIn_) return now - s.lastSeen_ > options_.timeoutMs;
  return now - s.lastSeen_ > std::min(options_.anonymousTimeoutMs, options_.timeoutMs) ||
         now - s.lastEvent_ > options_.anonymousPollLimitMs;
}

int64_t SessionRegistry::ShortestTimeoutMs() const {
  return std::min(options_.anonymousTimeoutMs, options_.timeoutMs);
}

// A sign-in page joins, or leaves, those that give way to a newcomer.
void SessionRegistry::Evictable(WebSession& s, bool yes) {
  auto it = anonymous_.find(s.address_);
  if (yes && s.settled_) {
    pages_[s.seq_] = &s;
    if (it != anonymous_.end()) it->second.pages.insert(s.seq_);
  } else {
    pages_.erase(s.seq_);
    if (it != anonymous_.end()) it->second.pages.erase(s.seq_);
  }
}

std::shared_ptr<WebSession> SessionRegistry::Oldest(const std::set<uint64_t>& seqs) const {
  return byId_.at(pages_.at(*seqs.begin())->id_);
}

// Out of the registry, its place freed, and out of its address's count while
// not signed in.
void SessionRegistry::Unlist(WebSession& s) {
  if (!s.listed_) return;
  s.listed_ = false;
  byId_.erase(s.id_);
  if (s.signedIn_ || s.claimed_) --placed_;
  if (s.signedIn_) return;
  --anonymousCount_;
  Evictable(s, false);
  auto it = anonymous_.find(s.address_);
  if (it == anonymous_.end()) return;
  if (s.claimed_) --it->second.claimed;
  if (--it->second.count == 0) anonymous_.erase(it);
}

std::shared_ptr<WebSession> SessionRegistry::Create(const std::string& address, Refusal* refused, bool settled) {
  auto s = std::make_shared<WebSession>();
  std::vector<std::shared_ptr<WebSession>> gone;  // sign-in pages that gave way
  for (int pass = 0;; ++pass) {
    std::unique_lock<std::mutex> lock(mu_);
    // Nobody who holds a place makes room for a newcomer: a place once given
    // is kept until its owner signs out or stays away past the time-out. A
    // sign-in page holds none, and the oldest one gives way.
    Refusal why = placed_ >= options_.maxSessions ? Refusal::Full : Refusal::None;
    auto it = anonymous_.find(address);
    // Pages whose forms are still on their way are let be: the newcomer
    // joins them for the moment, and the next one brings the address back
    // within its share.
    if (why == Refusal::None && it != anonymous_.end() && it->second.claimed >= options_.anonymousPerAddress)
      why = Refusal::AddressFull;
    while (why == Refusal::None && it != anonymous_.end() && it->second.count >= options_.anonymousPerAddress &&
           !it->second.pages.empty()) {
      const bool last = it->second.count == 1;
      gone.push_back(Oldest(it->second.pages));
      Unlist(*gone.back());
      if (last) it = anonymous_.end();  // the address's entry went with it
    }
    const size_t pool = options_.maxAnonymous ? options_.maxAnonymous : 2 * options_.maxSessions;
    while (why == Refusal::None && anonymousCount_ >= pool && !pages_.empty()) {
      gone.push_back(byId_.at(pages_.begin()->second->id_));
      Unlist(*gone.back());
    }
    if (why != Refusal::None && pass == 0) {
      lock.unlock();
      Sweep();  // those that timed out make room first
      continue;
    }
    if (refused) *refused = why;
    if (why != Refusal::None) return nullptr;
    s->registry_ = this;
    s->id_ = NewId();
    s->cacheId_ = RandomId();
    s->cacheDir_ = (fs::path(options_.cacheRoot) / s->cacheId_).string();
    s->address_ = address;
    s->seq_ = nextSeq_++;
    s->settled_ = settled;
    s->lastSeen_ = s->lastEvent_ = clock_();
    s->listed_ = true;
    byId_[s->id_] = s;
    ++anonymous_[address].count;
    ++anonymousCount_;
    Evictable(*s, true);
    break;
  }
  for (auto& page : gone) {
    std::lock_guard<std::mutex> lock(page->mu);
    Finish(*page);
  }
  s->ui = std::make_unique<ui::UiSession>(s.get());
  return s;
}

void SessionRegistry::Settle(WebSession& s) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!s.listed_ || s.settled_) return;
  s.settled_ = true;
  if (!s.signedIn_ && !s.claimed_) Evictable(s, true);
}

bool SessionRegistry::Claim(WebSession& s) {
  for (int pass = 0;; ++pass) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (!s.listed_) return false;
      if (s.signedIn_ || s.claimed_) return true;
      if (placed_ < options_.maxSessions) {
        s.claimed_ = true;
        ++placed_;
        Evictable(s, false);
        ++anonymous_[s.address_].claimed;
        return true;
      }
    }
    if (pass > 0) return false;
    Sweep();  // those that timed out give their places back first
  }
}

void SessionRegistry::Unclaim(WebSession& s) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!s.listed_ || s.signedIn_ || !s.claimed_) return;
  s.claimed_ = false;
  --placed_;
  --anonymous_[s.address_].claimed;
  Evictable(s, true);
}

std::shared_ptr<WebSession> SessionRegistry::Find(const std::string& id, bool active) {
  std::shared_ptr<WebSession> s;
  const int64_t now = clock_();
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = byId_.find(id);
    if (it == byId_.end()) return nullptr;
    s = it->second;
    if (!Expired(*s, now)) {
      s->lastSeen_ = now;
      if (active) s->lastEvent_ = now;
      return s;
    }
  }
  End(s);  // timed out: nobody may use it again
  return nullptr;
}

void SessionRegistry::Rekey(WebSession& s) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = byId_.find(s.id_);
  if (it == byId_.end()) return;
  auto keep = it->second;
  byId_.erase(it);
  s.id_ = NewId();
  byId_[s.id_] = keep;
}

void SessionRegistry::MarkSignedIn(WebSession& s) {
  std::lock_guard<std::mutex> lock(mu_);
  if (s.signedIn_) return;
  if (s.listed_) {
    if (!s.claimed_) ++placed_;
    --anonymousCount_;
    Evictable(s, false);
    auto it = anonymous_.find(s.address_);
    if (it != anonymous_.end()) {
      if (s.claimed_) --it->second.claimed;
      if (--it->second.count == 0) anonymous_.erase(it);
    }
  }
  s.signedIn_ = true;
}

void SessionRegistry::End(const std::shared_ptr<WebSession>& s, bool locked) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    Unlist(*s);
  }
  if (locked) {
    Finish(*s);
  } else {
    std::lock_guard<std::mutex> lock(s->mu);
    Finish(*s);
  }
}

void SessionRegistry::Finish(WebSession& s) {
  if (s.ended_) return;
  s.ended_ = true;
  s.ui.reset();  // waiting handlers unwind, forms and the data module are freed
  // A request that found the session before it ended (a cache file asked
  // for) makes no folder after it: none would ever remove it.
  std::call_once(s.cacheMade_, [] {});
  std::error_code ec;
  fs::remove_all(s.cacheDir_, ec);
}

size_t SessionRegistry::Sweep() {
  std::vector<std::shared_ptr<WebSession>> expired;
  const int64_t now = clock_();
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& [id, s] : byId_)
      if (Expired(*s, now)) expired.push_back(s);
    for (auto& s : expired) Unlist(*s);
  }
  for (auto& s : expired) {
    std::lock_guard<std::mutex> lock(s->mu);
    Finish(*s);
  }
  return expired.size();
}

size_t SessionRegistry::Count() const {
  std::lock_guard<std::mutex> lock(mu_);
  return byId_.size();
}

size_t SessionRegistry::Placed() const {
  std::lock_guard<std::mutex> lock(mu_);
  return placed_;
}

}  // namespace balemo::web
