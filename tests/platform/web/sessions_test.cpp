// The door: nobody who holds a place is pushed out for a newcomer, who is
// refused instead (the busy page); one address holds only a few sessions
// that have not signed in; and a page load makes no session at all.
#include "platform/web/sessions.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/web/server.h"

namespace {

using namespace balemo;
namespace fs = std::filesystem;

class SignInUnderTheCapTest : public ::testing::Test {
 protected:
  web::SessionOptions Options(size_t cap) {
    web::SessionOptions o;
    o.maxSessions = cap;
    o.timeoutMs = 100000;
    o.anonymousTimeoutMs = 1000;
    o.cacheRoot = cacheRoot_;
    return o;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(cacheRoot_, ec);
  }
  std::string cacheRoot_ = (fs::temp_directory_path() / ("balemo-cap-" + web::RandomId())).string();
  int64_t now_ = 50000;
};

TEST_F(SignInUnderTheCapTest, AtTheCapNewcomersAreRefusedAndNobodyIsPushedOut) {
  web::SessionRegistry reg(Options(4), [this] { return now_; });
  // Every stage a place may be in: just made, back with a request, signed in.
  std::map<std::string, std::shared_ptr<web::WebSession>> s;
  for (const char* name : {"recien", "volvio", "dentro", "dentro2"}) {
    ++now_;
    s[name] = reg.Create(std::string("10.0.0.") + std::to_string(s.size() + 1));
    ASSERT_TRUE(s[name]) << name;
  }
  ++now_;
  for (const char* name : {"volvio", "dentro", "dentro2"}) ASSERT_EQ(reg.Find(s[name]->Id()), s[name]);
  s["dentro"]->MarkSignedIn();
  s["dentro2"]->MarkSignedIn();

  for (int i = 0; i < 20; ++i) {
    ++now_;
    web::Refusal why = web::Refusal::None;
    EXPECT_EQ(reg.Create("10.0.1." + std::to_string(i), &why), nullptr) << i;
    EXPECT_EQ(why, web::Refusal::Full) << i;
  }
  EXPECT_EQ(reg.Count(), 4u);
  for (const auto& [name, session] : s) {
    EXPECT_FALSE(session->Ended()) << name;
    EXPECT_EQ(reg.Find(session->Id()), session) << name;
  }
  // A user who signs out makes room for the next one.
  reg.End(s["dentro"]);
  web::Refusal why = web::Refusal::Full;
  EXPECT_TRUE(reg.Create("10.0.1.99", &why));
  EXPECT_EQ(why, web::Refusal::None);
}

TEST_F(SignInUnderTheCapTest, OneAddressHoldsOnlyAFewSessionsThatHaveNotSignedIn) {
  web::SessionOptions o = Options(20);
  o.anonymousPerAddress = 3;
  web::SessionRegistry reg(o, [this] { return now_; });
  std::vector<std::shared_ptr<web::WebSession>> mine;
  for (int i = 0; i < 3; ++i) mine.push_back(reg.Create("192.0.2.7"));
  ASSERT_TRUE(mine[0] && mine[1] && mine[2]);
  web::Refusal why = web::Refusal::None;
  EXPECT_EQ(reg.Create("192.0.2.7", &why), nullptr);
  EXPECT_EQ(why, web::Refusal::AddressFull);
  EXPECT_TRUE(reg.Create("192.0.2.8"));  // another address is not held back

  // Signing in, signing out and staying away each give the address a place back.
  struct Step {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"one signs in", [&] { mine[0]->MarkSignedIn(); }},
      {"one ends", [&] { reg.End(mine[1]); }},
      {"one stays away", [&] { now_ += 1001; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Every place of the address taken again, then freed by the step.
    while (auto more = reg.Create("192.0.2.7")) mine.push_back(more);
    EXPECT_EQ(reg.Create("192.0.2.7"), nullptr);
    step.act();
    auto next = reg.Create("192.0.2.7", &why);
    ASSERT_TRUE(next);
    EXPECT_EQ(why, web::Refusal::None);
    mine.push_back(next);
  }
  // The signed-in user was never counted again, nor timed out with the rest.
  EXPECT_FALSE(mine[0]->Ended());
  EXPECT_EQ(reg.Find(mine[0]->Id()), mine[0]);
}

TEST_F(SignInUnderTheCapTest, ASignInLeftHalfWayStillTimesOut) {
  web::SessionRegistry reg(Options(2), [this] { return now_; });
  auto user = reg.Create("10.0.0.1"), halfway = reg.Create("10.0.0.2");
  ASSERT_TRUE(user && halfway);
  reg.Find(user->Id());
  user->MarkSignedIn();
  reg.Find(halfway->Id());
  EXPECT_EQ(reg.Create("10.0.0.3"), nullptr);
  now_ += 1001;  // past the time-out of a session that never signed in
  auto newcomer = reg.Create("10.0.0.3");
  ASSERT_TRUE(newcomer);
  EXPECT_TRUE(halfway->Ended());
  EXPECT_FALSE(user->Ended());
  EXPECT_EQ(reg.Find(user->Id()), user);
}

// The same door seen from a browser: loading the page makes no session; the
// first request to the API makes one, or answers the busy page, and those
// who got in keep working.
TEST_F(SignInUnderTheCapTest, ThePageMakesNoSessionAndTheFirstStartGetsAPlaceOrTheBusyPage) {
  web::ServerOptions o;
  o.port = 0;
  o.threads = 4;
  o.sessions = Options(2);
  web::Server server(o, [this] { return now_; });
  ASSERT_TRUE(server.Start());
  httplib::Client cli("127.0.0.1", server.Port());
  for (int i = 0; i < 200; ++i) {
    auto r = cli.Get("/");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    ASSERT_FALSE(r->has_header("Set-Cookie")) << i;
  }
  EXPECT_EQ(server.Sessions().Count(), 0u);

  auto start = [&cli](const std::string& cookie) {
    httplib::Headers h;
    if (!cookie.empty()) h.emplace("Cookie", cookie);
    return cli.Post("/api/start", h, "{}", "application/json");
  };
  auto cookieOf = [](const httplib::Result& r) {
    std::string c = r->get_header_value("Set-Cookie");
    return c.substr(0, c.find(';'));
  };
  auto first = start(""), second = start("");
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->status, 200);
  ASSERT_EQ(second->status, 200);
  const std::string one = cookieOf(first), two = cookieOf(second);
  ASSERT_FALSE(one.empty());
  ASSERT_NE(one, two);

  for (int i = 0; i < 3; ++i) {
    auto r = start("");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_FALSE(r->has_header("Set-Cookie"));
    const auto body = nlohmann::json::parse(r->body, nullptr, false);
    ASSERT_TRUE(body.contains("busy")) << r->body;
    EXPECT_EQ(body["busy"]["text"][0], "El servidor atiende en este momento el número máximo de sesiones.");
  }
  for (const std::string& cookie : {one, two}) {
    auto r = start(cookie);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_FALSE(r->has_header("Set-Cookie"));
  }
  EXPECT_EQ(server.Sessions().Count(), 2u);
  server.Stop();
}

// A session's cache folder exists only once it holds a file, and goes with
// the session: thousands of page loads and signed-in users who print nothing
// leave no folders behind.
TEST_F(SignInUnderTheCapTest, ACacheFolderIsMadeForTheFirstFileAndGoesWithTheSession) {
  web::SessionRegistry reg(Options(10), [this] { return now_; });
  auto folders = [this] {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(cacheRoot_)) n += e.is_directory();
    return n;
  };
  std::vector<std::shared_ptr<web::WebSession>> all;
  for (int i = 0; i < 5; ++i) all.push_back(reg.Create("10.0.0." + std::to_string(i)));
  EXPECT_EQ(0u, folders());
  const std::string path = all[2]->CachePath();
  EXPECT_EQ(path, all[2]->CachePath());
  std::ofstream(path + "listado.pdf") << "%PDF";
  EXPECT_TRUE(fs::exists(path + "listado.pdf"));
  EXPECT_EQ(1u, folders());
  reg.End(all[2]);
  EXPECT_FALSE(fs::exists(path));
  reg.End(all[0]);
  EXPECT_EQ(0u, folders());
}

// However a session ends, its cache folder goes with it; and a request that
// found the session just before it ended makes no folder after it.
TEST_F(SignInUnderTheCapTest, EveryWayASessionEndsTakesItsCacheFolder) {
  using Ending = std::function<void(web::SessionRegistry&, const std::shared_ptr<web::WebSession>&)>;
  const std::vector<std::pair<std::string, Ending>> endings = {
      {"sign-out", [](auto& reg, const auto& s) { reg.End(s); }},
      {"time-out found by the sweep",
       [this](auto& reg, const auto&) {
         now_ += 2000;
         EXPECT_EQ(reg.Sweep(), 1u);
       }},
      {"time-out found by its next request",
       [this](auto& reg, const auto& s) {
         now_ += 2000;
         EXPECT_EQ(reg.Find(s->Id()), nullptr);
       }},
      {"time-out found by a newcomer at the cap",
       [this](auto& reg, const auto&) {
         now_ += 2000;
         EXPECT_TRUE(reg.Create("10.0.9.9"));
       }},
  };
  for (const auto& [how, end] : endings) {
    web::SessionRegistry reg(Options(1), [this] { return now_; });
    auto s = reg.Create("10.0.0.1");
    ASSERT_TRUE(s) << how;
    const std::string path = s->CachePath();
    std::ofstream(path + "listado.pdf") << "%PDF";
    end(reg, s);
    EXPECT_TRUE(s->Ended()) << how;
    EXPECT_FALSE(fs::exists(path)) << how;
  }
  web::SessionRegistry reg(Options(1), [this] { return now_; });
  auto s = reg.Create("10.0.0.1");
  reg.End(s);
  EXPECT_FALSE(fs::exists(s->CachePath()));
}

}  // namespace
