// Who makes room at the cap on sessions: only page loads that never came
// back, oldest first. Users signing in and signed-in users keep their places,
// and a newcomer is refused (the busy page) when nobody else may go.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/web/server.h"
#include "platform/web/sessions.h"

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

enum class Stage { PageOnly, SigningIn, SignedIn };

TEST_F(SignInUnderTheCapTest, OnlyPageLoadsMakeRoomOldestFirst) {
  web::SessionRegistry reg(Options(6), [this] { return now_; });
  // Made in this order, one millisecond apart; the page-only ones are
  // interleaved so that "oldest first" is not the order of the map.
  const std::vector<std::pair<std::string, Stage>> seats = {
      {"ana", Stage::SignedIn},  {"pagina1", Stage::PageOnly}, {"beto", Stage::SigningIn},
      {"carla", Stage::SignedIn}, {"pagina2", Stage::PageOnly}, {"dario", Stage::SigningIn},
  };
  std::map<std::string, std::shared_ptr<web::WebSession>> s;
  for (const auto& [name, stage] : seats) {
    ++now_;
    s[name] = reg.Create();
    ASSERT_TRUE(s[name]) << name;
  }
  // The ones signing in come back later than the page loads that followed
  // them: their last request is newer, their birth is not what counts.
  now_ += 10;
  for (const auto& [name, stage] : seats) {
    if (stage == Stage::PageOnly) continue;
    ASSERT_EQ(reg.Find(s[name]->Id()), s[name]) << name;
    if (stage == Stage::SignedIn) s[name]->MarkSignedIn();
  }
  ASSERT_EQ(reg.Count(), 6u);

  // Two newcomers take the two page-only places, the older first.
  ++now_;
  auto first = reg.Create();
  ASSERT_TRUE(first);
  EXPECT_TRUE(s["pagina1"]->Ended());
  EXPECT_FALSE(s["pagina2"]->Ended());
  ++now_;
  auto second = reg.Create();
  ASSERT_TRUE(second);
  EXPECT_TRUE(s["pagina2"]->Ended());
  // A third newcomer pushes out the first, still only a page load.
  ++now_;
  auto third = reg.Create();
  ASSERT_TRUE(third);
  EXPECT_TRUE(first->Ended());
  EXPECT_FALSE(second->Ended());

  // Once both newcomers start signing in, nobody may go.
  ASSERT_EQ(reg.Find(second->Id()), second);
  ASSERT_EQ(reg.Find(third->Id()), third);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(reg.Create(), nullptr) << i;
  EXPECT_EQ(reg.Count(), 6u);
  for (const auto& [name, stage] : seats) {
    if (stage == Stage::PageOnly) continue;
    EXPECT_FALSE(s[name]->Ended()) << name;
    EXPECT_EQ(reg.Find(s[name]->Id()), s[name]) << name;
  }
  EXPECT_FALSE(second->Ended());
  EXPECT_FALSE(third->Ended());
}

TEST_F(SignInUnderTheCapTest, ASignInLeftHalfWayStillTimesOut) {
  web::SessionRegistry reg(Options(2), [this] { return now_; });
  auto user = reg.Create(), halfway = reg.Create();
  ASSERT_TRUE(user && halfway);
  reg.Find(user->Id());
  user->MarkSignedIn();
  reg.Find(halfway->Id());
  EXPECT_EQ(reg.Create(), nullptr);
  now_ += 1001;  // past the time-out of a session that never signed in
  auto newcomer = reg.Create();
  ASSERT_TRUE(newcomer);
  EXPECT_TRUE(halfway->Ended());
  EXPECT_FALSE(user->Ended());
  EXPECT_EQ(reg.Find(user->Id()), user);
}

// The same rule seen from a browser: a page load answers the busy page while
// every place belongs to someone signing in, and a normal page once one of
// the places is only a page load.
TEST_F(SignInUnderTheCapTest, TheServerAnswersTheBusyPageWhenNobodyMayGo) {
  struct Case {
    const char* what;
    bool secondStarts;  // the second browser also asks for its forms
    int newcomerStatus;
    int secondAfter;  // the second browser's /api/start afterwards
  } cases[] = {
      {"both signing in", true, 503, 200},
      {"one page load only", false, 200, 410},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    web::ServerOptions o;
    o.port = 0;
    o.threads = 4;
    o.sessions = Options(2);
    web::Server server(o, [this] { return now_; });
    ASSERT_TRUE(server.Start());
    httplib::Client cli("127.0.0.1", server.Port());

    auto pageLoad = [&cli]() -> std::pair<int, std::string> {
      auto r = cli.Get("/");
      if (!r) return {0, ""};
      std::string cookie = r->get_header_value("Set-Cookie");
      cookie = cookie.substr(0, cookie.find(';'));
      return {r->status, cookie};
    };
    auto start = [&cli](const std::string& cookie) {
      auto r = cli.Post("/api/start", httplib::Headers{{"Cookie", cookie}}, "{}", "application/json");
      return r ? r->status : 0;
    };
    auto [s1, first] = pageLoad();
    auto [s2, second] = pageLoad();
    ASSERT_EQ(s1, 200);
    ASSERT_EQ(s2, 200);
    ASSERT_EQ(start(first), 200);
    if (c.secondStarts) ASSERT_EQ(start(second), 200);

    auto r = cli.Get("/");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.newcomerStatus);
    const bool busy = r->body.find("el número máximo de sesiones") != std::string::npos;
    EXPECT_EQ(busy, c.newcomerStatus == 503) << r->body.substr(0, 300);
    EXPECT_EQ(r->has_header("Set-Cookie"), c.newcomerStatus == 200);
    EXPECT_EQ(start(first), 200);
    EXPECT_EQ(start(second), c.secondAfter);
    EXPECT_EQ(server.Sessions().Count(), 2u);
    server.Stop();
  }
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
  for (int i = 0; i < 5; ++i) all.push_back(reg.Create());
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

}  // namespace
