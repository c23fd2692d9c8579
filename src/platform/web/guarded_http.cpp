#include "platform/web/guarded_http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace balemo::web {

namespace {

using SteadyClock = std::chrono::steady_clock;

int ToMs(time_t sec, time_t usec) { return static_cast<int>(sec * 1000 + usec / 1000); }

// The numeric address of either end of a socket ("127.0.0.1", "::1"); empty
// when the socket has none.
std::string AddressOf(int sock, bool peer, int* port = nullptr) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  auto* sa = reinterpret_cast<sockaddr*>(&ss);
  if ((peer ? ::getpeername(sock, sa, &len) : ::getsockname(sock, sa, &len)) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (ss.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&ss);
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    if (port) *port = ntohs(in->sin_port);
  } else if (ss.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&ss);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    if (port) *port = ntohs(in6->sin6_port);
  }
  return text;
}

// A connection's stream with a deadline on reading: each read waits no longer
// than the read time-out and never past the deadline of the request being
// read, so a client sending a byte now and then cannot keep it open.
class GuardedStream final : public httplib::Stream {
 public:
  GuardedStream(int sock, int wakeFd, int readTimeoutMs, int writeTimeoutMs)
      : sock_(sock), wake_(wakeFd), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

  // Waits for the first byte of the next request; false when the client
  // stays silent, leaves or the server stops.
  bool AwaitRequest(int timeoutMs) { return off_ < len_ || Wait(POLLIN, timeoutMs); }
  void SetDeadline(int fromNowMs) { deadline_ = SteadyClock::now() + std::chrono::milliseconds(fromNowMs); }

  bool is_readable() const override { return off_ < len_ || Wait(POLLIN, ReadWaitMs()); }
  bool is_writable() const override { return Wait(POLLOUT, writeTimeoutMs_, false); }

  ssize_t read(char* ptr, size_t size) override {
    if (off_ == len_) {
      if (!is_readable()) return -1;
      // Large reads (a body) go straight to the caller; small ones (a line
      // read byte by byte) are served from the buffer.
      if (size >= sizeof buf_) return Recv(ptr, size);
      const ssize_t n = Recv(buf_, sizeof buf_);
      if (n <= 0) return n;
      off_ = 0;
      len_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, len_ - off_);
    std::memcpy(ptr, buf_ + off_, n);
    off_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n;
    do n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = AddressOf(sock_, true, &port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = AddressOf(sock_, false, &port);
  }
  socket_t socket() const override { return sock_; }

 private:
  int ReadWaitMs() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - SteadyClock::now()).count();
    return static_cast<int>(std::clamp<int64_t>(left, 0, readTimeoutMs_));
  }

  // True when the socket is ready (or failed: the next call tells how); false
  // on time-out and, with `wakeable`, once the server stops.
  bool Wait(short events, int timeoutMs, bool wakeable = true) const {
    if (timeoutMs <= 0) return false;
    pollfd fds[2] = {{sock_, events, 0}, {wake_, POLLIN, 0}};
    int n;
    do n = ::poll(fds, wakeable && wake_ >= 0 ? 2 : 1, timeoutMs);
    while (n < 0 && errno == EINTR);
    if (n <= 0 || (wakeable && fds[1].revents)) return false;
    return fds[0].revents != 0;
  }

  ssize_t Recv(char* ptr, size_t size) {
    ssize_t n;
    do n = ::recv(sock_, ptr, size, 0);
    while (n < 0 && errno == EINTR);
    return n;
  }

  int sock_, wake_, readTimeoutMs_, writeTimeoutMs_;
  SteadyClock::time_point deadline_ = SteadyClock::now();
  char buf_[16384];
  size_t off_ = 0, len_ = 0;
};

constexpr char kTooManyConnections[] =
    "HTTP/1.1 503 Service Unavailable\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 44\r\n"
    "Retry-After: 5\r\n"
    "Connection: close\r\n"
    "\r\n"
    "Demasiadas conexiones desde esta direcci\xc3\xb3n.";
static_assert(sizeof("Demasiadas conexiones desde esta direcci\xc3\xb3n.") - 1 == 44);

}  // namespace

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : limits_(limits) {
  if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the HTTP server");
}

GuardedHttpServer::~GuardedHttpServer() {
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void GuardedHttpServer::WidenBacklog() {
  // Listening again on a listening socket only changes its queue.
  if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
}

void GuardedHttpServer::WakeAll() {
  const char byte = 1;
  // The byte is never read: the pipe stays readable and wakes every waiter.
  while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
  }
}

bool GuardedHttpServer::Admit(const std::string& address) {
  std::lock_guard<std::mutex> lock(mu_);
  size_t& n = open_[address];
  if (n >= limits_.perAddress) {
    if (n == 0) open_.erase(address);
    return false;
  }
  ++n;
  return true;
}

void GuardedHttpServer::Leave(const std::string& address) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = open_.find(address);
  if (it != open_.end() && --it->second == 0) open_.erase(it);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
  const std::string address = AddressOf(sock, true);
  bool ok = false;
  if (Admit(address)) {
    GuardedStream strm(sock, wake_[0], ToMs(read_timeout_sec_, read_timeout_usec_),
                       ToMs(write_timeout_sec_, write_timeout_usec_));
    const int keepAliveMs = static_cast<int>(keep_alive_timeout_sec_ * 1000);
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
      if (!strm.AwaitRequest(keepAliveMs)) break;
      strm.SetDeadline(limits_.headerTimeoutMs);
      bool closed = false;
      ok = process_request(strm, left == 1, closed,
                           [&](httplib::Request&) { strm.SetDeadline(limits_.bodyTimeoutMs); });
      if (!ok || closed) break;
    }
    Leave(address);
  } else {
    // Refused before reading anything; a client that keeps opening
    // connections gets told so, without a thread waiting on it.
    ssize_t n;
    do n = ::send(sock, kTooManyConnections, sizeof kTooManyConnections - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace balemo::web
