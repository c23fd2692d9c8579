#pragma once
// The HTTP listener with the guards against slow and greedy clients: a
// request must arrive whole within a bounded time, and one address holds a
// bounded number of connections. Internal to platform/web (it brings in
// httplib.h); server.cpp is its only user.
#include <httplib.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace balemo::web {

struct ConnectionLimits {
  int headerTimeoutMs = 10000;  // request line and headers, from their first byte
  int bodyTimeoutMs = 120000;   // the body, from the end of the headers
  size_t perAddress = 64;       // connections open at once from one address
};

class GuardedHttpServer : public httplib::Server {
 public:
  explicit GuardedHttpServer(ConnectionLimits limits);
  ~GuardedHttpServer() override;
  GuardedHttpServer(const GuardedHttpServer&) = delete;
  GuardedHttpServer& operator=(const GuardedHttpServer&) = delete;

  // After binding: lets the kernel queue as many connections not accepted yet
  // as it allows (the library asks for 5, and a burst of browsers beyond that
  // waits a second for each retried handshake).
  void WidenBacklog();

  // Wakes every connection waiting on its client, for good: they close, so
  // that stop() need not wait for slow clients. Call it right before stop().
  void WakeAll();

 private:
  bool process_and_close_socket(socket_t sock) override;
  bool Admit(const std::string& address);
  void Leave(const std::string& address);

  ConnectionLimits limits_;
  std::mutex mu_;
  std::map<std::string, size_t> open_;  // connections per peer address
  int wake_[2] = {-1, -1};              // a pipe: readable once WakeAll ran
};

}  // namespace balemo::web
