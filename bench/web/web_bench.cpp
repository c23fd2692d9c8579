// Speed and memory of the UI runtime over loopback:
//  - round trip of a simple event (type into an edit, click a button that sets
//    a label) with keep-alive: median and p99, against a bare cpp-httplib JSON
//    echo measured the same way in the same run;
//  - events per second with 32 sessions at once, against the echo;
//  - resident memory per idle session holding a form of 30 controls and a
//    200-row string grid, over 1,000 sessions;
//  - the median round trip with 200 other sessions each holding an
//    unanswered question, against the same median without them.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/protocol.h"
#include "platform/ui/ui.h"
#include "platform/web/server.h"
#include "testkit/textmatch.h"

namespace {

using namespace balemo;
using Clock = std::chrono::steady_clock;

class Tfeco : public ui::Form {
 public:
  ui::Edit editnombre{this, "editnombre"};
  ui::Label lblsaludo{this, "lblsaludo"};
  ui::Button btnsaludar{this, "btnsaludar", "Saludar"};
  ui::Button btnpreguntar{this, "btnpreguntar"};
  Tfeco() : Form("feco") {
    btnsaludar.OnClick = [this](ui::Control&) { lblsaludo.SetCaption("Hola " + editnombre.Text()); };
    btnpreguntar.OnClick = [](ui::Control&) {
      ui::MessageDlg("Desea continuar?", ui::mtConfirmation, ui::mbYesNo);
    };
  }
};

// A form as large as a document entry: 30 controls and a 200-row grid.
class Tfgrande : public ui::Form {
 public:
  std::vector<std::unique_ptr<ui::Control>> controls;
  ui::StringGrid sgdetalle{this, "sgdetalle"};
  Tfgrande() : Form("fgrande") {
    for (int i = 0; i < 10; ++i) {
      auto l = std::make_unique<ui::Label>(this, "lbl" + std::to_string(i), "Etiqueta " + std::to_string(i));
      auto e = std::make_unique<ui::Edit>(this, "edit" + std::to_string(i));
      auto b = std::make_unique<ui::Button>(this, "btn" + std::to_string(i), "Botón");
      e->SetText("valor " + std::to_string(i));
      e->OnExit = [](ui::Control&) {};
      b->OnClick = [](ui::Control&) {};
      controls.push_back(std::move(l));
      controls.push_back(std::move(e));
      controls.push_back(std::move(b));
    }
    sgdetalle.SetColCount(6);
    sgdetalle.SetRowCount(200);
    for (int r = 0; r < 200; ++r) {
      sgdetalle.SetCell(0, r, "A" + std::to_string(1000 + r));
      sgdetalle.SetCell(1, r, "Articulo de prueba numero " + std::to_string(r));
      sgdetalle.SetCell(2, r, "12.00");
      sgdetalle.SetCell(3, r, "1,150.00");
      sgdetalle.SetCell(4, r, "13,800.00");
      sgdetalle.SetCell(5, r, "UND");
    }
  }
};

std::unique_ptr<web::Server> StartServer(size_t maxSessions = 5000) {
  web::ServerOptions o;
  o.port = 0;
  o.sessions.maxSessions = maxSessions;
  // Every browser of the bench comes from one address and never signs in.
  o.sessions.anonymousPerAddress = maxSessions;
  auto s = std::make_unique<web::Server>(o);
  s->OnSessionStart([](ui::UiSession& u) { u.GetFormInstance<Tfeco>().Show(); });
  if (!s->Start()) return nullptr;
  return s;
}

// One browser session with its own keep-alive connection.
struct Browser {
  explicit Browser(int port) : cli("127.0.0.1", port) {
    cli.set_keep_alive(true);
    cli.set_tcp_nodelay(true);
    cli.Get("/");
    auto start = cli.Post("/api/start", headers, "{}", "application/json");
    const std::string sc = start ? start->get_header_value("Set-Cookie") : "";
    const auto m = balemo::testkit::Pattern("BALEMO_SID=([0-9a-f]+)").Search(sc);
    if (!m.empty()) headers.emplace("Cookie", "BALEMO_SID=" + m[1]);
    if (start) {
      auto j = nlohmann::json::parse(start->body);
      for (auto& op : j["ops"])
        if (op["op"] == "form") form = op["f"];
    }
    body = nlohmann::json({{"values", {{{"f", form}, {"c", "editnombre"}, {"v", "Eva"}}}},
                           {"events", {{{"f", form}, {"c", "btnsaludar"}, {"e", "click"}}}}})
               .dump();
  }
  bool Event() {
    auto r = cli.Post("/api/event", headers, body, "application/json");
    return r && r->status == 200;
  }
  bool Ask() {
    auto b = nlohmann::json({{"events", {{{"f", form}, {"c", "btnpreguntar"}, {"e", "click"}}}}}).dump();
    auto r = cli.Post("/api/event", headers, b, "application/json");
    return r && r->status == 200;
  }
  httplib::Client cli;
  httplib::Headers headers;
  int form = 0;
  std::string body;
};

// The bare comparison: cpp-httplib parsing and writing back the same JSON.
struct EchoServer {
  EchoServer() {
    // The same connection settings as ours, so that only the work per request differs.
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(1000);
    http.set_keep_alive_timeout(3);
    http.new_task_queue = [] { return new httplib::ThreadPool(128); };
    http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(nlohmann::json::parse(req.body).dump(), "application/json");
    });
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::yield();
  }
  ~EchoServer() {
    http.stop();
    thread.join();
  }
  httplib::Server http;
  std::thread thread;
  int port = 0;
};

struct EchoClient {
  explicit EchoClient(int port, const std::string& b) : cli("127.0.0.1", port), body(b) {
    cli.set_keep_alive(true);
    cli.set_tcp_nodelay(true);
  }
  bool Event() {
    auto r = cli.Post("/echo", body, "application/json");
    return r && r->status == 200;
  }
  httplib::Client cli;
  std::string body;
};

template <class F>
std::vector<double> Latencies(int n, F&& once) {
  std::vector<double> us;
  us.reserve(n);
  for (int i = 0; i < n; ++i) {
    auto t0 = Clock::now();
    if (!once()) break;
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  return us;
}

double Pct(const std::vector<double>& v, double p) {
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

constexpr int kEvents = 5000;

void BM_EventRoundTrip(benchmark::State& state) {
  auto server = StartServer();
  Browser b(server->Port());
  for (int i = 0; i < 200; ++i) b.Event();  // warm up
  std::vector<double> lat;
  for (auto _ : state) lat = Latencies(kEvents, [&] { return b.Event(); });
  state.counters["median_us"] = Pct(lat, 0.5);
  state.counters["p99_us"] = Pct(lat, 0.99);
  state.counters["events"] = static_cast<double>(lat.size());
}
BENCHMARK(BM_EventRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EchoRoundTrip(benchmark::State& state) {
  EchoServer echo;
  EchoClient c(
      echo.port,
      R"({"values":[{"f":1,"c":"editnombre","v":"Eva"}],"events":[{"f":1,"c":"btnsaludar","e":"click"}]})");
  for (int i = 0; i < 200; ++i) c.Event();
  std::vector<double> lat;
  for (auto _ : state) lat = Latencies(kEvents, [&] { return c.Event(); });
  state.counters["median_us"] = Pct(lat, 0.5);
  state.counters["p99_us"] = Pct(lat, 0.99);
}
BENCHMARK(BM_EchoRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Events per second with 32 sessions (threads) sending as fast as they can.
template <class Make>
double Throughput(Make&& make, double seconds) {
  constexpr int kSessions = 32;
  std::vector<decltype(make())> clients;
  for (int i = 0; i < kSessions; ++i) clients.push_back(make());
  std::atomic<bool> go{false}, stop{false};
  std::atomic<long> done{0};
  std::vector<std::thread> threads;
  for (auto& c : clients) {
    threads.emplace_back([&, cl = c.get()] {
      while (!go) std::this_thread::yield();
      long n = 0;
      while (!stop && cl->Event()) ++n;
      done += n;
    });
  }
  auto t0 = Clock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : threads) t.join();
  return done / std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_Throughput32Sessions(benchmark::State& state) {
  auto server = StartServer();
  EchoServer echo;
  const std::string body =
      R"({"values":[{"f":1,"c":"editnombre","v":"Eva"}],"events":[{"f":1,"c":"btnsaludar","e":"click"}]})";
  double ours = 0, bare = 0;
  for (auto _ : state) {
    bare = Throughput([&] { return std::make_unique<EchoClient>(echo.port, body); }, 3.0);
    ours = Throughput([&] { return std::make_unique<Browser>(server->Port()); }, 3.0);
  }
  state.counters["events_per_s"] = ours;
  state.counters["echo_per_s"] = bare;
  state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_Throughput32Sessions)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t ResidentBytes() {
  std::ifstream in("/proc/self/statm");
  size_t size = 0, resident = 0;
  in >> size >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Sessions as the server holds them: a registry entry, a cache folder, the UI
// session and one shown form whose description the browser already has.
void BM_IdleSessionMemory(benchmark::State& state) {
  constexpr int kSessions = 1000;
  web::SessionOptions o;
  o.maxSessions = kSessions + 10;
  o.anonymousPerAddress = o.maxSessions;
  double perSession = 0;
  for (auto _ : state) {
    web::SessionRegistry registry(o);
    std::vector<std::shared_ptr<web::WebSession>> keep;
    const size_t before = ResidentBytes();
    for (int i = 0; i < kSessions; ++i) {
      auto s = registry.Create("127.0.0.1");
      s->ui->Run([&] { s->ui->GetFormInstance<Tfgrande>().Show(); });
      (void)ui::EncodeUpdates(*s->ui);
      keep.push_back(std::move(s));
    }
    perSession = static_cast<double>(ResidentBytes() - before) / kSessions;
  }
  state.counters["bytes_per_session"] = perSession;
}
BENCHMARK(BM_IdleSessionMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoundTripWith200WaitingQuestions(benchmark::State& state) {
  auto server = StartServer();
  Browser b(server->Port());
  for (int i = 0; i < 200; ++i) b.Event();
  double base = 0, loaded = 0;
  int waiting = 0;
  for (auto _ : state) {
    base = Pct(Latencies(kEvents, [&] { return b.Event(); }), 0.5);
    std::vector<std::unique_ptr<Browser>> idle;
    for (int i = 0; i < 200; ++i) {
      idle.push_back(std::make_unique<Browser>(server->Port()));
      if (idle.back()->Ask()) ++waiting;
      // A browser waiting on a message box sends nothing; its connection closes.
      idle.back()->cli.stop();
    }
    loaded = Pct(Latencies(kEvents, [&] { return b.Event(); }), 0.5);
  }
  state.counters["base_median_us"] = base;
  state.counters["loaded_median_us"] = loaded;
  state.counters["change_pct"] = base > 0 ? 100.0 * (loaded - base) / base : 0;
  state.counters["waiting"] = waiting;
}
BENCHMARK(BM_RoundTripWith200WaitingQuestions)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
