#pragma once
// Browser sessions: random 128-bit ids carried in a cookie, a UI session and
// a cache folder each, ended after a time without requests or on sign-out.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/ui/session.h"

namespace balemo::web {

struct SessionOptions {
  int64_t timeoutMs = 7200000;  // two hours without a request
  // A session that has not signed in yet is left after this long without a
  // request (never longer than timeoutMs); its page asks again every third of
  // it while the sign-in is on screen, so a closed tab frees its place soon.
  int64_t anonymousTimeoutMs = 45000;
  // Asking again keeps a page that has not signed in no longer than this
  // after its last event: a sign-in form nobody touches is let go.
  int64_t anonymousPollLimitMs = 180000;
  // Places: sessions signed in or signing in (their first event took the
  // place) at once. With every place taken a newcomer is refused (the busy
  // page): nobody who holds a place is ever pushed out for him.
  size_t maxSessions = 1000;
  // Sign-in pages (sessions that have sent no event yet) are a pool of their
  // own, twice the places when 0. They hold no place: when the pool is full
  // the oldest of them gives way to a newcomer.
  size_t maxAnonymous = 0;
  // Sessions not signed in yet that one client address may hold at once; past
  // it the address's oldest sign-in page gives way, and only when all of them
  // are signing in is the newcomer refused.
  size_t anonymousPerAddress = 16;
  std::string cacheRoot;  // one folder per session below it
};

// Milliseconds on a clock that only moves forward; tests pass their own.
using Clock = std::function<int64_t()>;
int64_t SteadyMillis();

class SessionRegistry;

class WebSession : public ui::SessionHost {
 public:
  // Held while the session's events run: one at a time, in order.
  std::mutex mu;
  std::unique_ptr<ui::UiSession> ui;  // null once the session ended
  bool started = false;

  const std::string& Id() const { return id_; }
  const std::string& CacheId() const { return cacheId_; }
  bool Ended() const { return ended_; }
  // Set when a handler asked for a new id: the registry has already re-keyed
  // the session; the answer must carry the new cookie.
  bool TakeRenewal();

  std::string CachePath() const override;
  std::string CacheUrl() const override;
  void RenewId() override;
  void MarkSignedIn() override;
  // Whether the session holds a place: signed in, or its sign-in under way.
  bool Placed() const { return signedIn_ || claimed_; }
  void Terminate() override { terminate_ = true; }
  bool TerminateRequested() const { return terminate_; }
  // The address of the request whose events run now; set and read under mu.
  std::string clientAddress;
  std::string ClientAddress() const override { return clientAddress; }
  bool SignedIn() const { return signedIn_; }

 private:
  friend class SessionRegistry;
  SessionRegistry* registry_ = nullptr;
  std::string id_, cacheId_, cacheDir_;
  mutable std::once_flag cacheMade_;  // the folder is made when first asked for
  std::atomic<int64_t> lastSeen_{0};
  bool ended_ = false, renewed_ = false, terminate_ = false;
  // Written under the registry's mutex.
  std::atomic<bool> signedIn_{false};
  std::atomic<bool> claimed_{false};   // took a place before signing in
  bool listed_ = false;                // still in the registry
  std::string address_;                // of the request that made it
  uint64_t seq_ = 0;                   // order of making: lower is older
  bool settled_ = false;               // its first answer has been given
  std::atomic<int64_t> lastEvent_{0};  // the start or the last event
};

// Why Create made no session.
enum class Refusal { None, Full, AddressFull };

class SessionRegistry {
 public:
  explicit SessionRegistry(SessionOptions options, Clock clock = SteadyMillis);
  ~SessionRegistry();

  // A new session, a sign-in page, for a request from `address`. Refused
  // (nullptr, and why in `refused`) only when every place is taken, or when
  // every session of the address not signed in is signing in; otherwise the
  // oldest sign-in page of the address, or of the pool, gives way when full.
  // Without `settled` the page gives way only once Settle says that its
  // sign-in form went out.
  std::shared_ptr<WebSession> Create(const std::string& address, Refusal* refused = nullptr, bool settled = true);
  void Settle(WebSession& s);
  // The live session with this id, marked as seen now; nullptr when unknown,
  // ended or timed out. `active` is false for a page only saying it is still
  // open: that keeps a session not signed in no longer than the poll limit.
  std::shared_ptr<WebSession> Find(const std::string& id, bool active = true);
  // A place for a session about to run its first event; false when every
  // place is taken. Signed-in sessions and those that hold one already pass.
  bool Claim(WebSession& s);
  // The answer that took the place never reached the page: the place goes
  // back, the session stays a sign-in page.
  void Unclaim(WebSession& s);
  // Ends a session: frees its forms, its data module and its cache folder.
  // With `locked` the caller already holds the session's mutex.
  void End(const std::shared_ptr<WebSession>& s, bool locked = false);
  // Ends every session idle longer than its time-out; returns how many.
  size_t Sweep();
  // The shorter of the two time-outs: how often a sweep is worth running.
  int64_t ShortestTimeoutMs() const;
  size_t Count() const;
  // Sessions holding a place (signed in or signing in).
  size_t Placed() const;
  const SessionOptions& Options() const { return options_; }

  // Runs when a session is made, before its first form is shown: attaches
  // the session data module and shows the first form.
  std::function<void(ui::UiSession&)> onStart;

 private:
  friend class WebSession;
  std::string NewId() const;
  void Rekey(WebSession& s);
  void MarkSignedIn(WebSession& s);
  // Need mu_.
  bool Expired(const WebSession& s, int64_t now) const;
  void Unlist(WebSession& s);
  void Finish(WebSession& s);
  void Evictable(WebSession& s, bool yes);
  std::shared_ptr<WebSession> Oldest(const std::set<uint64_t>& seqs) const;

  SessionOptions options_;
  Clock clock_;
  mutable std::mutex mu_;
  std::map<std::string, std::shared_ptr<WebSession>> byId_;
  // Sessions not signed in, by address: how many, how many of them took a
  // place, and the sign-in pages among them that may give way, by age.
  struct Share {
    size_t count = 0, claimed = 0;
    std::set<uint64_t> pages;
  };
  std::map<std::string, Share> anonymous_;
  std::map<uint64_t, WebSession*> pages_;  // every sign-in page, by age
  size_t anonymousCount_ = 0, placed_ = 0;
  uint64_t nextSeq_ = 0;
};

// 32 lower-case hex digits of fresh randomness (128 bits).
std::string RandomId();

// True for a plain file name of the cache: no folders, no "..", no hidden names.
bool SafeCacheName(const std::string& name);

}  // namespace balemo::web
