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
  // Every stage a place may be in: the sign-in just begun, back with another
  // request, signed in.
  std::map<std::string, std::shared_ptr<web::WebSession>> s;
  for (const char* name : {"recien", "volvio", "dentro", "dentro2"}) {
    ++now_;
    s[name] = reg.Create(std::string("10.0.0.") + std::to_string(s.size() + 1));
    ASSERT_TRUE(s[name]) << name;
    ASSERT_TRUE(reg.Claim(*s[name])) << name;
  }
  ++now_;
  for (const char* name : {"volvio", "dentro", "dentro2"}) ASSERT_EQ(reg.Find(s[name]->Id()), s[name]);
  s["dentro"]->MarkSignedIn();
  s["dentro2"]->MarkSignedIn();
  EXPECT_EQ(reg.Placed(), 4u);

  // A sign-in page made before the places ran out cannot take one either.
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
  auto next = reg.Create("10.0.1.99", &why);
  ASSERT_TRUE(next);
  EXPECT_EQ(why, web::Refusal::None);
  auto late = reg.Create("10.0.1.98");
  ASSERT_TRUE(late);
  EXPECT_TRUE(reg.Claim(*next));
  EXPECT_FALSE(reg.Claim(*late));
  EXPECT_EQ(reg.Placed(), 4u);
}

// Sign-in pages hold no place: one address asking for sessions again and
// again only replaces its own oldest page, and is refused only when every
// session of it not signed in is signing in.
TEST_F(SignInUnderTheCapTest, OneAddressHoldsOnlyAFewSignInPagesAndTheOldestGivesWay) {
  web::SessionOptions o = Options(20);
  o.anonymousPerAddress = 3;
  web::SessionRegistry reg(o, [this] { return now_; });
  std::vector<std::shared_ptr<web::WebSession>> mine;
  for (int i = 0; i < 3; ++i) mine.push_back(reg.Create("192.0.2.7"));
  ASSERT_TRUE(mine[0] && mine[1] && mine[2]);
  auto other = reg.Create("192.0.2.8");
  ASSERT_TRUE(other);
  // The oldest gives way even when it asked again since: the pages come and
  // go in the order they were opened.
  reg.Find(mine[0]->Id());
  for (int i = 0; i < 100; ++i) {
    auto next = reg.Create("192.0.2.7");
    ASSERT_TRUE(next) << i;
    EXPECT_TRUE(mine[i]->Ended()) << i;
    EXPECT_FALSE(mine[i + 1]->Ended()) << i;
    mine.push_back(next);
  }
  EXPECT_FALSE(other->Ended());  // another address is not touched
  EXPECT_EQ(reg.Count(), 4u);

  // Once all three are signing in the address is refused.
  const size_t n = mine.size();
  for (size_t i = n - 3; i < n; ++i) ASSERT_TRUE(reg.Claim(*mine[i]));
  web::Refusal why = web::Refusal::None;
  EXPECT_EQ(reg.Create("192.0.2.7", &why), nullptr);
  EXPECT_EQ(why, web::Refusal::AddressFull);
  for (size_t i = n - 3; i < n; ++i) EXPECT_FALSE(mine[i]->Ended()) << i;

  // Signing in, signing out, staying away and an answer lost each give the
  // address room back.
  struct Step {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"one signs in", [&] { mine[n - 3]->MarkSignedIn(); }},
      {"one ends", [&] { reg.End(mine[n - 2]); }},
      {"one stays away", [&] { now_ += 1001; }},
      {"one's place is given back", [&] { reg.Unclaim(*mine.back()); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Every session of the address signing in again, then one freed by the step.
    while (auto more = reg.Create("192.0.2.7")) {
      ASSERT_TRUE(reg.Claim(*more));
      mine.push_back(more);
    }
    EXPECT_EQ(reg.Create("192.0.2.7"), nullptr);
    step.act();
    auto next = reg.Create("192.0.2.7", &why);
    ASSERT_TRUE(next);
    EXPECT_EQ(why, web::Refusal::None);
    mine.push_back(next);
  }
  // The signed-in user was never counted again, nor timed out with the rest.
  EXPECT_FALSE(mine[n - 3]->Ended());
  EXPECT_EQ(reg.Find(mine[n - 3]->Id()), mine[n - 3]);
}

// Pages of one address that come together all get their forms: one whose
// form is still on its way never gives way, and the address holds more than
// its share only until they have theirs.
TEST_F(SignInUnderTheCapTest, APageGivesWayOnlyOnceItsFormWentOut) {
  web::SessionOptions o = Options(20);
  o.anonymousPerAddress = 2;
  web::SessionRegistry reg(o, [this] { return now_; });
  std::vector<std::shared_ptr<web::WebSession>> coming;
  for (int i = 0; i < 5; ++i) coming.push_back(reg.Create("192.0.2.9", nullptr, false));
  for (size_t i = 0; i < coming.size(); ++i) {
    ASSERT_TRUE(coming[i]) << i;
    EXPECT_FALSE(coming[i]->Ended()) << i;
  }
  for (auto& s : coming) reg.Settle(*s);
  auto next = reg.Create("192.0.2.9");
  ASSERT_TRUE(next);
  for (size_t i = 0; i < coming.size(); ++i) EXPECT_EQ(coming[i]->Ended(), i < 4) << i;
  EXPECT_EQ(reg.Count(), 2u);
}

// Sign-in pages from many addresses fill their own pool, never the places:
// its oldest page gives way to a newcomer, while pages that are signing in
// and users who signed in keep theirs.
TEST_F(SignInUnderTheCapTest, AFloodOfSignInPagesGivesWayToANewcomer) {
  web::SessionOptions o = Options(4);
  o.maxAnonymous = 10;
  o.anonymousPerAddress = 2;
  web::SessionRegistry reg(o, [this] { return now_; });
  auto user = reg.Create("10.0.0.1"), signing = reg.Create("10.0.0.2");
  ASSERT_TRUE(user && signing && reg.Claim(*user) && reg.Claim(*signing));
  user->MarkSignedIn();
  std::vector<std::shared_ptr<web::WebSession>> flood;
  for (int i = 0; i < 200; ++i) {
    ++now_;
    auto page = reg.Create("198.51.100." + std::to_string(i % 100));
    ASSERT_TRUE(page) << i;
    flood.push_back(page);
  }
  EXPECT_EQ(reg.Count(), 11u);  // the signed-in user and a full pool
  EXPECT_EQ(reg.Placed(), 2u);
  size_t live = 0;
  for (size_t i = 0; i < flood.size(); ++i) {
    live += !flood[i]->Ended();
    EXPECT_EQ(flood[i]->Ended(), i < flood.size() - 9) << i;  // the newest nine are left
  }
  EXPECT_EQ(live, 9u);
  auto newcomer = reg.Create("203.0.113.5");
  ASSERT_TRUE(newcomer);
  EXPECT_TRUE(reg.Claim(*newcomer));
  EXPECT_FALSE(user->Ended());
  EXPECT_FALSE(signing->Ended());
  EXPECT_EQ(reg.Find(signing->Id()), signing);
}

// Saying it is still there keeps a sign-in page within the short time-out,
// but not past the poll limit after its last event; an event renews both.
TEST_F(SignInUnderTheCapTest, PollingAloneKeepsASignInPageOnlySoLong) {
  web::SessionOptions o = Options(10);
  o.anonymousPollLimitMs = 5000;
  web::SessionRegistry reg(o, [this] { return now_; });
  auto polling = reg.Create("10.0.0.1"), typing = reg.Create("10.0.0.2"), user = reg.Create("10.0.0.3");
  ASSERT_TRUE(polling && typing && user);
  user->MarkSignedIn();
  for (int i = 0; i < 4; ++i) {
    now_ += 900;
    ASSERT_TRUE(reg.Find(polling->Id(), false)) << i;
    ASSERT_TRUE(reg.Find(typing->Id(), i % 2 == 1)) << i;
    ASSERT_TRUE(reg.Find(user->Id(), false)) << i;
  }
  for (int i = 0; i < 4; ++i) {
    now_ += 900;
    ASSERT_TRUE(reg.Find(typing->Id(), i % 2 == 1)) << i;
    ASSERT_TRUE(reg.Find(user->Id(), false)) << i;
    if (reg.Find(polling->Id(), false) == nullptr) break;
  }
  EXPECT_TRUE(polling->Ended());
  EXPECT_LE(now_, 50000 + 5000 + 900);
  EXPECT_FALSE(typing->Ended());
  EXPECT_FALSE(user->Ended());
}

TEST_F(SignInUnderTheCapTest, ASignInLeftHalfWayStillTimesOut) {
  web::SessionRegistry reg(Options(2), [this] { return now_; });
  auto user = reg.Create("10.0.0.1"), halfway = reg.Create("10.0.0.2");
  ASSERT_TRUE(user && halfway && reg.Claim(*user) && reg.Claim(*halfway));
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
// first request to the API makes one, or answers the busy page once every
// place is taken by those signing in, who keep working.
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
  EXPECT_EQ(server.Sessions().Placed(), 0u);
  // Their first events take the two places.
  for (const std::string& cookie : {one, two}) {
    auto r =
        cli.Post("/api/event", httplib::Headers{{"Cookie", cookie}}, R"({"events":[]})", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
  }
  EXPECT_EQ(server.Sessions().Placed(), 2u);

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
      {"giving way to newer sign-in pages",
       [](auto& reg, const auto& s) {
         reg.Unclaim(*s);
         EXPECT_TRUE(reg.Create("10.0.9.9"));
         EXPECT_TRUE(reg.Create("10.0.9.9"));
       }},
  };
  for (const auto& [how, end] : endings) {
    web::SessionRegistry reg(Options(1), [this] { return now_; });
    auto s = reg.Create("10.0.0.1");
    ASSERT_TRUE(s) << how;
    ASSERT_TRUE(reg.Claim(*s)) << how;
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
