#pragma once
// Browser sessions: random 128-bit ids carried in a cookie, a UI session and
// a cache folder each, ended after a time without requests or on sign-out.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/session.h"

namespace balemo::web {

struct SessionOptions {
  int64_t timeoutMs = 7200000;  // two hours without a request
  // A session that has not signed in yet is left after this long without a
  // request (never longer than timeoutMs); its page asks again every third of
  // it while the sign-in is on screen, so a closed tab frees its place soon.
  int64_t anonymousTimeoutMs = 45000;
  // Sessions live at once. At the cap a newcomer is refused (the busy page):
  // nobody who holds a place is ever pushed out for him.
  size_t maxSessions = 1000;
  // Sessions not signed in yet that one client address may hold at once, so
  // that one address cannot take every place by asking for sessions.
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
  bool listed_ = false;  // still in the registry
  std::string address_;  // of the request that made it
};

// Why Create made no session.
enum class Refusal { None, Full, AddressFull };

class SessionRegistry {
 public:
  explicit SessionRegistry(SessionOptions options, Clock clock = SteadyMillis);
  ~SessionRegistry();

  // A new session for a request from `address`. At a cap (every place, or the
  // address's share of sessions not signed in), those that timed out end
  // first; nullptr, and why in `refused`, when there is still no room.
  std::shared_ptr<WebSession> Create(const std::string& address, Refusal* refused = nullptr);
  // The live session with this id, marked as seen now; nullptr when unknown,
  // ended or timed out.
  std::shared_ptr<WebSession> Find(const std::string& id);
  // Ends a session: frees its forms, its data module and its cache folder.
  // With `locked` the caller already holds the session's mutex.
  void End(const std::shared_ptr<WebSession>& s, bool locked = false);
  // Ends every session idle longer than its time-out; returns how many.
  size_t Sweep();
  // The shorter of the two time-outs: how often a sweep is worth running.
  int64_t ShortestTimeoutMs() const;
  size_t Count() const;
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
  Refusal Room(const std::string& address) const;
  void Unlist(WebSession& s);
  void Finish(WebSession& s);

  SessionOptions options_;
  Clock clock_;
  mutable std::mutex mu_;
  std::map<std::string, std::shared_ptr<WebSession>> byId_;
  std::map<std::string, size_t> anonymous_;  // sessions not signed in, by address
};

// 32 lower-case hex digits of fresh randomness (128 bits).
std::string RandomId();

// True for a plain file name of the cache: no folders, no "..", no hidden names.
bool SafeCacheName(const std::string& name);

}  // namespace balemo::web
