#include "platform/web/server.h"
#include "sourcedir.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <thread>

#include "platform/ui/protocol.h"
#include "platform/ui/widgets.h"
#include "platform/web/guarded_http.h"

namespace balemo::web {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string CookieValue(const httplib::Request& req, const std::string& name) {
  const std::string key = name + "=";
  for (size_t i = 0, n = req.get_header_value_count("Cookie"); i < n; ++i) {
    const std::string h = req.get_header_value("Cookie", i);
    size_t pos = 0;
    while (pos < h.size()) {
      size_t end = h.find(';', pos);
      if (end == std::string::npos) end = h.size();
      size_t start = h.find_first_not_of(' ', pos);
      if (start < end && h.compare(start, key.size(), key) == 0)
        return h.substr(start + key.size(), end - start - key.size());
      pos = end + 1;
    }
  }
  return {};
}

void SetSessionCookie(httplib::Response& res, const std::string& id) {
  res.set_header("Set-Cookie",
                 std::string(kSessionCookie) + "=" + id + "; Path=/; HttpOnly; SameSite=Strict");
}

void ClearSessionCookie(httplib::Response& res) {
  res.set_header("Set-Cookie",
                 std::string(kSessionCookie) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
}

void JsonError(httplib::Response& res, int status, const std::string& message) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(
      nlohmann::json({{"error", message}}).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
      "application/json");
}

constexpr const char* kEnded = "La sesión ha terminado. Recargue la página para iniciar una nueva.";

std::string BusyPage(const std::string& title) {
  return "<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>" + ui::HtmlEscape(title) +
         "</title><style>body{font-family:system-ui,sans-serif;background:#eef2f7;color:#1f2937;display:flex;"
         "align-items:center;justify-content:center;height:100vh;margin:0}main{background:#fff;padding:40px "
         "48px;"
         "border-radius:12px;box-shadow:0 10px 30px "
         "rgba(0,0,0,.08);max-width:460px}h1{font-size:20px;margin:0 0 "
         "12px;color:#005ab5}</style></head><body><main><h1>" +
         ui::HtmlEscape(title) +
         "</h1><p>El servidor atiende en este momento el número máximo de sesiones.</p><p>Intente de nuevo "
         "en "
         "unos minutos.</p></main></body></html>";
}

const char* MimeOf(const std::string& name) {
  std::string ext = fs::path(name).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".pdf") return "application/pdf";
  if (ext == ".xlsx") return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".gif") return "image/gif";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".txt" || ext == ".csv") return "text/plain; charset=utf-8";
  if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
  return "application/octet-stream";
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

ConnectionLimits LimitsOf(const ServerOptions& o) {
  ConnectionLimits l;
  l.headerTimeoutMs = o.requestHeaderTimeoutMs;
  l.bodyTimeoutMs = o.requestBodyTimeoutMs;
  l.perAddress = o.maxConnectionsPerAddress;
  return l;
}

// A control character has no business in a path, and a NUL would cut the
// file name the system sees short of the one that was checked.
bool HasControlCharacter(const std::string& path) {
  return std::any_of(path.begin(), path.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

}  // namespace

struct Server::Impl {
  explicit Impl(ServerOptions o, Clock clock)
      : opts(std::move(o)), sessions(opts.sessions, std::move(clock)), http(LimitsOf(opts)) {}

  ServerOptions opts;
  SessionRegistry sessions;
  GuardedHttpServer http;
  std::string indexHtml;
  int port = -1;
  bool bound = false;
  std::thread listener, sweeper;
  std::mutex stopMu;
  std::condition_variable stopCv;
  bool stopping = false;
  std::atomic<bool> listenDone{false};

  std::shared_ptr<WebSession> SessionOf(const httplib::Request& req) {
    std::string id = CookieValue(req, kSessionCookie);
    return id.empty() ? nullptr : sessions.Find(id);
  }

  // The answer to a request that ran events: changes, a renewed cookie, and
  // the end of the session when a handler signed out. Needs the session lock.
  void Respond(const std::shared_ptr<WebSession>& s, httplib::Response& res) {
    std::string body = ui::EncodeUpdates(*s->ui);
    if (s->TakeRenewal()) SetSessionCookie(res, s->Id());
    if (s->TerminateRequested()) {
      sessions.End(s, true);
      ClearSessionCookie(res);
    }
    res.set_header("Cache-Control", "no-store");
    res.set_content(body, "application/json");
  }

  void Routes() {
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      if (!HasControlCharacter(req.path)) return httplib::Server::HandlerResponse::Unhandled;
      JsonError(res, 400, "ruta no válida");
      return httplib::Server::HandlerResponse::Handled;
    });

    http.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
      auto s = SessionOf(req);
      if (!s) {
        s = sessions.Create();
        if (!s) {
          res.status = 503;
          res.set_content(BusyPage(opts.title), "text/html; charset=utf-8");
          return;
        }
        SetSessionCookie(res, s->Id());
      }
      res.set_header("Cache-Control", "no-store");
      res.set_content(indexHtml, "text/html; charset=utf-8");
    });

    http.Post("/api/start", [this](const httplib::Request& req, httplib::Response& res) {
      auto s = SessionOf(req);
      if (!s) return JsonError(res, 410, kEnded);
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
      Respond(s, res);
    });

    http.Post("/api/event", [this](const httplib::Request& req, httplib::Response& res) {
      if (req.body.size() > opts.maxEventBytes) return JsonError(res, 400, "solicitud demasiado grande");
      ui::Batch batch;
      std::string error;
      if (!ui::ParseBatch(req.body, batch, error)) return JsonError(res, 400, error);
      auto s = SessionOf(req);
      if (!s) return JsonError(res, 410, kEnded);
      std::lock_guard<std::mutex> lock(s->mu);
      if (s->Ended()) return JsonError(res, 410, kEnded);
      error = s->ui->Validate(batch);
      if (!error.empty()) return JsonError(res, 400, error);
      s->clientAddress = req.remote_addr;
      s->ui->Dispatch(batch);
      Respond(s, res);
    });

    http.Post("/api/upload", [this](const httplib::Request& req, httplib::Response& res) {
      auto s = SessionOf(req);
      if (!s) return JsonError(res, 410, kEnded);
      int formId = 0;
      const std::string path = req.get_param_value("c");
      if (!ParsePositiveInt(req.get_param_value("f"), formId) || path.empty() || !req.has_file("file"))
        return JsonError(res, 400, "envío de archivo mal formado");
      const auto file = req.get_file_value("file");
      if (file.content.size() > opts.maxUploadBytes) return JsonError(res, 400, "archivo demasiado grande");
      std::lock_guard<std::mutex> lock(s->mu);
      if (s->Ended()) return JsonError(res, 410, kEnded);
      ui::Form* form = s->ui->FindForm(formId);
      auto* up = form ? dynamic_cast<ui::FileUpload*>(form->FindControl(path)) : nullptr;
      if (!up) return JsonError(res, 400, "control desconocido: " + path);
      if (!up->IsShowing() || !up->IsEnabledTree())
        return JsonError(res, 400, "el control no recibe archivos");
      std::string ext = fs::path(file.filename).extension().string();
      if (!ext.empty()) ext.erase(0, 1);
      const std::string name = s->ui->NewCacheName(ext);
      const std::string dest = s->CachePath() + name;
      {
        std::ofstream out(dest, std::ios::binary);
        out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
        if (!out) return JsonError(res, 500, "no se pudo guardar el archivo");
      }
      ui::Batch batch;
      ui::EventRequest e(formId, path, ui::EventKind::Upload);
      e.uploadName = fs::path(file.filename).filename().string();
      e.uploadFile = dest;
      batch.events.push_back(std::move(e));
      s->ui->Dispatch(batch);
      Respond(s, res);
    });

    http.Get(R"(/cache/([^/]+)/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string cacheId = req.matches[1], name = req.matches[2];
      auto s = SessionOf(req);
      // Another session's folder looks exactly like a missing one.
      if (!s || s->CacheId() != cacheId) return JsonError(res, 404, "archivo no encontrado");
      if (!SafeCacheName(name)) return JsonError(res, 400, "nombre de archivo no válido");
      const std::string path = s->CachePath() + name;
      std::error_code ec;
      if (!fs::is_regular_file(path, ec)) return JsonError(res, 404, "archivo no encontrado");
      res.set_header("Cache-Control", "private, no-store");
      res.set_header("X-Content-Type-Options", "nosniff");
      // Only reports and pictures are shown in place; anything else (spreadsheets,
      // an uploaded page or drawing) is saved by the browser, never run as ours.
      std::string ext = fs::path(name).extension().string();
      for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      // A file sent as a download is saved under the name it was given.
      std::string given;
      {
        std::lock_guard<std::mutex> lock(s->mu);
        if (!s->Ended() && s->ui) given = s->ui->DownloadName(name);
      }
      if (!given.empty())
        res.set_header("Content-Disposition", AttachmentDisposition(given));
      else if (ext != ".pdf" && ext != ".png" && ext != ".jpg" && ext != ".jpeg" && ext != ".gif")
        res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
      res.set_content(ReadFile(path), MimeOf(name));
    });

    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      JsonError(res, 500, "error interno del servidor");
    });
  }
};

std::string AttachmentDisposition(const std::string& name) {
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
  return "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + encoded;
}

Server::Server(ServerOptions options, Clock clock)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(clock))) {
  auto& o = impl_->opts;
  if (o.webRoot.empty()) o.webRoot = std::string(BALEMO_SOURCE_DIR) + "/web";
  impl_->indexHtml = ReadFile(o.webRoot + "/index.html");
  if (impl_->indexHtml.empty()) {
    impl_->indexHtml = "<!doctype html><meta charset=\"utf-8\"><title>" + ui::HtmlEscape(o.title) +
                       "</title><p>Falta el cliente web (index.html).</p>";
  }
  auto& http = impl_->http;
  const int threads = o.threads > 0
                          ? o.threads
                          : std::max({128, 16 * static_cast<int>(std::thread::hardware_concurrency()),
                                      2 * static_cast<int>(o.maxConnectionsPerAddress)});
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http.set_tcp_nodelay(true);
  http.set_keep_alive_max_count(o.keepAliveMaxCount);
  http.set_keep_alive_timeout(o.keepAliveTimeoutSec);
  http.set_payload_max_length(o.maxUploadBytes + (1u << 20));
  http.set_mount_point("/web", o.webRoot);
  impl_->Routes();
}

Server::~Server() { Stop(); }

void Server::OnSessionStart(std::function<void(ui::UiSession&)> fn) {
  impl_->sessions.onStart = std::move(fn);
}
SessionRegistry& Server::Sessions() { return impl_->sessions; }
int Server::Port() const { return impl_->port; }

int Server::Bind() {
  if (impl_->bound) return impl_->port;
  auto& o = impl_->opts;
  if (o.port == 0) {
    impl_->port = impl_->http.bind_to_any_port(o.address);
  } else {
    impl_->port = impl_->http.bind_to_port(o.address, o.port) ? o.port : -1;
  }
  impl_->bound = impl_->port > 0;
  if (impl_->bound) impl_->http.WidenBacklog();
  return impl_->bound ? impl_->port : -1;
}

bool Server::Listen() {
  if (!impl_->bound && Bind() < 0) return false;
  if (!impl_->sweeper.joinable()) {
    const int64_t every = std::clamp<int64_t>(impl_->sessions.ShortestTimeoutMs() / 4, 1000, 60000);
    impl_->sweeper = std::thread([this, every] {
      std::unique_lock<std::mutex> lock(impl_->stopMu);
      while (!impl_->stopCv.wait_for(lock, std::chrono::milliseconds(every),
                                     [this] { return impl_->stopping; })) {
        lock.unlock();
        impl_->sessions.Sweep();
        lock.lock();
      }
    });
  }
  return impl_->http.listen_after_bind();
}

bool Server::Start() {
  if (Bind() < 0) return false;
  impl_->listener = std::thread([this] {
    Listen();
    impl_->listenDone = true;
  });
  // stop() only reaches a loop that runs; the socket already queues connections.
  while (!impl_->http.is_running() && !impl_->listenDone) std::this_thread::yield();
  return impl_->http.is_running();
}

void Server::Stop() {
  {
    std::lock_guard<std::mutex> lock(impl_->stopMu);
    impl_->stopping = true;
  }
  impl_->stopCv.notify_all();
  impl_->http.WakeAll();
  impl_->http.stop();
  if (impl_->listener.joinable()) impl_->listener.join();
  if (impl_->sweeper.joinable()) impl_->sweeper.join();
}

}  // namespace balemo::web
