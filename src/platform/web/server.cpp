#include "platform/web/server.h"
#include "sourcedir.h"

#include <algorithm>
#include <atomic>
#include <utility>
// (utility first: Asio 1.74 uses std::exchange without including it)
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>
#include <unordered_set>

#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/ui/protocol.h"
#include "platform/ui/widgets.h"
#include "platform/web/form_data.h"

namespace balemo::web {

namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

using Message = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// A request as the routes see it: the path decoded, the query parsed, and the
// address of the client it came from.
struct Request {
  const Message& msg;
  std::string path;
  std::map<std::string, std::string> query;
  std::string clientAddress;
  // What to undo when the answer cannot be delivered: a session made or
  // re-keyed by it (nobody could reach it again) or a place it took.
  std::function<void()>* lost;

  std::string Param(const std::string& name) const {
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string CookieValue(const Message& msg, const std::string& name) {
  const std::string key = name + "=";
  auto range = msg.equal_range(http::field::cookie);
  for (auto it = range.first; it != range.second; ++it) {
    const std::string_view h(it->value().data(), it->value().size());
    size_t pos = 0;
    while (pos < h.size()) {
      size_t end = h.find(';', pos);
      if (end == std::string_view::npos) end = h.size();
      size_t start = h.find_first_not_of(' ', pos);
      if (start < end && h.compare(start, key.size(), key) == 0)
        return std::string(h.substr(start + key.size(), end - start - key.size()));
      pos = end + 1;
    }
  }
  return {};
}

void SetContent(Response& res, std::string body, const char* type) {
  res.set(http::field::content_type, type);
  res.body() = std::move(body);
}

void SetSessionCookie(Response& res, const std::string& id) {
  res.set(http::field::set_cookie,
          std::string(kSessionCookie) + "=" + id + "; Path=/; HttpOnly; SameSite=Strict");
}

void ClearSessionCookie(Response& res) {
  res.set(http::field::set_cookie,
          std::string(kSessionCookie) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
}

void JsonError(Response& res, int status, const std::string& message) {
  res.result(static_cast<unsigned>(status));
  res.set(http::field::cache_control, "no-store");
  SetContent(res,
             nlohmann::json({{"error", message}}).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
             "application/json");
}

constexpr const char* kAliveHeader = "X-Balemo-Alive";

constexpr const char* kEnded = "La sesión ha terminado. Recargue la página para iniciar una nueva.";

// The answer to a start that found no room: the page shows it in place of
// the forms, so that nothing of a session is left to lose.
void Busy(Response& res, Refusal why, const std::string& title) {
  const nlohmann::json text =
      why == Refusal::AddressFull
          ? nlohmann::json{"Hay demasiadas sesiones sin iniciar desde esta dirección.",
                           "Intente de nuevo en unos segundos."}
          : nlohmann::json{"El servidor atiende en este momento el número máximo de sesiones.",
                           "Intente de nuevo en unos minutos."};
  res.result(http::status::service_unavailable);
  res.set(http::field::cache_control, "no-store");
  res.set(http::field::retry_after, why == Refusal::AddressFull ? "10" : "60");
  SetContent(res, nlohmann::json({{"busy", {{"title", title}, {"text", text}}}}).dump(), "application/json");
}

const char* MimeOf(const std::string& name) {
  std::string ext = fs::path(name).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  static const std::map<std::string, const char*, std::less<>> kTypes = {
      {".pdf", "application/pdf"},
      {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".txt", "text/plain; charset=utf-8"},
      {".csv", "text/plain; charset=utf-8"},
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
  };
  auto it = kTypes.find(ext);
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

bool ParsePositiveInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return out > 0;
}

// A control character has no business in a path, and a NUL would cut the
// file name the system sees short of the one that was checked.
bool HasControlCharacter(const std::string& path) {
  return std::any_of(path.begin(), path.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}


// Refused at accept, before anything is read: a client that keeps opening
// connections gets told so without costing a worker.
constexpr char kTooManyConnections[] =
    "HTTP/1.1 503 Service Unavailable\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 44\r\n"
    "Retry-After: 5\r\n"
    "Connection: close\r\n"
    "\r\n"
    "Demasiadas conexiones desde esta direcci\xc3\xb3n.";
static_assert(sizeof("Demasiadas conexiones desde esta direcci\xc3\xb3n.") - 1 == 44);
constexpr const char* kTooManyText = "Demasiadas conexiones desde esta direcci\xc3\xb3n.";

constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

// How long a worker that has just answered waits for the same connection's
// next request before it gives the connection back to its loop; it waits
// only on a connection whose requests come that close together.
constexpr std::chrono::microseconds kLinger{2000};

// A connection's socket (non-blocking) read by the worker that holds it as a
// blocking stream. It gives up with timed_out at a deadline, or as soon as
// it takes the call of `wake` (an eventfd counting requests that wait for a
// worker): a worker waiting on its own connection never keeps another
// request waiting.
struct LingeringSocket {
  tcp::socket& socket;
  int wake;
  std::chrono::steady_clock::time_point deadline;

  template <class Buffers>
  size_t read_some(const Buffers& buffers, beast::error_code& ec) {
    for (;;) {
      const size_t n = socket.read_some(buffers, ec);
      if (ec != asio::error::would_block && ec != asio::error::try_again) return n;
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
      uint64_t call = 0;
      if (left.count() <= 0 || ::read(wake, &call, sizeof call) == sizeof call) {
        ec = asio::error::timed_out;
        return 0;
      }
      const timespec wait{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
      pollfd fds[2] = {{socket.native_handle(), POLLIN, 0}, {wake, POLLIN, 0}};
      if (::ppoll(fds, 2, &wait, nullptr) < 0 && errno != EINTR) {
        ec.assign(errno, boost::system::system_category());
        return 0;
      }
    }
  }

  template <class Buffers>
  size_t read_some(const Buffers& buffers) {
    beast::error_code ec;
    const size_t n = read_some(buffers, ec);
    if (ec) throw boost::system::system_error(ec);
    return n;
  }
};

// An answer is written whole within this time, or the connection closes.
constexpr std::chrono::seconds kWriteTimeout{60};

// An address as it is compared and shown: an IPv4 address mapped into IPv6
// is the IPv4 one.
asio::ip::address Plain(const asio::ip::address& a) {
  if (a.is_v6() && a.to_v6().is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6());
  return a;
}

// The address a trusted proxy appended to X-Forwarded-For (the last entry of
// the last header); empty when there is none that parses as an address.
std::string ForwardedFor(const Message& msg) {
  std::string_view last;
  auto range = msg.equal_range("X-Forwarded-For");
  for (auto it = range.first; it != range.second; ++it) last = std::string_view(it->value().data(), it->value().size());
  const size_t comma = last.rfind(',');
  if (comma != std::string_view::npos) last.remove_prefix(comma + 1);
  while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
  boost::system::error_code ec;
  const auto a = asio::ip::make_address(std::string(last), ec);
  return ec ? std::string() : Plain(a).to_string();
}

// The cores this process may run on: a server pinned to two cores (taskset,
// a container's cpuset) sizes its loops and workers for two, not for the machine.
int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

struct Server::Impl {
  class Connection;

  explicit Impl(ServerOptions o, Clock clock)
      : opts(std::move(o)),
        sessions(opts.sessions, std::move(clock)),
        workers(WorkerCount(opts)),
        pool(static_cast<size_t>(workers)) {
    // One event loop per I/O thread, each run by its thread alone: a
    // connection's operations never hop between threads. One per core: the
    // workers hand connections back to their loops, and one loop for many
    // workers has them queue on its lock.
    for (int i = std::clamp(UsableCores(), 1, 8); i > 0; --i)
      loops.push_back(std::make_unique<asio::io_context>(1));
    acceptor.emplace(*loops.front());
    for (const std::string& text : opts.trustedProxies) {
      boost::system::error_code ec;
      const auto a = asio::ip::make_address(text, ec);
      if (!ec) proxies.push_back(Plain(a));
    }
  }

  ~Impl() {
    if (wakeFd >= 0) ::close(wakeFd);
  }

  static int WorkerCount(const ServerOptions& o) {
    // A handler waiting for its user holds no worker, and the rest run on the
    // cores or wait on a database server: a few per core keep the cores busy
    // without dozens of threads contending for the same locks.
    return o.threads > 0 ? o.threads : std::max(8, 4 * UsableCores());
  }

  ServerOptions opts;
  SessionRegistry sessions;
  std::string indexHtml;
  fs::path webRoot;  // canonical
  std::vector<asio::ip::address> proxies;
  int port = -1;
  bool bound = false, started = false, stopped = false;
  std::atomic<bool> stopping{false};
  std::mutex stopMu;
  std::condition_variable stopCv;
  std::thread sweeper;

  // Requests handed to the workers and not taken yet, the workers that hold
  // a connection (serving it or waiting on it), and those of them waiting a
  // moment for their connection's next request (never all of them).
  const int workers;
  std::atomic<int> queued{0};
  std::atomic<int> held{0};
  std::atomic<int> lingering{0};
  // One count for each request queued while workers waited: each call sends
  // one of them back to the queue.
  const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_SEMAPHORE | EFD_CLOEXEC);

  // Connections open per client address.
  std::mutex addressMu;
  std::map<std::string, size_t> open;
  // Every live connection, for Stop() to close.
  std::mutex liveMu;
  std::unordered_set<Connection*> live;

  // Declared after what the connections touch as they go, so that the
  // connections still queued in it are freed first.
  std::vector<std::unique_ptr<asio::io_context>> loops;
  size_t nextLoop = 0;  // where the next accepted connection goes
  std::optional<tcp::acceptor> acceptor;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::vector<std::thread> ioThreads;
  asio::thread_pool pool;

  bool Admit(const std::string& address) {
    std::lock_guard<std::mutex> lock(addressMu);
    size_t& n = open[address];
    if (n >= opts.maxConnectionsPerAddress) {
      if (n == 0) open.erase(address);
      return false;
    }
    ++n;
    return true;
  }

  void Leave(const std::string& address) {
    std::lock_guard<std::mutex> lock(addressMu);
    auto it = open.find(address);
    if (it != open.end() && --it->second == 0) open.erase(it);
  }

  bool Trusted(const asio::ip::address& peer) const {
    return std::find(proxies.begin(), proxies.end(), peer) != proxies.end();
  }

  void Accept();
  void Handle(const Request& req, Response& res);

  std::shared_ptr<WebSession> SessionOf(const Request& req, bool active = true) {
    std::string id = CookieValue(req.msg, kSessionCookie);
    return id.empty() ? nullptr : sessions.Find(id, active);
  }

  // A page's first event takes a place for its sign-in; with every place
  // taken the page shows the busy card and its session ends. A place whose
  // answer is lost goes back.
  bool TakePlace(const Request& req, const std::shared_ptr<WebSession>& s, Response& res) {
    if (s->Placed()) return true;
    if (!sessions.Claim(*s)) {
      sessions.End(s);
      ClearSessionCookie(res);
      Busy(res, Refusal::Full, opts.title);
      return false;
    }
    *req.lost = [this, s] { sessions.Unclaim(*s); };
    return true;
  }

  // The answer to a request that ran events: changes, a renewed cookie, and
  // the end of the session when a handler signed out. Needs the session lock.
  void Respond(const Request& req, const std::shared_ptr<WebSession>& s, Response& res) {
    std::string body = ui::EncodeUpdates(*s->ui);
    if (s->TakeRenewal()) {
      SetSessionCookie(res, s->Id());
      *req.lost = [this, s] { sessions.End(s); };
    }
    KeepPlace(*s, res);
    if (s->TerminateRequested()) {
      sessions.End(s, true);
      ClearSessionCookie(res);
    }
    res.set(http::field::cache_control, "no-store");
    SetContent(res, std::move(body), "application/json");
  }

  // Until its user signs in, a session lives only seconds without a
  // request: the page is told how often to say it is still there.
  void KeepPlace(const WebSession& s, Response& res) const {
    if (!s.SignedIn())
      res.set(kAliveHeader, std::to_string(std::max<int64_t>(1000, sessions.ShortestTimeoutMs() / 3)));
  }

  void Page(Response& res);
  void Alive(const Request& req, Response& res);
  void Draw(const Request& req, Response& res);
  void Event(const Request& req, Response& res);
  void Upload(const Request& req, Response& res);
  void CacheFile(const Request& req, Response& res);
  void StaticFile(const std::string& relative, Response& res);
};

// One client connection. Its socket operations run on the event loop of one
// I/O thread; a request read whole goes to a worker, which writes the answer
// (or hands what the socket would not take yet back to the loop). Between requests nothing
// but the pending read refers to it: an idle connection holds no thread.
class Server::Impl::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Impl& srv, tcp::socket socket, asio::ip::address peer, bool proxied)
      : srv_(srv), stream_(std::move(socket)), peer_(peer.to_string()), proxied_(proxied) {
    std::lock_guard<std::mutex> lock(srv_.liveMu);
    srv_.live.insert(this);
  }
  ~Connection() {
    if (!proxied_) srv_.Leave(peer_);
    ReleaseForwarded();
    std::lock_guard<std::mutex> lock(srv_.liveMu);
    srv_.live.erase(this);
  }

  // The first request may take as long to come as any request's headers: a
  // browser opens connections before it needs them, and the keep-alive
  // time, short, is for a connection that has already been answered.
  void Begin() { AwaitRequest(std::chrono::milliseconds(srv_.opts.requestHeaderTimeoutMs)); }

  // Only once every thread of the server has stopped.
  void Close() {
    boost::system::error_code ec;
    stream_.socket().close(ec);
  }

 private:
  // Waits for the first byte of the next request, no longer than `wait` (by
  // default the keep-alive time).
  void AwaitRequest(std::chrono::milliseconds wait = {}) {
    NewParser();
    if (buffer_.size() > 0) return ReadHeader();
    buffer_.shrink_to_fit();  // an idle connection keeps no buffer
    stream_.expires_after(wait.count() > 0 ? wait : std::chrono::seconds(srv_.opts.keepAliveTimeoutSec));
    stream_.async_read_some(buffer_.prepare(1024), [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (self->srv_.stopping || ec || n == 0) return;
      self->brisk_ = std::chrono::steady_clock::now() - self->answered_ <= kLinger;
      self->buffer_.commit(n);
      self->ReadHeader();
    });
  }

  void NewParser() {
    parser_.emplace();
    parser_->header_limit(16 * 1024);
    parser_->body_limit(srv_.opts.maxUploadBytes + (1u << 20));
  }

  void ReadHeader() {
    stream_.expires_after(std::chrono::milliseconds(srv_.opts.requestHeaderTimeoutMs));
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (self->srv_.stopping) return;
      if (ec) return self->Refuse(ec);
      self->OnHeader();
    });
  }

  // Names the request's client; false, with the refusal in res_, when a
  // client behind the proxy already holds its share of connections.
  bool Admitted() {
    client_ = peer_;
    if (!proxied_) return true;
    const std::string forwarded = ForwardedFor(parser_->get());
    if (!forwarded.empty()) client_ = forwarded;
    // Behind the proxy each request counts against its own client while it runs.
    if (!srv_.Admit(client_)) {
      res_.emplace();
      res_->result(http::status::service_unavailable);
      res_->set(http::field::retry_after, "5");
      SetContent(*res_, kTooManyText, "text/plain; charset=utf-8");
      return false;
    }
    counted_ = client_;
    return true;
  }

  void OnHeader() {
    const Message& msg = parser_->get();
    if (!Admitted()) return Send(false);
    if (parser_->is_done()) return Work();
    stream_.expires_after(std::chrono::milliseconds(srv_.opts.requestBodyTimeoutMs));
    if (beast::iequals(msg[http::field::expect], "100-continue")) {
      asio::async_write(stream_, asio::buffer(kContinue, sizeof kContinue - 1),
                        [self = shared_from_this()](beast::error_code ec, size_t) {
                          if (self->srv_.stopping || ec) return;
                          self->ReadBody();
                        });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (self->srv_.stopping) return;
      if (ec) return self->Refuse(ec);
      self->Work();
    });
  }

  // A request that could not be read whole: a client that stalled or left is
  // just closed; one that sent something malformed is told so.
  void Refuse(beast::error_code ec) {
    if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == asio::error::eof ||
        ec == asio::error::operation_aborted || ec == asio::error::connection_reset ||
        ec == http::error::partial_message)
      return;
    res_.emplace();
    if (ec == http::error::body_limit)
      JsonError(*res_, 413, "solicitud demasiado grande");
    else if (ec == http::error::bad_target)
      JsonError(*res_, 400, "ruta no válida");
    else
      JsonError(*res_, 400, "solicitud mal formada");
    Send(false);
  }

  void Work() {
    stream_.expires_never();
    // Every worker taken: one that waits on its own connection gives it back.
    if (++srv_.queued + srv_.held > srv_.workers && srv_.lingering > 0) {
      const uint64_t one = 1;
      [[maybe_unused]] const auto n = ::write(srv_.wakeFd, &one, sizeof one);
    }
    asio::post(srv_.pool, [self = shared_from_this()] {
      ++self->srv_.held;
      --self->srv_.queued;
      while (self->Serve() && self->NextRequestSoon()) {
      }
      --self->srv_.held;
    });
  }

  // On a worker: runs the route and writes the answer. True when it went out
  // whole and the connection stays open, the worker still holding it.
  bool Serve() {
    if (srv_.stopping) return false;
    const Message& msg = parser_->get();
    res_.emplace();
    lost_ = nullptr;
    try {
      const std::string_view target(msg.target().data(), msg.target().size());
      const size_t q = target.find('?');
      Request req{msg, UrlDecode(target.substr(0, q), false),
                  q == std::string_view::npos ? std::map<std::string, std::string>() : ParseQuery(target.substr(q + 1)),
                  client_, &lost_};
      srv_.Handle(req, *res_);
    } catch (...) {
      res_.emplace();
      JsonError(*res_, 500, "error interno del servidor");
    }
    const bool keep = msg.keep_alive() && ++served_ < srv_.opts.keepAliveMaxCount;
    Prepare(keep);
    // The answer goes out from here as far as the socket takes it without
    // waiting (all of it, for most): the I/O thread is not woken for it. Safe
    // because nothing else is pending on the connection while a worker has it.
    beast::error_code ec;
    while (!sr_->is_done()) {
      http::write_some(stream_.socket(), *sr_, ec);
      if (ec) break;
    }
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
      asio::post(stream_.get_executor(), [self = shared_from_this()] { self->WriteRest(); });
      return false;
    }
    if (ec || !keep) {
      asio::post(stream_.get_executor(), [self = shared_from_this(), ec] { self->Written(ec); });
      return false;
    }
    sr_.reset();
    res_.reset();
    lost_ = nullptr;
    ReleaseForwarded();
    answered_ = std::chrono::steady_clock::now();
    return true;
  }

  // On the worker that has just answered: a browser busy with its user sends
  // its next event within moments, and waiting here for it a little spares
  // the trip from the I/O thread to a worker and back that every request
  // would otherwise take. Only while no other request waits for a worker and
  // while a worker stays free for the rest: then the connection goes back to
  // its loop, with whatever part of a request it has sent. A connection whose
  // last request came later than that (a user reading, then clicking) is
  // handed back at once: waiting for it would only cost a wake-up for
  // nothing. True when a whole request has arrived and may be served here.
  bool NextRequestSoon() {
    NewParser();
    if (srv_.stopping) return false;
    if (!brisk_) return HandBack({});
    // Counted first and the queue looked at after, so that a request queued
    // meanwhile either is seen here or calls this worker away.
    if (++srv_.lingering >= srv_.workers || srv_.queued + srv_.held > srv_.workers) {
      --srv_.lingering;
      return HandBack({});
    }
    beast::error_code ec;
    LingeringSocket in{stream_.socket(), srv_.wakeFd, std::chrono::steady_clock::now() + kLinger};
    http::read_header(in, buffer_, *parser_, ec);
    if (!ec && !parser_->is_done() && !beast::iequals(parser_->get()[http::field::expect], "100-continue"))
      http::read(in, buffer_, *parser_, ec);
    --srv_.lingering;
    if (srv_.stopping) return false;
    brisk_ = ec != asio::error::timed_out || parser_->is_header_done() || buffer_.size() > 0;
    if (ec == asio::error::timed_out) return HandBack({});
    if (ec) return HandBack(ec);
    if (!parser_->is_done()) return HandBack({});
    if (!Admitted()) {
      asio::post(stream_.get_executor(), [self = shared_from_this()] { self->Send(false); });
      return false;
    }
    return true;
  }

  // The connection back to its loop, where its request is read on (or its
  // next one awaited), or the error reading it is dealt with. Always false.
  // With nothing of a request received, the wait for the next one is set
  // from here: the loop learns of it without being woken, and the worker
  // touches the connection no more.
  bool HandBack(beast::error_code ec) {
    if (!ec && !parser_->is_header_done() && buffer_.size() == 0) {
      if (!srv_.stopping) AwaitRequest();
      return false;
    }
    asio::post(stream_.get_executor(), [self = shared_from_this(), ec] {
      if (self->srv_.stopping) return;
      if (ec) return self->Refuse(ec);
      if (self->parser_->is_header_done()) return self->OnHeader();
      if (self->buffer_.size() > 0) return self->ReadHeader();
      self->AwaitRequest();
    });
    return false;
  }

  // On the loop: an answer of the connection itself (a refusal).
  void Send(bool keepAlive) {
    if (srv_.stopping) return;
    Prepare(keepAlive);
    WriteRest();
  }

  void Prepare(bool keepAlive) {
    const bool head = parser_ && parser_->is_header_done() && parser_->get().method() == http::verb::head;
    res_->version(11);
    res_->keep_alive(keepAlive);
    // How long an answered connection is kept idle: a client that reuses its
    // connections (a script, a proxy) lets go of them before this, instead of
    // sending a request on one the server is closing that moment.
    if (keepAlive) res_->set(http::field::keep_alive, "timeout=" + std::to_string(srv_.opts.keepAliveTimeoutSec));
    if (head) {
      const size_t length = res_->body().size();
      res_->body().clear();
      res_->content_length(length);
    } else {
      res_->prepare_payload();
    }
    sr_.emplace(*res_);
  }

  // What is left of the answer, waiting for the client as long as the
  // write time-out allows.
  void WriteRest() {
    if (srv_.stopping) return;
    stream_.expires_after(kWriteTimeout);
    http::async_write(stream_, *sr_, [self = shared_from_this()](beast::error_code ec, size_t) {
      self->Written(ec);
    });
  }

  void Written(beast::error_code ec) {
    if (srv_.stopping) return;
    const bool keepAlive = res_->keep_alive();
    sr_.reset();
    res_.reset();
    parser_.reset();
    ReleaseForwarded();
    auto lost = std::exchange(lost_, nullptr);
    if (ec) {
      if (lost) lost();
      return;
    }
    if (!keepAlive) {
      boost::system::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      return;
    }
    AwaitRequest();
  }

  void ReleaseForwarded() {
    if (counted_.empty()) return;
    srv_.Leave(counted_);
    counted_.clear();
  }

  Impl& srv_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<Response> res_;
  std::optional<http::response_serializer<http::string_body>> sr_;
  const std::string peer_;
  const bool proxied_;   // the peer is a trusted reverse proxy
  std::string client_;   // the current request's client
  std::string counted_;  // the forwarded client counted while its request runs
  size_t served_ = 0;
  std::function<void()> lost_;  // see Request::lost; until the answer is out
  // When the last answer went out whole, and whether the request after it
  // came within kLinger.
  std::chrono::steady_clock::time_point answered_;
  bool brisk_ = true;
};

void Server::Impl::Accept() {
  asio::io_context& loop = *loops[nextLoop++ % loops.size()];
  acceptor->async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
    if (stopping) return;
    if (ec) {
      // Out of descriptors, most likely: try again shortly rather than spin.
      auto timer = std::make_shared<asio::steady_timer>(*loops.front(), std::chrono::milliseconds(50));
      timer->async_wait([this, timer](beast::error_code) {
        if (!stopping) Accept();
      });
      return;
    }
    boost::system::error_code e;
    const auto remote = socket.remote_endpoint(e);
    if (!e) {
      const asio::ip::address peer = Plain(remote.address());
      const bool proxied = Trusted(peer);
      if (proxied || Admit(peer.to_string())) {
        socket.set_option(tcp::no_delay(true), e);
        socket.non_blocking(true, e);  // the workers' writes never wait
        std::make_shared<Connection>(*this, std::move(socket), peer, proxied)->Begin();
      } else {
        socket.non_blocking(true, e);
        socket.send(asio::buffer(kTooManyConnections, sizeof kTooManyConnections - 1), 0, e);
        socket.shutdown(tcp::socket::shutdown_both, e);
        socket.close(e);
      }
    }
    Accept();
  });
}

void Server::Impl::Handle(const Request& req, Response& res) {
  const std::string& path = req.path;
  if (HasControlCharacter(path)) return JsonError(res, 400, "ruta no válida");
  const auto verb = req.msg.method();
  // HEAD is GET without the body (Send leaves the length as GET's).
  if (verb == http::verb::get || verb == http::verb::head) {
    if (path == "/") return Page(res);
    if (path.rfind("/web/", 0) == 0) return StaticFile(path.substr(5), res);
    if (path.rfind("/cache/", 0) == 0) return CacheFile(req, res);
  } else if (verb == http::verb::post) {
    if (path == "/api/start") return Draw(req, res);
    if (path == "/api/alive") return Alive(req, res);
    if (path == "/api/event") return Event(req, res);
    if (path == "/api/upload") return Upload(req, res);
  }
  JsonError(res, 404, "no encontrado");
}

// The page makes no session: one is made by its first request to the API,
// so a page load, or two thousand, holds no place.
void Server::Impl::Page(Response& res) {
  res.set(http::field::cache_control, "no-store");
  SetContent(res, indexHtml, "text/html; charset=utf-8");
}

void Server::Impl::Alive(const Request& req, Response& res) {
  auto s = SessionOf(req, false);
  if (!s) return JsonError(res, 410, kEnded);
  res.result(http::status::no_content);
  res.set(http::field::cache_control, "no-store");
  KeepPlace(*s, res);
}

// The forms of the session, made here when the request brings none (a first
// visit, a reload after the session ended); or the busy page.
void Server::Impl::Draw(const Request& req, Response& res) {
  auto s = SessionOf(req);
  if (!s) {
    Refusal why = Refusal::None;
    s = sessions.Create(req.clientAddress, &why, false);
    if (!s) return Busy(res, why, opts.title);
    SetSessionCookie(res, s->Id());
    *req.lost = [this, s] { sessions.End(s); };
  }
  std::lock_guard<std::mutex> lock(s->mu);
  if (s->Ended()) return JsonError(res, 410, kEnded);
  if (!s->started) {
    s->started = true;
    if (sessions.onStart) {
      ui::UiSession& u = *s->ui;
      u.Run([&] { sessions.onStart(u); });
    }
  } else {
    s->ui->ResendAll();
  }
  Respond(req, s, res);
  sessions.Settle(*s);  // its sign-in form goes out: from now on it may give way
}

void Server::Impl::Event(const Request& req, Response& res) {
  const std::string& body = req.msg.body();
  if (body.size() > opts.maxEventBytes) return JsonError(res, 400, "solicitud demasiado grande");
  ui::Batch batch;
  std::string error;
  if (!ui::ParseBatch(body, batch, error)) return JsonError(res, 400, error);
  auto s = SessionOf(req);
  if (!s) return JsonError(res, 410, kEnded);
  if (!TakePlace(req, s, res)) return;
  std::lock_guard<std::mutex> lock(s->mu);
  if (s->Ended()) return JsonError(res, 410, kEnded);
  error = s->ui->Validate(batch);
  if (!error.empty()) return JsonError(res, 400, error);
  s->clientAddress = req.clientAddress;
  s->ui->Dispatch(batch);
  Respond(req, s, res);
}

void Server::Impl::Upload(const Request& req, Response& res) {
  auto s = SessionOf(req);
  if (!s) return JsonError(res, 410, kEnded);
  int formId = 0;
  const std::string path = req.Param("c");
  if (!ParsePositiveInt(req.Param("f"), formId) || path.empty())
    return JsonError(res, 400, "envío de archivo mal formado");
  const std::string boundary =
      MultipartBoundary(std::string_view(req.msg[http::field::content_type].data(),
                                         req.msg[http::field::content_type].size()));
  std::vector<FormPart> parts;
  std::string error;
  if (!ParseMultipart(req.msg.body(), boundary, parts, error)) return JsonError(res, 400, error);
  auto file = std::find_if(parts.begin(), parts.end(), [](const FormPart& p) { return p.name == "file"; });
  if (file == parts.end()) return JsonError(res, 400, "envío de archivo mal formado");
  if (file->content.size() > opts.maxUploadBytes) return JsonError(res, 400, "archivo demasiado grande");
  if (!TakePlace(req, s, res)) return;
  std::lock_guard<std::mutex> lock(s->mu);
  if (s->Ended()) return JsonError(res, 410, kEnded);
  ui::Form* form = s->ui->FindForm(formId);
  auto* up = form ? dynamic_cast<ui::FileUpload*>(form->FindControl(path)) : nullptr;
  if (!up) return JsonError(res, 400, "control desconocido: " + path);
  if (!up->IsShowing() || !up->IsEnabledTree()) return JsonError(res, 400, "el control no recibe archivos");
  std::string ext = fs::path(file->filename).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  const std::string name = s->ui->NewCacheName(ext);
  const std::string dest = s->CachePath() + name;
  {
    std::ofstream out(dest, std::ios::binary);
    out.write(file->content.data(), static_cast<std::streamsize>(file->content.size()));
    if (!out) return JsonError(res, 500, "no se pudo guardar el archivo");
  }
  ui::Batch batch;
  ui::EventRequest e(formId, path, ui::EventKind::Upload);
  e.uploadName = fs::path(file->filename).filename().string();
  e.uploadFile = dest;
  batch.events.push_back(std::move(e));
  s->ui->Dispatch(batch);
  Respond(req, s, res);
}

void Server::Impl::CacheFile(const Request& req, Response& res) {
  // /cache/<id>/<name>
  const std::string rest = req.path.substr(7);
  const size_t slash = rest.find('/');
  if (slash == 0 || slash == std::string::npos || slash + 1 == rest.size())
    return JsonError(res, 404, "archivo no encontrado");
  const std::string cacheId = rest.substr(0, slash), name = rest.substr(slash + 1);
  auto s = SessionOf(req);
  // Another session's folder looks exactly like a missing one.
  if (!s || s->CacheId() != cacheId) return JsonError(res, 404, "archivo no encontrado");
  if (!SafeCacheName(name)) return JsonError(res, 400, "nombre de archivo no válido");
  const std::string path = s->CachePath() + name;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return JsonError(res, 404, "archivo no encontrado");
  res.set(http::field::cache_control, "private, no-store");
  res.set("X-Content-Type-Options", "nosniff");
  // Only reports and pictures are shown in place; anything else (spreadsheets,
  // an uploaded page or drawing) is saved by the browser, never run as ours.
  std::string ext = fs::path(name).extension().string();
  for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // A file sent as a download is saved under the name it was given.
  std::string given, shown;
  {
    std::lock_guard<std::mutex> lock(s->mu);
    if (!s->Ended() && s->ui) given = s->ui->DownloadName(name), shown = s->ui->ShownName(name);
  }
  if (!given.empty())
    res.set(http::field::content_disposition, AttachmentDisposition(given));
  else if (!shown.empty())
    res.set(http::field::content_disposition, InlineDisposition(shown));
  else if (ext != ".pdf" && ext != ".png" && ext != ".jpg" && ext != ".jpeg" && ext != ".gif")
    res.set(http::field::content_disposition, "attachment; filename=\"" + name + "\"");
  SetContent(res, ReadFile(path), MimeOf(name));
}

// The browser client's files: plain names under the web root only, never a
// hidden one, never a way out of it (through ".." or a link).
void Server::Impl::StaticFile(const std::string& relative, Response& res) {
  size_t pos = 0;
  while (pos <= relative.size()) {
    size_t end = relative.find('/', pos);
    if (end == std::string::npos) end = relative.size();
    const std::string_view part(relative.data() + pos, end - pos);
    if (part.empty() || part.front() == '.' || part.find('\\') != std::string_view::npos)
      return JsonError(res, 404, "archivo no encontrado");
    pos = end + 1;
  }
  std::error_code ec;
  const fs::path full = fs::canonical(webRoot / relative, ec);
  if (ec || webRoot.empty() || !fs::is_regular_file(full, ec)) return JsonError(res, 404, "archivo no encontrado");
  const std::string root = webRoot.string() + "/";
  if (full.string().compare(0, root.size(), root) != 0) return JsonError(res, 404, "archivo no encontrado");
  SetContent(res, ReadFile(full.string()), MimeOf(full.filename().string()));
}

namespace {
std::string Disposition(const char* kind, const std::string& name) {
  std::string clean;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) continue;
    clean += (c == '/' || c == '\\') ? '_' : static_cast<char>(c);
  }
  if (clean.empty() || clean == "." || clean == "..") clean = "archivo";
  std::string ascii, encoded;
  static const char* kHex = "0123456789ABCDEF";
  for (unsigned char c : clean) {
    ascii += (c >= 0x80 || c == '"' || c == '\\') ? '_' : static_cast<char>(c);
    if (std::isalnum(c) || std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return std::string(kind) + "; filename=\"" + ascii + "\"; filename*=UTF-8''" + encoded;
}
}  // namespace

std::string AttachmentDisposition(const std::string& name) { return Disposition("attachment", name); }
std::string InlineDisposition(const std::string& name) { return Disposition("inline", name); }

Server::Server(ServerOptions options, Clock clock)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(clock))) {
  auto& o = impl_->opts;
  if (o.webRoot.empty()) o.webRoot = std::string(BALEMO_SOURCE_DIR) + "/web";
  std::error_code ec;
  impl_->webRoot = fs::canonical(o.webRoot, ec);
  impl_->indexHtml = ReadFile(o.webRoot + "/index.html");
  if (impl_->indexHtml.empty()) {
    impl_->indexHtml = "<!doctype html><meta charset=\"utf-8\"><title>" + ui::HtmlEscape(o.title) +
                       "</title><p>Falta el cliente web (index.html).</p>";
  }
}

Server::~Server() { Stop(); }

void Server::OnSessionStart(std::function<void(ui::UiSession&)> fn) {
  impl_->sessions.onStart = std::move(fn);
}
SessionRegistry& Server::Sessions() { return impl_->sessions; }
int Server::Port() const { return impl_->port; }
int Server::Workers() const { return impl_->workers; }

int Server::Bind() {
  auto& d = *impl_;
  if (d.bound) return d.port;
  boost::system::error_code ec;
  const auto address = asio::ip::make_address(d.opts.address, ec);
  if (ec || d.opts.port < 0 || d.opts.port > 65535) return -1;
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(d.opts.port));
  d.acceptor->open(endpoint.protocol(), ec);
  if (!ec) d.acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) d.acceptor->bind(endpoint, ec);
  // As many connections not accepted yet as the kernel allows: a burst of
  // browsers must not wait on retried handshakes.
  if (!ec) d.acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    boost::system::error_code ignored;
    d.acceptor->close(ignored);
    return -1;
  }
  d.port = d.acceptor->local_endpoint(ec).port();
  d.bound = true;
  return d.port;
}

bool Server::Start() {
  auto& d = *impl_;
  if (d.started) return !d.stopped;
  if (d.stopped || Bind() < 0) return false;
  d.started = true;
  for (auto& loop : d.loops) d.work.push_back(asio::make_work_guard(*loop));
  d.Accept();
  for (auto& loop : d.loops) d.ioThreads.emplace_back([&l = *loop] { l.run(); });
  const int64_t every = std::clamp<int64_t>(d.sessions.ShortestTimeoutMs() / 4, 1000, 60000);
  d.sweeper = std::thread([&d, every] {
    std::unique_lock<std::mutex> lock(d.stopMu);
    while (!d.stopCv.wait_for(lock, std::chrono::milliseconds(every), [&d] { return d.stopping.load(); })) {
      lock.unlock();
      d.sessions.Sweep();
      lock.lock();
    }
  });
  return true;
}

bool Server::Listen() {
  if (!Start()) return false;
  std::unique_lock<std::mutex> lock(impl_->stopMu);
  impl_->stopCv.wait(lock, [this] { return impl_->stopping.load(); });
  return true;
}

void Server::Stop() {
  auto& d = *impl_;
  {
    std::lock_guard<std::mutex> lock(d.stopMu);
    if (d.stopped) return;
    d.stopped = true;
    d.stopping = true;
  }
  d.stopCv.notify_all();
  // Nothing waits on slow clients: the I/O threads stop where they are, the
  // workers finish the handlers that run (the rest are skipped), and then
  // every connection is closed.
  for (auto& loop : d.loops) loop->stop();
  for (auto& t : d.ioThreads) t.join();
  d.pool.join();
  if (d.sweeper.joinable()) d.sweeper.join();
  boost::system::error_code ec;
  d.acceptor->close(ec);
  {
    std::lock_guard<std::mutex> lock(d.liveMu);
    for (auto* c : d.live) c->Close();
  }
  // The operations the closing aborted end at once and free their connections.
  d.work.clear();
  for (auto& loop : d.loops) {
    loop->restart();
    loop->poll();
  }
}

}  // namespace balemo::web
