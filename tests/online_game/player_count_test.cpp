// The online player counter against the dev server on the real (headless: virtual) clock: the
// period, the cycle of reports and counts, failures, and the stored installation id.
#include "online/get_online_player_count.h"

#include <gtest/gtest.h>

#include "online_test_support.h"
#include "platform/prefs/sqlite_prefs.h"

namespace velloran::testing {
namespace {

using platform::GameObject;

/// A world whose server tells `period` seconds, with a counter that records its events.
struct CounterWorld : OnlineWorld {
  explicit CounterWorld(int period) : OnlineWorld(period) {}
  void StartCounter(float retrySeconds = 60) {
    BuildScene();
    GameObject& go = scene.CreateGameObject("Counter");
    go.SetActive(false);
    counter = &go.AddComponent<GetOnlinePlayerCount>();
    counter->retrySeconds = retrySeconds;
    counter->countText = &Label(go, "Count");
    go.SetActive(true);
    counter->onGetData.AddListener([this] { data.push_back(Now()); });
    counter->onGetDataError.AddListener([this] { errors.push_back(Now()); });
  }
  double Now() const { return engine.clock().realtimeSinceStartup; }
  /// Runs until `count` onGetData events have come, with a bound in real seconds.
  bool UntilData(size_t count, double seconds = 5) {
    return RunUntil([&] { return data.size() >= count; }, seconds);
  }

  GetOnlinePlayerCount* counter = nullptr;
  std::vector<double> data, errors;
};

TEST(PlayerCountTest, ReportsAtOnceThenEveryEightyFivePercentOfThePeriod) {
  CounterWorld world(30);
  world.StartCounter();
  ASSERT_TRUE(world.UntilData(1));
  EXPECT_EQ(world.counter->refreshSeconds, 30);
  EXPECT_EQ(world.counter->onlinePlayerCount, 1);  // this installation, just reported
  EXPECT_EQ(world.counter->countText->text, "在线玩家 1");
  EXPECT_EQ(world.counter->appId, "Velloran-1");
  ASSERT_TRUE(world.UntilData(2, 30));
  // 25.5 s of the clock between two counts, plus the few frames the requests take.
  EXPECT_GE(world.data[1] - world.data[0], 25.5 - 1e-3);
  EXPECT_LT(world.data[1] - world.data[0], 26.5);
  EXPECT_TRUE(world.errors.empty());
}

TEST(PlayerCountTest, APeriodOfZeroIsRefusedAndAskedForAgainLater) {
  CounterWorld world(0);
  world.StartCounter(5);
  // 40 frames a second of real time run about 12 s of the clock; retries come every 5 s.
  world.RunUntil([&] { return world.Now() > 12; }, 20);
  EXPECT_EQ(world.counter->refreshSeconds, 0);
  EXPECT_TRUE(world.data.empty());
  ASSERT_GE(world.errors.size(), 2u);
  EXPECT_LE(world.errors.size(), 3u);
  EXPECT_GE(world.errors[1] - world.errors[0], 5 - 1e-3);
  EXPECT_FALSE(world.log.Find(platform::LogLevel::Error, "获取刷新时间错误").empty());
}

TEST(PlayerCountTest, FailedOrUnreadableCountsAreErrorsAndKeepTheLastCount) {
  CounterWorld world(2);  // a cycle every 1.7 s
  world.StartCounter();
  ASSERT_TRUE(world.UntilData(1));
  ASSERT_EQ(world.counter->onlinePlayerCount, 1);

  struct Case {
    const char* name;
    Fault fault;
  };
  for (const Case& c : {Case{"garbage count", {Fault::Kind::Garbage}},
                        Case{"server error", {Fault::Kind::ServerError}},
                        Case{"connection dropped", {Fault::Kind::Close}}}) {
    SCOPED_TRACE(c.name);
    world.SetFault(c.fault);
    const size_t errorsBefore = world.errors.size(), dataBefore = world.data.size();
    ASSERT_TRUE(world.RunUntil([&] { return world.errors.size() > errorsBefore; }));
    EXPECT_EQ(world.data.size(), dataBefore);  // no fresh data
    EXPECT_EQ(world.counter->onlinePlayerCount, 1);
    EXPECT_EQ(world.counter->countText->text, "在线玩家 1");
  }
  world.SetFault({});
  const size_t dataBefore = world.data.size();
  ASSERT_TRUE(world.UntilData(dataBefore + 1));  // back with the server
  EXPECT_EQ(world.counter->onlinePlayerCount, 1);
}

// A report the server refuses ends its cycle: the count is not asked for until the next report.
TEST(PlayerCountTest, NoCountIsAskedForAfterAFailedReport) {
  CounterWorld world(2);  // a cycle every 1.7 s
  world.StartCounter();
  ASSERT_TRUE(world.UntilData(1));
  world.SetFault({Fault::Kind::ServerError});
  ASSERT_TRUE(world.RunUntil([&] { return world.errors.size() >= 3; }, 10));
  // One failure a cycle, the report's: a count asked for after it would fail too, at once.
  for (size_t i = 1; i < world.errors.size(); ++i)
    EXPECT_GE(world.errors[i] - world.errors[i - 1], 1.7 - 1e-3) << "error " << i;
  EXPECT_TRUE(world.data.size() == 1) << "no count while the reports fail";
}

TEST(PlayerCountTest, TheInstallationIdIsMadeOnceAndKept) {
  TestContent content;
  const std::string dataDir = content.str() + "/data";
  std::string first;
  {
    CounterWorld world(60);
    world.engine.SetPrefs(platform::OpenPrefs(dataDir));
    world.StartCounter();
    world.engine.Frame();
    first = world.counter->playerId;
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_EQ(world.engine.prefs().GetString("GetOnlinePlayerCount_PlayerId"), first);
    ASSERT_TRUE(world.UntilData(1));
  }
  ResetGameStatics();
  {
    CounterWorld world(60);
    world.engine.SetPrefs(platform::OpenPrefs(dataDir));
    world.StartCounter();
    world.engine.Frame();
    EXPECT_EQ(world.counter->playerId, first);
    ASSERT_TRUE(world.UntilData(1));
    EXPECT_EQ(world.counter->onlinePlayerCount, 1);  // the same player, not a second one
    // A damaged id, which would go into every request path, is made again.
    world.engine.prefs().SetString("GetOnlinePlayerCount_PlayerId", std::string(100000, 'x'));
  }
  ResetGameStatics();
  {
    CounterWorld world(60);
    world.engine.SetPrefs(platform::OpenPrefs(dataDir));
    world.StartCounter();
    world.engine.Frame();
    EXPECT_EQ(world.counter->playerId.size(), 32u);
    EXPECT_NE(world.counter->playerId, first);
    EXPECT_EQ(world.engine.prefs().GetString("GetOnlinePlayerCount_PlayerId"),
              world.counter->playerId);
    ASSERT_TRUE(world.UntilData(1));
  }
}

}  // namespace
}  // namespace velloran::testing
