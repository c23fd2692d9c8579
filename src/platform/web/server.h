#pragma once
// The HTTP server on loopback: the client's static files, the event end
// point, uploads and the session cache.
//
//   GET  /                   the page (it makes no session)
//   GET  /web/...            the browser client
//   POST /api/start          everything the page must draw (also after a reload);
//                            makes the session and its cookie when the request
//                            brings none, or answers 503 with the busy page
//   POST /api/alive          a page that has not signed in says it is still there
//   POST /api/event          values and events; answers with the changes
//   POST /api/upload?f=&c=   a file for a FileUpload control (multipart "file")
//   GET  /cache/<id>/<name>  a session cache file, only to its own session
// A path holding a control character (a NUL, a line break) gets 400.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/sessions.h"

namespace balemo::web {

struct ServerOptions {
  std::string address = "127.0.0.1";
  int port = 8076;  // 0: any free port
  // A few I/O threads read and write every connection; a request read whole
  // runs on one of `threads` workers, which it holds while its handler runs
  // and, while other workers are free, a moment longer for the connection's
  // next request. An idle keep-alive connection holds no thread.
  int threads = 0;  // 0: four times the cores, at least 8
  size_t keepAliveMaxCount = 1000;
  int keepAliveTimeoutSec = 3;
  // A request's line and headers must arrive whole within the first time,
  // from their first byte, its body within the second after them: a client
  // trickling bytes cannot hold a connection longer.
  int requestHeaderTimeoutMs = 10000;
  int requestBodyTimeoutMs = 120000;
  // Connections one address may hold at once; more are refused at once with
  // 503, so that one slow or greedy client cannot take every descriptor.
  size_t maxConnectionsPerAddress = 64;
  // Reverse proxies in front of the server. A request from one of them comes
  // from the address the proxy appended last to X-Forwarded-For: that is the
  // client the per-address cap counts (while the request runs), the session
  // records and the sign-in throttles. From any other peer the header is
  // ignored.
  std::vector<std::string> trustedProxies;
  size_t maxEventBytes = 1 << 20;
  size_t maxUploadBytes = ui::kMaxUploadBytes;
  std::string webRoot;  // folder of index.html and the client's modules
  std::string title = "Balemo";
  SessionOptions sessions;
};

constexpr const char* kSessionCookie = "BALEMO_SID";

// The Content-Disposition of a download saved under `name`: the name quoted
// for old browsers (non-ASCII, quotes and backslashes as '_') and in full as
// UTF-8; control characters dropped and folder separators flattened, so a
// name never reaches beyond the browser's download folder.
std::string AttachmentDisposition(const std::string& name);
// The same for a file the browser shows in place and saves under `name`.
std::string InlineDisposition(const std::string& name);

class Server {
 public:
  explicit Server(ServerOptions options, Clock clock = SteadyMillis);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Runs when a browser session begins (see SessionRegistry::onStart).
  void OnSessionStart(std::function<void(ui::UiSession&)> fn);
  SessionRegistry& Sessions();

  // Binds the socket; returns the port, or -1 when it cannot bind.
  int Bind();
  // Serves until Stop(); binds first when needed. Returns false on failure.
  bool Listen();
  // Serves on a background thread.
  bool Start();
  void Stop();
  int Port() const;
  // The workers that run requests (`threads`, or the default for the cores).
  int Workers() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace balemo::web
