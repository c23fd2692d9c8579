// The HTTP side, over real loopback connections: cookies, bad requests,
// time-out, the cap on sessions, the session cache, uploads and clients that
// are slow or open too many connections.
#include "platform/web/server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/ui/ui.h"
#include "testkit/textmatch.h"

namespace {

using namespace balemo;
using nlohmann::json;
namespace fs = std::filesystem;

class Tfsaludo : public ui::Form {
 public:
  static inline std::atomic<int> alive{0};
  // What "btnlento" waits for before it answers (and signs in when the name
  // typed is "entrar").
  static inline std::function<void()> pause;
  ui::Edit editnombre{this, "editnombre"};
  ui::Label lblsaludo{this, "lblsaludo"};
  ui::Button btnsaludar{this, "btnsaludar", "Saludar"};
  ui::Button btnarchivo{this, "btnarchivo"};
  ui::Button btnrenovar{this, "btnrenovar"};
  ui::Button btnentrar{this, "btnentrar"};
  ui::Button btnsalir{this, "btnsalir"};
  ui::Button btnpreguntar{this, "btnpreguntar"};
  ui::Button btndescargar{this, "btndescargar"};
  ui::Button btnlento{this, "btnlento"};
  ui::FileUpload upadjunto{this, "upadjunto", "Adjuntar"};
  Tfsaludo() : Form("fsaludo") {
    ++alive;
    btnsaludar.OnClick = [this](ui::Control&) { lblsaludo.SetCaption("Hola " + editnombre.Text()); };
    btnarchivo.OnClick = [this](ui::Control&) {
      std::string path;
      // "hoja ..." asks for a spreadsheet file.
      const std::string nombre = editnombre.Text();
      const std::string ext = nombre.rfind("hoja", 0) == 0     ? "xlsx"
                              : nombre.rfind("pagina", 0) == 0 ? "html"
                                                               : "pdf";
      std::string url = ui::NewCacheFileUrl(ext, &path);
      std::ofstream(path) << "reporte de " << editnombre.Text();
      // "Reporte ..." is a print, kept under its title when saved.
      if (nombre.rfind("Reporte", 0) == 0) ui::NameShownFile(path, nombre + ".pdf");
      lblsaludo.SetCaption(url);
    };
    btnrenovar.OnClick = [](ui::Control&) { ui::RenewSessionId(); };
    // What the sign-in does once the password is right.
    btnentrar.OnClick = [](ui::Control&) {
      ui::RenewSessionId();
      ui::MarkSessionSignedIn();
    };
    btnsalir.OnClick = [](ui::Control&) { ui::TerminateSession(); };
    btnpreguntar.OnClick = [this](ui::Control&) {
      if (ui::MessageDlg("Seguro?", ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) lblsaludo.SetCaption("si");
    };
    // A stored file sent under the name typed, whatever the cache calls it.
    btndescargar.OnClick = [this](ui::Control&) {
      std::string path;
      ui::NewCacheFileUrl("bin", &path);
      std::ofstream(path) << "contenido";
      ui::SendFile(path, editnombre.Text());
    };
    btnlento.OnClick = [this](ui::Control&) {
      if (pause) pause();
      if (editnombre.Text() == "entrar") {
        ui::RenewSessionId();
        ui::MarkSessionSignedIn();
      }
    };
    upadjunto.OnCompleted = [this](ui::Control&) {
      std::ifstream in(upadjunto.CacheFile());
      std::string content((std::istreambuf_iterator<char>(in)), {});
      lblsaludo.SetCaption(upadjunto.FileName() + ":" + content);
    };
  }
  ~Tfsaludo() override { --alive; }
};

struct Reply {
  int status = 0;
  json body;
  std::string raw, setCookie, disposition;
};

// One browser: keeps its cookie, one keep-alive connection.
class Browser {
 public:
  explicit Browser(int port) : cli_("127.0.0.1", port) {
    cli_.set_keep_alive(true);
    cli_.set_tcp_nodelay(true);
  }
  std::string cookie;
  int formId = 0;

  Reply Get(const std::string& path) {
    auto r = cli_.Get(path.c_str(), Headers());
    return Take(r);
  }
  Reply Post(const std::string& path, const std::string& body) {
    auto r = cli_.Post(path.c_str(), Headers(), body, "application/json");
    return Take(r);
  }
  // Opens the page and draws it; remembers the demonstration form's id.
  Reply Open() {
    Get("/");
    Reply r = Post("/api/start", "{}");
    for (auto& op : r.body["ops"])
      if (op["op"] == "form") formId = op["f"];
    return r;
  }
  Reply Click(const std::string& button, const std::string& name = "") {
    json b = {{"events", {{{"f", formId}, {"c", button}, {"e", "click"}}}}};
    if (!name.empty()) b["values"] = {{{"f", formId}, {"c", "editnombre"}, {"v", name}}};
    return Post("/api/event", b.dump());
  }
  httplib::Client& client() { return cli_; }
  httplib::Headers Headers() const {
    httplib::Headers h;
    if (!cookie.empty()) h.emplace("Cookie", std::string(web::kSessionCookie) + "=" + cookie);
    return h;
  }

 private:
  Reply Take(const httplib::Result& r) {
    Reply out;
    if (!r) return out;
    out.status = r->status;
    out.raw = r->body;
    out.setCookie = r->get_header_value("Set-Cookie");
    out.disposition = r->get_header_value("Content-Disposition");
    const auto m = testkit::Pattern(std::string(web::kSessionCookie) + "=([0-9a-f]*)").Search(out.setCookie);
    if (!m.empty()) cookie = m[1];
    out.body = json::parse(r->body, nullptr, false);
    return out;
  }
  httplib::Client cli_;
};

// The label's caption as the last answer set it.
std::string Caption(const Reply& r, const std::string& control = "lblsaludo") {
  std::string out;
  for (auto& op : r.body["ops"])
    if (op["op"] == "set" && op["c"] == control && op["p"].contains("cap")) out = op["p"]["cap"];
  return out;
}

// A raw TCP connection from a chosen loopback address, for requests that no
// well-behaved client sends. Waits are bounded: they only guard against a
// server that never answers.
class RawConnection {
 public:
  explicit RawConnection(int port, const char* from = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    connected_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                 ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
  }
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Connected() const { return connected_; }
  // Hangs up with a reset, as a browser whose tab was closed: nothing the
  // server sends after it reaches anybody.
  void Reset() {
    const linger now{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::close(fd_);
    fd_ = -1;
  }
  bool Send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // True when the server answered or hung up within waitMs.
  bool ServerSpoke(int waitMs) {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, waitMs) > 0;
  }
  // One whole answer on a connection the server keeps open (headers and the
  // body its Content-Length announces); what came when the server closed or
  // guardMs passed otherwise.
  std::string ReadAnswer(int guardMs = 5000) {
    std::string out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
    for (;;) {
      const size_t end = out.find("\r\n\r\n");
      if (end != std::string::npos) {
        const auto m = testkit::Pattern("Content-Length: *([0-9]+)", true).Search(out.substr(0, end));
        const size_t length = m.empty() ? 0 : std::stoul(m[1]);
        if (out.size() >= end + 4 + length) return out;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ServerSpoke(static_cast<int>(left.count()))) return out;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return out;
      out.append(buf, static_cast<size_t>(n));
    }
  }
  // Everything the server sends until it closes, or what came within guardMs.
  std::string ReadAll(int guardMs = 5000) {
    std::string out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ServerSpoke(static_cast<int>(left.count()))) break;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

class ServerTest : public ::testing::Test {
 protected:
  void Boot(size_t maxSessions = 100, size_t maxEventBytes = 1 << 20) {
    BootWith([&](web::ServerOptions& o) {
      o.maxEventBytes = maxEventBytes;
      o.sessions.maxSessions = maxSessions;
    });
  }
  void BootWith(const std::function<void(web::ServerOptions&)>& tune) {
    web::ServerOptions o;
    o.port = 0;
    o.threads = 8;
    o.sessions.timeoutMs = 1000;
    o.sessions.cacheRoot = cacheRoot_ =
        (fs::temp_directory_path() / ("balemo-web-" + web::RandomId())).string();
    tune(o);
    server_ = std::make_unique<web::Server>(o, [this] { return now_.load(); });
    server_->OnSessionStart([this](ui::UiSession& s) {
      if (onStart_) onStart_();
      s.GetFormInstance<Tfsaludo>().Show();
    });
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    server_.reset();
    Tfsaludo::pause = nullptr;
    std::error_code ec;
    fs::remove_all(cacheRoot_, ec);
  }
  int Port() { return server_->Port(); }
  std::atomic<int64_t> now_{1000000};
  std::function<void()> onStart_;  // runs before each new session's first form
  std::string cacheRoot_;
  std::unique_ptr<web::Server> server_;
};

TEST_F(ServerTest, TheSessionCookieIsRandomHttpOnlyAndStrict) {
  Boot();
  Browser a(Port()), b(Port());
  Reply page = a.Get("/");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.raw.find("<title>Balemo</title>"), std::string::npos);
  Reply ra = a.Post("/api/start", "{}"), rb = b.Post("/api/start", "{}");
  EXPECT_EQ(ra.status, 200);
  EXPECT_TRUE(testkit::FullMatch(ra.setCookie, "BALEMO_SID=[0-9a-f]{32}; Path=/; HttpOnly; SameSite=Strict"))
      << ra.setCookie;
  EXPECT_NE(a.cookie, b.cookie);
  // A page reload keeps the session.
  EXPECT_EQ(a.Get("/").setCookie, "");
  EXPECT_EQ(a.Post("/api/start", "{}").setCookie, "");
}

TEST_F(ServerTest, AnEventRoundTrip) {
  Boot();
  Browser a(Port());
  Reply start = a.Open();
  ASSERT_EQ(start.status, 200);
  ASSERT_GT(a.formId, 0);
  Reply r = a.Click("btnsaludar", "Eva");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(Caption(r), "Hola Eva");
  // A reload draws the form again, as it now is.
  Reply again = a.Post("/api/start", "{}");
  ASSERT_EQ(again.body["ops"].size(), 1u);
  EXPECT_EQ(again.body["ops"][0]["op"], "form");
}

TEST_F(ServerTest, BadRequestsGet400AndChangeNothing) {
  Boot(100, 4096);
  Browser a(Port());
  a.Open();
  const std::string f = std::to_string(a.formId);
  const std::string typed = R"({"f":)" + f + R"(,"c":"editnombre","v":"Mal"})";
  for (const std::string& body : {
           std::string("{not json"),
           std::string(R"({"values":5})"),
           R"({"values":[)" + typed + R"(],"events":[{"f":)" + f + R"(,"c":"btnnada","e":"click"}]})",
           R"({"values":[)" + typed + R"(],"events":[{"f":999,"c":"btnsaludar","e":"click"}]})",
           R"({"values":[)" + typed + R"(],"answer":{"id":1,"r":6}})",
           R"({"values":[)" + typed + R"(,{"f":)" + f + R"(,"c":"x","v":")" + std::string(5000, 'a') +
               R"("}]})",
       }) {
    Reply r = a.Post("/api/event", body);
    EXPECT_EQ(r.status, 400) << body.substr(0, 120);
    EXPECT_TRUE(r.body.contains("error")) << r.raw;
  }
  EXPECT_EQ(Caption(a.Click("btnsaludar")), "Hola ");
}

TEST_F(ServerTest, AStaleSessionIdIsRefusedClearly) {
  Boot();
  Browser a(Port());
  a.cookie = std::string(32, 'a');
  Reply r = a.Post("/api/event", "{}");
  EXPECT_EQ(r.status, 410);
  EXPECT_EQ(r.body["error"], "La sesión ha terminado. Recargue la página para iniciar una nueva.");
  // The reload it asks for starts a new session under a new id.
  const std::string stale = a.cookie;
  EXPECT_EQ(a.Post("/api/start", "{}").status, 200);
  EXPECT_NE(a.cookie, stale);
  EXPECT_EQ(server_->Sessions().Count(), 1u);
}

TEST_F(ServerTest, SignInRenewsTheIdAndSignOutEndsTheSession) {
  Boot();
  Browser a(Port());
  a.Open();
  const std::string old = a.cookie;
  Reply r = a.Click("btnrenovar");
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(a.cookie, old);
  EXPECT_EQ(a.Click("btnsaludar", "Eva").status, 200);
  Browser thief(Port());
  thief.cookie = old;
  thief.formId = a.formId;
  EXPECT_EQ(thief.Click("btnsaludar").status, 410);

  int before = Tfsaludo::alive;
  Reply out = a.Click("btnsalir");
  EXPECT_EQ(out.body["ops"].back()["op"], "ended");
  EXPECT_NE(out.setCookie.find("Max-Age=0"), std::string::npos);
  EXPECT_EQ(Tfsaludo::alive, before - 1);
  EXPECT_EQ(server_->Sessions().Count(), 0u);
}

TEST_F(ServerTest, TimeOutFreesFormsCacheAndWaitingHandlers) {
  Boot();
  Browser idle(Port()), busy(Port());
  idle.Open();
  busy.Open();
  Reply file = idle.Click("btnarchivo", "Ana");
  const std::string url = Caption(file);
  ASSERT_EQ(idle.Get(url).status, 200);
  idle.Click("btnpreguntar");  // a handler waits for an answer that never comes
  const int before = Tfsaludo::alive;
  fs::path folder = fs::path(cacheRoot_) / url.substr(7, 32);
  ASSERT_TRUE(fs::exists(folder));

  now_ += 600;
  EXPECT_EQ(busy.Click("btnsaludar").status, 200);  // a request keeps a session alive
  now_ += 600;
  EXPECT_EQ(server_->Sessions().Sweep(), 1u);
  EXPECT_EQ(Tfsaludo::alive, before - 1);
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(idle.Click("btnsaludar").status, 410);
  EXPECT_EQ(busy.Click("btnsaludar").status, 200);
}

TEST_F(ServerTest, TheCapOnSessionsShowsAClearPage) {
  Boot(2);
  Browser a(Port()), b(Port()), c(Port());
  // Every place belongs to a signed-in user: nobody is pushed out.
  for (Browser* user : {&a, &b}) {
    EXPECT_EQ(user->Open().status, 200);
    EXPECT_EQ(user->Click("btnentrar").status, 200);
  }
  EXPECT_EQ(c.Get("/").status, 200);  // the page itself loads, and asks for a place
  Reply full = c.Post("/api/start", "{}");
  EXPECT_EQ(full.status, 503);
  EXPECT_EQ(full.body["busy"]["title"], "Balemo");
  EXPECT_EQ(full.body["busy"]["text"][0],
            "El servidor atiende en este momento el número máximo de sesiones.");
  EXPECT_TRUE(c.cookie.empty());
  EXPECT_EQ(Caption(a.Click("btnsaludar", "Eva")), "Hola Eva");
  now_ += 2000;  // both time out: room again
  EXPECT_EQ(c.Open().status, 200);
  EXPECT_FALSE(c.cookie.empty());
}

// Page loads hold no place, and one address asking for sessions again and
// again holds only its few sign-in pages, the oldest giving way: a newcomer
// from elsewhere signs in at once, and nobody who took a place before him
// loses it.
TEST_F(ServerTest, AFloodFromOneAddressCannotLockANewcomerOut) {
  BootWith([](web::ServerOptions& o) {
    o.sessions.maxSessions = 6;
    o.sessions.anonymousPerAddress = 3;
    o.trustedProxies = {"127.0.0.1"};
  });
  Browser user(Port()), early(Port());
  user.Open();
  ASSERT_EQ(user.Click("btnentrar").status, 200);
  ASSERT_EQ(early.Open().status, 200);  // signing in, slowly
  ASSERT_EQ(early.Click("btnsaludar").status, 200);
  httplib::Client flood("127.0.0.1", Port());
  flood.set_keep_alive(true);
  flood.set_tcp_nodelay(true);
  const httplib::Headers from{{"X-Forwarded-For", "198.51.100.7"}};
  int refused = 0;
  for (int i = 0; i < 300; ++i) {
    auto page = flood.Get("/", from);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    auto start = flood.Post("/api/start", from, "{}", "application/json");
    ASSERT_TRUE(start);
    refused += start->status == 503;
  }
  // Each page of the flood reached its sign-in form and gave way to the next.
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(server_->Sessions().Count(), 5u);
  EXPECT_EQ(server_->Sessions().Placed(), 2u);
  Browser newcomer(Port());
  EXPECT_EQ(newcomer.Open().status, 200);
  EXPECT_FALSE(newcomer.cookie.empty());
  EXPECT_EQ(newcomer.Click("btnentrar").status, 200);
  EXPECT_EQ(Caption(newcomer.Click("btnsaludar", "Ana")), "Hola Ana");
  EXPECT_EQ(Caption(early.Click("btnsaludar", "Beto")), "Hola Beto");
  EXPECT_EQ(Caption(user.Click("btnsaludar", "Eva")), "Hola Eva");
}

TEST_F(ServerTest, ASessionThatNeverSignedInEndsSoonWhenIdle) {
  BootWith([](web::ServerOptions& o) { o.sessions.anonymousTimeoutMs = 100; });
  Browser swept(Port()), found(Port()), user(Port());
  swept.Open();
  found.Open();
  user.Open();
  user.Click("btnentrar");
  now_ += 150;
  EXPECT_EQ(found.Click("btnsaludar").status, 410);  // refused on its next request
  EXPECT_EQ(server_->Sessions().Sweep(), 1u);        // and the other by the sweep
  EXPECT_EQ(swept.Click("btnsaludar").status, 410);
  EXPECT_EQ(Caption(user.Click("btnsaludar", "Eva")), "Hola Eva");
  now_ += 900;  // the signed-in time-out still holds
  EXPECT_EQ(server_->Sessions().Sweep(), 0u);
  now_ += 200;
  EXPECT_EQ(server_->Sessions().Sweep(), 1u);
  EXPECT_EQ(user.Click("btnsaludar").status, 410);
}

// A page waiting for its user to sign in keeps its place by saying so, as
// often as its answers ask; once signed in it is told to stop, and the
// signed-in time-out is the one that counts.
TEST_F(ServerTest, APageNotSignedInKeepsItsPlaceByAskingAgain) {
  BootWith([](web::ServerOptions& o) {
    o.sessions.anonymousTimeoutMs = 3000;
    o.sessions.timeoutMs = 100000;
  });
  Browser page(Port());
  page.Open();
  auto alive = [&page] { return page.client().Post("/api/alive", page.Headers(), "", "text/plain"); };
  auto first = alive();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 204);
  EXPECT_EQ(first->get_header_value("X-Balemo-Alive"), "1000");
  for (int i = 0; i < 5; ++i) {
    now_ += 2000;  // each step within the time-out, all of them well past it
    auto r = alive();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 204) << i;
  }
  EXPECT_EQ(server_->Sessions().Sweep(), 0u);
  ASSERT_EQ(page.Click("btnentrar").status, 200);
  auto after = alive();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 204);
  EXPECT_FALSE(after->has_header("X-Balemo-Alive"));
  now_ += 50000;  // long past the time-out of a session not signed in
  EXPECT_EQ(Caption(page.Click("btnsaludar", "Eva")), "Hola Eva");
  // A page whose session is gone is told so.
  Browser stranger(Port());
  stranger.cookie = std::string(32, 'b');
  auto gone = stranger.client().Post("/api/alive", stranger.Headers(), "", "text/plain");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->status, 410);
}

TEST_F(ServerTest, APathWithAControlCharacterGets400) {
  Boot();
  for (const std::string& line : {
           std::string("GET /%00 HTTP/1.1"),
           std::string("GET /web/index.html%00.png HTTP/1.1"),
           std::string("GET /web/%01index.html HTTP/1.1"),
           std::string("GET /%7F HTTP/1.1"),
           std::string("GET /cache/abc/a%0d%0aSet-Cookie:%20x HTTP/1.1"),
           std::string("GET /web/\x1b"
                       "index.html HTTP/1.1"),  // a raw escape
           std::string("POST /api/start%00 HTTP/1.1"),
       }) {
    RawConnection c(Port());
    ASSERT_TRUE(c.Connected());
    c.Send(line + "\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    const std::string answer = c.ReadAll();
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << line << "\n" << answer.substr(0, 200);
  }
  RawConnection fine(Port());
  fine.Send("GET /web/index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(fine.ReadAll().substr(0, 12), "HTTP/1.1 200");
}

// A client that sends a byte now and then is cut off once the time for the
// headers, or for the body after them, is up, however steadily it trickles.
TEST_F(ServerTest, ARequestMustArriveWholeInBoundedTime) {
  BootWith([](web::ServerOptions& o) {
    o.requestHeaderTimeoutMs = 200;
    o.requestBodyTimeoutMs = 300;
  });
  struct Case {
    const char* what;
    std::string start;
  };
  for (const Case& c : {
           Case{"headers", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Lento: "},
           Case{"body",
                "POST /api/event HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                "Content-Length: 100000\r\n\r\n{\"values\":\""},
       }) {
    RawConnection slow(Port());
    ASSERT_TRUE(slow.Send(c.start)) << c.what;
    bool cut = false;
    // One byte each time the server has stayed silent for 20 ms; gives up
    // after 500 bytes (10 s) so that a server that never cuts fails the test.
    for (int i = 0; i < 500 && !cut; ++i) cut = slow.ServerSpoke(20) || !slow.Send("a");
    EXPECT_TRUE(cut) << c.what;
  }
}

TEST_F(ServerTest, OneAddressHoldsABoundedNumberOfConnections) {
  BootWith([](web::ServerOptions& o) {
    o.maxConnectionsPerAddress = 2;
    o.keepAliveTimeoutSec = 60;  // the two browsers' connections stay open for the test
  });
  Browser a(Port()), b(Port());
  ASSERT_EQ(a.Get("/").status, 200);
  ASSERT_EQ(b.Get("/").status, 200);
  RawConnection third(Port());
  third.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  const std::string refused = third.ReadAll();
  EXPECT_EQ(refused.substr(0, 12), "HTTP/1.1 503") << refused;
  EXPECT_NE(refused.find("Demasiadas conexiones desde esta dirección."), std::string::npos);
  RawConnection other(Port(), "127.0.0.2");
  ASSERT_TRUE(other.Connected());
  other.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(other.ReadAll().substr(0, 12), "HTTP/1.1 200");
  EXPECT_EQ(a.Get("/").status, 200);  // the held connections still serve their browsers
}

// Slow headers from one address (the classic way to starve a threaded
// server) leave the rest of the pool to everybody else, with the server's
// own defaults for threads and connections.
TEST_F(ServerTest, ThreeHundredTricklingConnectionsDoNotStarveAnotherClient) {
  BootWith([](web::ServerOptions& o) {
    o.threads = 0;
    o.requestHeaderTimeoutMs = 60000;  // none is cut off while the test runs
  });
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 300; ++i) {
    slow.push_back(std::make_unique<RawConnection>(Port()));
    ASSERT_TRUE(slow.back()->Connected()) << i;
    slow.back()->Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Lento: a");
  }
  RawConnection other(Port(), "127.0.0.2");
  ASSERT_TRUE(other.Connected());
  other.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  const std::string answer = other.ReadAll(3000);
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << answer.substr(0, 200);
}

// Idle keep-alive connections wait without a worker: with four workers and
// six hundred browsers that have each had their answer and keep their
// connection, a newcomer is still answered at once, and so are they again.
TEST_F(ServerTest, IdleKeepAliveConnectionsHoldNoWorker) {
  BootWith([](web::ServerOptions& o) {
    o.threads = 4;
    o.maxConnectionsPerAddress = 1000;
    o.keepAliveTimeoutSec = 60;
  });
  const std::string request = "GET /web/index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 600; ++i) {
    idle.push_back(std::make_unique<RawConnection>(Port()));
    ASSERT_TRUE(idle.back()->Connected()) << i;
    ASSERT_TRUE(idle.back()->Send(request)) << i;
  }
  for (size_t i = 0; i < idle.size(); ++i) ASSERT_EQ(idle[i]->ReadAnswer().substr(0, 12), "HTTP/1.1 200") << i;
  RawConnection newcomer(Port(), "127.0.0.2");
  ASSERT_TRUE(newcomer.Connected());
  newcomer.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  // A server that gives each open connection a thread never answers here.
  const std::string answer = newcomer.ReadAll(1000);
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << answer.substr(0, 200);
  for (size_t i = 0; i < idle.size(); i += 50) {
    ASSERT_TRUE(idle[i]->Send(request)) << i;
    EXPECT_EQ(idle[i]->ReadAnswer().substr(0, 12), "HTTP/1.1 200") << i;
  }
}

// After an answer the next request on the same connection is read whichever
// way it comes: at once or in pieces, some after a pause long enough for
// the connection to go back to waiting, malformed, or behind another; and
// so too when it comes only after such a pause, on a connection the server
// no longer waits on after each answer.
TEST_F(ServerTest, TheNextRequestOnAKeptConnectionIsReadHoweverItArrives) {
  Boot();
  const std::string get = "GET /web/index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const std::string post =
      "POST /api/event HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> pieces;  // sent one by one, a pause between them
    int pauseMs;
    std::vector<std::string> answers;  // the status lines, in order
  };
  // A POST without a session is read whole and then told the session ended.
  for (const int lateMs : {0, 30})
  for (const Case& c : {
           Case{"whole", {get}, 0, {"HTTP/1.1 200"}},
           Case{"headers in two pieces", {get.substr(0, 20), get.substr(20)}, 30, {"HTTP/1.1 200"}},
           Case{"headers then body at once", {post, "{}"}, 0, {"HTTP/1.1 410"}},
           Case{"headers then body later", {post, "{}"}, 30, {"HTTP/1.1 410"}},
           Case{"half the body later", {post + "{", "}"}, 30, {"HTTP/1.1 410"}},
           Case{"two behind each other", {get + post + "{}"}, 0, {"HTTP/1.1 200", "HTTP/1.1 410"}},
           Case{"malformed", {"NO ES HTTP\r\n\r\n"}, 0, {"HTTP/1.1 400"}},
       }) {
    RawConnection conn(Port());
    ASSERT_TRUE(conn.Send(get)) << c.what;
    ASSERT_EQ(conn.ReadAnswer().substr(0, 12), "HTTP/1.1 200") << c.what;
    if (lateMs > 0) {
      // Requests that come late teach the server to stop waiting for them.
      for (int i = 0; i < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
        ASSERT_TRUE(conn.Send(get)) << c.what;
        ASSERT_EQ(conn.ReadAnswer().substr(0, 12), "HTTP/1.1 200") << c.what;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
    }
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
      ASSERT_TRUE(conn.Send(c.pieces[i])) << c.what;
    }
    std::string answers;
    for (size_t i = 0; i < c.answers.size() && answers.find(c.answers.back()) == std::string::npos; ++i)
      answers += conn.ReadAnswer();
    size_t at = 0;
    for (const std::string& status : c.answers) {
      at = answers.find(status, at);
      ASSERT_NE(at, std::string::npos) << c.what << " " << lateMs << ": " << status << "\n" << answers.substr(0, 300);
      ++at;
    }
    if (c.answers.back() == "HTTP/1.1 400") continue;  // that one closes the connection
    // The connection still reads its requests where they begin.
    ASSERT_TRUE(conn.Send(get)) << c.what;
    EXPECT_EQ(conn.ReadAnswer().substr(0, 12), "HTTP/1.1 200") << c.what;
  }
  // A client that waits to be asked for its body is asked.
  RawConnection conn(Port());
  ASSERT_TRUE(conn.Send(get));
  ASSERT_EQ(conn.ReadAnswer().substr(0, 12), "HTTP/1.1 200");
  ASSERT_TRUE(conn.Send(post.substr(0, post.size() - 2) + "Expect: 100-continue\r\n\r\n"));
  ASSERT_EQ(conn.ReadAnswer().substr(0, 12), "HTTP/1.1 100");
  ASSERT_TRUE(conn.Send("{}"));
  EXPECT_EQ(conn.ReadAnswer().substr(0, 12), "HTTP/1.1 410");
}

// Stopping the server does not wait for its clients: idle ones and one in
// the middle of its headers are all hung up on.
TEST_F(ServerTest, StopClosesEveryConnectionAtOnce) {
  BootWith([](web::ServerOptions& o) {
    o.keepAliveTimeoutSec = 60;
    o.requestHeaderTimeoutMs = 60000;
  });
  RawConnection idle(Port()), trickling(Port()), silent(Port());
  idle.Send("GET /web/index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  ASSERT_EQ(idle.ReadAnswer().substr(0, 12), "HTTP/1.1 200");
  trickling.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Lento: a");
  ASSERT_FALSE(trickling.ServerSpoke(50));
  server_->Stop();
  for (RawConnection* c : {&idle, &trickling, &silent}) {
    EXPECT_TRUE(c->ServerSpoke(1000));
    EXPECT_EQ(c->ReadAll(1000), "");
  }
}

// The browser client's files: what the folder holds, with the type the
// browser needs, and nothing outside it, hidden or reached through a link.
TEST_F(ServerTest, TheClientFolderServesItsOwnFilesOnly) {
  const fs::path top = fs::temp_directory_path() / ("balemo-webroot-" + web::RandomId());
  const fs::path root = top / "web";
  fs::create_directories(root / "modulos");
  std::ofstream(root / "index.html") << "<title>Balemo</title>";
  std::ofstream(root / "modulos" / "app.mjs") << "export const a = 1;";
  std::ofstream(root / "estilo.css") << "body{}";
  std::ofstream(root / "logo.svg") << "<svg/>";
  std::ofstream(root / "letra.woff2") << "wOF2";
  std::ofstream(root / "app.js.map") << "{}";
  std::ofstream(root / ".oculto") << "secreto";
  std::ofstream(top / "fuera.txt") << "secreto";
  fs::create_symlink(top / "fuera.txt", root / "enlace.txt");
  BootWith([&](web::ServerOptions& o) { o.webRoot = root.string(); });
  struct Case {
    const char* path;
    int status;
    const char* type;
  };
  for (const Case& c : {
           Case{"/web/index.html", 200, "text/html; charset=utf-8"},
           Case{"/web/modulos/app.mjs", 200, "text/javascript; charset=utf-8"},
           Case{"/web/estilo.css", 200, "text/css; charset=utf-8"},
           Case{"/web/logo.svg", 200, "image/svg+xml"},
           Case{"/web/letra.woff2", 200, "font/woff2"},
           Case{"/web/app.js.map", 200, "application/json"},
           Case{"/web/.oculto", 404, nullptr},
           Case{"/web/modulos/../../fuera.txt", 404, nullptr},
           Case{"/web/%2e%2e/fuera.txt", 404, nullptr},
           Case{"/web/modulos/%2E%2E%2F..%2Ffuera.txt", 404, nullptr},
           Case{"/web/enlace.txt", 404, nullptr},
           Case{"/web//etc/passwd", 404, nullptr},
           Case{"/web/modulos", 404, nullptr},
           Case{"/web/nada.js", 404, nullptr},
       }) {
    RawConnection conn(Port());
    conn.Send(std::string("GET ") + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const std::string answer = conn.ReadAll();
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + std::to_string(c.status)) << c.path;
    EXPECT_EQ(answer.find("secreto"), std::string::npos) << c.path;
    if (c.type) {
      EXPECT_NE(answer.find(std::string("Content-Type: ") + c.type + "\r\n"), std::string::npos) << c.path;
    }
  }
  // HEAD tells the length of what GET would send, without sending it.
  RawConnection head(Port());
  head.Send("HEAD /web/estilo.css HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  const std::string answer = head.ReadAll();
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200");
  EXPECT_NE(answer.find("Content-Length: 6\r\n"), std::string::npos) << answer;
  EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "");
  server_.reset();
  fs::remove_all(top);
}

TEST_F(ServerTest, CacheFilesGoOnlyToTheirOwnSession) {
  Boot();
  Browser a(Port()), b(Port()), nobody(Port());
  a.Open();
  b.Open();
  const std::string url = Caption(a.Click("btnarchivo", "Ana"));
  ASSERT_EQ(url.rfind("/cache/", 0), 0u);
  Reply own = a.Get(url);
  EXPECT_EQ(own.status, 200);
  EXPECT_EQ(own.raw, "reporte de Ana");
  EXPECT_EQ(b.Get(url).status, 404);
  EXPECT_EQ(nobody.Get(url).status, 404);
  const std::string base = url.substr(0, url.rfind('/') + 1);
  for (const char* name : {"..%2F..%2Fetc%2Fpasswd", "%2E%2E", ".hidden", "a%5Cb"}) {
    EXPECT_EQ(a.Get(base + name).status, 400) << name;
  }
  EXPECT_EQ(a.Get(base + "f999_missing.txt").status, 404);
}

TEST_F(ServerTest, ReportsAndPicturesShowInPlaceAndEverythingElseDownloads) {
  Boot();
  Browser a(Port());
  a.Open();
  const std::string sheet = Caption(a.Click("btnarchivo", "hoja de Ana"));
  ASSERT_EQ(sheet.substr(sheet.size() - 5), ".xlsx");
  Reply got = a.Get(sheet);
  EXPECT_EQ(got.status, 200);
  const std::string name = sheet.substr(sheet.rfind('/') + 1);
  EXPECT_EQ(got.disposition, "attachment; filename=\"" + name + "\"");
  EXPECT_EQ(a.Get(Caption(a.Click("btnarchivo", "Ana"))).disposition, "");
  // A print shows in place and is saved under its title.
  Reply print = a.Get(Caption(a.Click("btnarchivo", "Reporte de Ana")));
  EXPECT_EQ(print.raw, "reporte de Reporte de Ana");
  EXPECT_EQ(print.disposition.rfind("inline; filename=\"Reporte de Ana.pdf\"; filename*=UTF-8''", 0), 0u)
      << print.disposition;
  // A page in the cache (an uploaded one, say) is never run as the application's own.
  const std::string page = Caption(a.Click("btnarchivo", "pagina de Ana"));
  EXPECT_EQ(a.Get(page).disposition, "attachment; filename=\"" + page.substr(page.rfind('/') + 1) + "\"");
}

// Names as a download is sent under: the quoted name old browsers read and
// the full one in UTF-8; a name with folders in it is flattened to a name,
// never a path.
struct DownloadName {
  const char* name;
  const char* quoted;
  const char* disposition;
};
const DownloadName kDownloadNames[] = {
    {"Recibo de caja.pdf", "Recibo de caja.pdf",
     R"(attachment; filename="Recibo de caja.pdf"; filename*=UTF-8''Recibo%20de%20caja.pdf)"},
    {"../../etc/passwd", ".._.._etc_passwd", R"(attachment; filename=".._.._etc_passwd"; filename*=UTF-8''.._.._etc_passwd)"},
    {"..\\a.exe", ".._a.exe", R"(attachment; filename=".._a.exe"; filename*=UTF-8''.._a.exe)"},
    {"fact\"ura\r\n.pdf", "fact_ura.pdf", R"(attachment; filename="fact_ura.pdf"; filename*=UTF-8''fact%22ura.pdf)"},
    {"Señal; x=1.txt", "Se__al; x=1.txt",
     R"(attachment; filename="Se__al; x=1.txt"; filename*=UTF-8''Se%C3%B1al%3B%20x%3D1.txt)"},
    {"..", "archivo", R"(attachment; filename="archivo"; filename*=UTF-8''archivo)"},
};

TEST(AttachmentDisposition, QuotesTheNameAndKeepsItAName) {
  for (const DownloadName& c : kDownloadNames) EXPECT_EQ(web::AttachmentDisposition(c.name), c.disposition) << c.name;
  // A file shown in place is named the same way.
  for (const DownloadName& c : kDownloadNames)
    EXPECT_EQ(web::InlineDisposition(c.name), "inline" + std::string(c.disposition).substr(10)) << c.name;
}

// A download reaches the browser as an operation naming its cache file, and
// the file comes with the name it was sent under, to its own session only.
TEST_F(ServerTest, ADownloadIsSavedUnderTheNameItWasGiven) {
  Boot();
  Browser a(Port()), b(Port());
  a.Open();
  b.Open();
  for (const DownloadName& c : kDownloadNames) {
    Reply r = a.Click("btndescargar", c.name);
    ASSERT_EQ(r.status, 200) << c.name;
    std::string url;
    for (auto& op : r.body["ops"])
      if (op["op"] == "download") {
        url = op["url"];
        EXPECT_EQ(op["name"], c.name);
      }
    ASSERT_EQ(url.rfind("/cache/", 0), 0u) << c.name;
    EXPECT_EQ(url.find(c.quoted), std::string::npos) << c.name;
    Reply got = a.Get(url);
    EXPECT_EQ(got.status, 200) << c.name;
    EXPECT_EQ(got.raw, "contenido") << c.name;
    // The test client decodes the header's percent signs; the quoted part is as sent.
    const std::string quoted = std::string("attachment; filename=\"") + c.quoted + "\"; filename*=UTF-8''";
    EXPECT_EQ(got.disposition.substr(0, quoted.size()), quoted) << c.name;
    EXPECT_EQ(b.Get(url).status, 404) << c.name;
  }
  // A cache file that was not sent as a download keeps its own name.
  const std::string sheet = Caption(a.Click("btnarchivo", "hoja"));
  EXPECT_EQ(a.Get(sheet).disposition, "attachment; filename=\"" + sheet.substr(sheet.rfind('/') + 1) + "\"");
}

TEST(SafeCacheName, OnlyPlainNames) {
  for (const char* ok : {"f1_ab12.pdf", "ANA_report_050324_140709.pdf", "a"})
    EXPECT_TRUE(web::SafeCacheName(ok)) << ok;
  for (const char* bad : {"", "..", "../x", "a/b", "a\\b", ".x", "a..b", "x\n"})
    EXPECT_FALSE(web::SafeCacheName(bad)) << bad;
}

TEST_F(ServerTest, UploadsLandInTheCacheAndReachTheHandler) {
  Boot();
  Browser a(Port());
  a.Open();
  httplib::MultipartFormDataItems items = {{"file", "hola mundo", "notas.txt", "text/plain"}};
  auto r = a.client().Post(("/api/upload?f=" + std::to_string(a.formId) + "&c=upadjunto").c_str(),
                           a.Headers(), items);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  Reply rep;
  rep.body = json::parse(r->body);
  EXPECT_EQ(Caption(rep), "notas.txt:hola mundo");
  auto bad = a.client().Post(("/api/upload?f=" + std::to_string(a.formId) + "&c=btnsaludar").c_str(),
                             a.Headers(), items);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
}

// The sign-in counts failures by the address a request came from.
class Tfdireccion : public ui::Form {
 public:
  ui::Button btnver{this, "btnver"};
  ui::Label lbldireccion{this, "lbldireccion"};
  Tfdireccion() : Form("fdireccion") {
    btnver.OnClick = [this](ui::Control&) { lbldireccion.SetCaption(ui::ClientAddress()); };
  }
};

TEST_F(ServerTest, AHandlerKnowsTheAddressItsEventCameFrom) {
  Boot();
  server_->OnSessionStart([](ui::UiSession& s) { s.GetFormInstance<Tfdireccion>().Show(); });
  Browser a(Port());
  a.Open();
  EXPECT_EQ(Caption(a.Click("btnver"), "lbldireccion"), "127.0.0.1");
}

// Behind a reverse proxy the client is the address the proxy appended last to
// X-Forwarded-For; from anybody else the header is ignored, so that a client
// cannot choose the address its failed sign-ins are counted under.
TEST_F(ServerTest, OnlyATrustedProxyNamesTheClient) {
  BootWith([](web::ServerOptions& o) { o.trustedProxies = {"127.0.0.3", "::1"}; });
  server_->OnSessionStart([](ui::UiSession& s) { s.GetFormInstance<Tfdireccion>().Show(); });
  Browser a(Port());
  a.Open();
  const std::string click =
      json({{"events", {{{"f", a.formId}, {"c", "btnver"}, {"e", "click"}}}}}).dump();
  struct Case {
    const char* from;
    std::string headers;
    const char* client;  // each unlike the one before, so that the label changes
  };
  for (const Case& c : {
           Case{"127.0.0.3", "X-Forwarded-For: 198.51.100.7\r\n", "198.51.100.7"},
           Case{"127.0.0.3", "", "127.0.0.3"},
           Case{"127.0.0.3", "X-Forwarded-For: 10.9.9.9, 203.0.113.5 , 198.51.100.7\r\n", "198.51.100.7"},
           Case{"127.0.0.3", "X-Forwarded-For: 198.51.100.7, nada\r\n", "127.0.0.3"},
           Case{"127.0.0.3", "X-Forwarded-For: 10.9.9.9\r\nX-Forwarded-For: 2001:db8::7\r\n", "2001:db8::7"},
           Case{"127.0.0.2", "X-Forwarded-For: 198.51.100.7\r\n", "127.0.0.2"},
           Case{"127.0.0.1", "X-Forwarded-For: 127.0.0.3\r\n", "127.0.0.1"},
       }) {
    RawConnection conn(Port(), c.from);
    ASSERT_TRUE(conn.Connected()) << c.from;
    conn.Send("POST /api/event HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nCookie: " +
              std::string(web::kSessionCookie) + "=" + a.cookie + "\r\n" + c.headers +
              "Content-Type: application/json\r\nContent-Length: " + std::to_string(click.size()) + "\r\n\r\n" +
              click);
    const std::string answer = conn.ReadAll();
    ASSERT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << c.from << " " << c.headers << answer;
    Reply r;
    r.body = json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
    EXPECT_EQ(Caption(r, "lbldireccion"), c.client) << c.from << " " << c.headers;
  }
}

// A proxy carries many browsers: its connections are not capped as one
// client's, while an untrusted address still is.
TEST_F(ServerTest, TheConnectionCapCountsClientsBehindATrustedProxy) {
  BootWith([](web::ServerOptions& o) {
    o.trustedProxies = {"127.0.0.3"};
    o.maxConnectionsPerAddress = 2;
    o.keepAliveTimeoutSec = 60;
  });
  for (const char* from : {"127.0.0.3", "127.0.0.2"}) {
    std::vector<std::unique_ptr<RawConnection>> held;
    int served = 0, refused = 0;
    for (int i = 0; i < 5; ++i) {
      held.push_back(std::make_unique<RawConnection>(Port(), from));
      held.back()->Send("GET /web/index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Forwarded-For: 198.51.100." +
                        std::to_string(i) + "\r\n\r\n");
      const std::string answer = held.back()->ReadAnswer();
      served += answer.rfind("HTTP/1.1 200", 0) == 0;
      refused += answer.rfind("HTTP/1.1 503", 0) == 0 &&
                 answer.find("Demasiadas conexiones desde esta dirección.") != std::string::npos;
    }
    const bool proxy = std::string(from) == "127.0.0.3";
    EXPECT_EQ(served, proxy ? 5 : 2) << from;
    EXPECT_EQ(refused, proxy ? 0 : 3) << from;
  }
}

// A browser opens connections before it needs them: the first request on a
// fresh connection is read however long after the short keep-alive time it
// comes, while a connection already answered is still let go after it, as
// its answer said.
TEST_F(ServerTest, AFreshConnectionWaitsForItsFirstRequestLongerThanAKeptOne) {
  BootWith([](web::ServerOptions& o) {
    o.keepAliveTimeoutSec = 1;
    o.requestHeaderTimeoutMs = 5000;
  });
  const std::string start =
      "POST /api/start HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "Content-Length: 2\r\n\r\n{}";
  RawConnection fresh(Port()), kept(Port());
  ASSERT_TRUE(kept.Send(start));
  const std::string first = kept.ReadAnswer();
  ASSERT_EQ(first.substr(0, 12), "HTTP/1.1 200");
  // The client is told how long the connection stays open unused.
  EXPECT_NE(first.find("\r\nKeep-Alive: timeout=1\r\n"), std::string::npos) << first.substr(0, 300);
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));
  ASSERT_TRUE(fresh.Send(start));
  const std::string answer = fresh.ReadAnswer();
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << answer.substr(0, 200);
  EXPECT_NE(answer.find("Set-Cookie: BALEMO_SID="), std::string::npos);
  EXPECT_EQ(kept.ReadAll(1000), "");  // closed without a word
  EXPECT_EQ(server_->Sessions().Count(), 2u);
}

// The answer that gave a session, a place or a new id never reached its
// page (the tab was closed meanwhile): what it gave is taken back at once,
// and the session, when its page still holds its cookie, stays usable.
TEST_F(ServerTest, APlaceWhoseAnswerWasLostIsFreed) {
  std::atomic<bool> entered{false}, gone{false};
  auto hold = [&] {
    entered = true;
    for (int i = 0; i < 500 && !gone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  onStart_ = [&] {
    if (Tfsaludo::pause) hold();
  };
  Boot(1);
  struct Case {
    const char* what;
    bool start;        // the lost answer is the start's; else an event's
    std::string name;  // typed before "btnlento": "entrar" signs in
    size_t count;      // sessions left
  };
  for (const Case& c : {Case{"a session made", true, "", 0}, Case{"a place taken", false, "", 1},
                        Case{"a new id after signing in", false, "entrar", 0}}) {
    SCOPED_TRACE(c.what);
    entered = gone = false;
    Browser page(Port());
    if (!c.start) {
      ASSERT_EQ(page.Open().status, 200);
    }
    Tfsaludo::pause = hold;
    json batch = {{"values", {{{"f", page.formId}, {"c", "editnombre"}, {"v", c.name}}}},
                  {"events", {{{"f", page.formId}, {"c", "btnlento"}, {"e", "click"}}}}};
    const std::string body = c.start ? "{}" : batch.dump();
    RawConnection tab(Port());
    ASSERT_TRUE(tab.Send(
        std::string("POST ") + (c.start ? "/api/start" : "/api/event") +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nCookie: " + web::kSessionCookie +
        "=" + page.cookie + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
    for (int i = 0; i < 500 && !entered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(entered);
    tab.Reset();
    gone = true;
    // The place is free again as soon as the answer fails.
    for (int i = 0; i < 200 && server_->Sessions().Placed() + server_->Sessions().Count() > c.count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server_->Sessions().Placed(), 0u);
    EXPECT_EQ(server_->Sessions().Count(), c.count);
    Tfsaludo::pause = nullptr;
    // Someone else takes the only place, and signs in.
    Browser other(Port());
    ASSERT_EQ(other.Open().status, 200);
    ASSERT_EQ(other.Click("btnentrar").status, 200);
    if (c.count > 0) {
      EXPECT_EQ(page.Click("btnsaludar").status, 503);  // the page kept its cookie: now busy
    }
    server_->Sessions().End(server_->Sessions().Find(other.cookie));
  }
}

}  // namespace
