// The game's leaderboard client against the dev server, through the engine's real HTTP client.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/dreamlo_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http.h"
#include "platform/net/http_client.h"
#include "running_dev_server.h"

namespace velloran {
namespace {

using devserver::RunningDevServer;

// The server's only board is opened with this pair: posts carry kWrite, reads carry kRead.
const std::string kWrite = "W3ite_Code-0123456789abcdefghijklmnopqrstuvw";
const std::string kRead = "0123456789abcdef01234567";
// The server clock's starting instant, kTestStartTime, spelled as a UTC date. An entry posted
// before Advance() is called must read back with exactly this date.
const DreamloDateTime kStart{2026, 12, 23, 21, 42, 23};

// Gives each test a fresh server, database file and engine, and points the client's static URL at
// that server. Error log lines gather in errors_, so a test can tell a quiet empty result from a
// reported failure.
class DreamloRoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    platform::Log::SetSink([this](platform::LogLevel level, const std::string& line) {
      if (level == platform::LogLevel::Error) errors_.push_back(line);
    });
    server_ = std::make_unique<RunningDevServer>(
        dbPath_, std::vector<devserver::DevServerOptions::Board>{{kWrite, kRead}});
    // The URL is static and outlives the fixture, so TearDown() puts the old one back. The new one
    // can be built only once the server is bound, because the port is chosen then.
    savedUrl_ = DreamloManager::url();
    DreamloManager::SetUrl(server_->baseUrl() + "/lb/");
    engine_->AddSubsystem<platform::HttpClient>(*engine_);
  }
  void TearDown() override {
    DreamloManager::SetUrl(savedUrl_);
    engine_.reset();  // closes the client's kept-alive connections, so the server stops at once
    server_.reset();
    RunningDevServer::RemoveDb(dbPath_);
    // The sink holds `this`, so it must be replaced before the fixture is destroyed.
    platform::Log::SetSink({});
  }

  // Runs frames until the request is handed back, as a routine awaiting it would.
  std::string Wait(const std::shared_ptr<platform::HttpRequest>& request) {
    // A request that never finishes fails the test after 10 s instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
      engine_->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // ASSERT cannot be used in a function that returns a value, so after a failure the caller
    // still gets the body as it stands.
    EXPECT_TRUE(request->IsDone()) << request->url();
    EXPECT_TRUE(request->success()) << request->url() << ": " << request->error();
    return request->body();
  }
  void Post(const std::string& name, int32_t score, const std::string& text) {
    EXPECT_EQ(Wait(DreamloManager::SendPrivateWebRequest(*engine_, kWrite, name, score, text)),
              "OK");
  }
  std::optional<std::vector<DreamloData>> Read(DataType type) {
    return DreamloManager::GetAllDataFromRequest(
        Wait(DreamloManager::SendPublicWebRequest(*engine_, kRead, type)), type);
  }

  std::vector<std::string> errors_;
  std::string dbPath_ = RunningDevServer::NewDbPath();
  std::unique_ptr<RunningDevServer> server_;
  std::string savedUrl_;
  std::unique_ptr<platform::Engine> engine_ = std::make_unique<platform::Engine>();
};

TEST_F(DreamloRoundTrip, EmptyBoardReadsAsNullWithoutAnError) {
  EXPECT_EQ(Read(DataType::Pipe), std::nullopt);
  EXPECT_EQ(Read(DataType::Json), std::nullopt);
  EXPECT_EQ(
      DreamloManager::GetFirstDataFromRequest(
          Wait(DreamloManager::SendWebRequestByName(*engine_, kRead, "Velloran")), DataType::Pipe),
      std::nullopt);
  // front() is evaluated only when the check fails, so it never runs on an empty vector.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(DreamloRoundTrip, OneEntryReadsBackInBothFormats) {
  Post("12345678901234567890123", 3, "Cat2024");
  const std::vector<DreamloData> expected{{"12345678901234567890123", 3, 0, "Cat2024", kStart}};
  EXPECT_EQ(Read(DataType::Pipe), expected);
  EXPECT_EQ(Read(DataType::Json), expected);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DreamloRoundTrip, NamesAndTextsOfAnyKindComeBackDecodedInRankOrder) {
  Post("玩家12345", 7, "小猫 Mia");
  server_->Advance(3600);
  Post("a b|c/d%e?f#g", 12, "50% + ~._-");
  Post("🐱", -1, "");
  // The lower score must leave the earlier entry whole: 7 stays, with its text and its date from
  // before the clock moved. Ranking by score then gives 12, 7, -1, which differs from the posting
  // order.
  Post("玩家12345", 5, "lower score, ignored");
  const std::vector<DreamloData> expected{
      {"a b|c/d%e?f#g", 12, 0, "50% + ~._-", {2026, 12, 23, 22, 42, 23}},
      {"玩家12345", 7, 0, "小猫 Mia", kStart},
      {"🐱", -1, 0, "", {2026, 12, 23, 22, 42, 23}},
  };
  EXPECT_EQ(Read(DataType::Pipe), expected);
  EXPECT_EQ(Read(DataType::Json), expected);

  const auto one = DreamloManager::GetFirstDataFromRequest(
      Wait(DreamloManager::SendWebRequestByName(*engine_, kRead, "玩家12345")), DataType::Pipe);
  EXPECT_EQ(one, expected[1]);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DreamloRoundTrip, UnknownCodeAnswerIsLoggedAndReadsAsNull) {
  // Wait() expects the request itself to succeed, so the refusal has to arrive as the body of a
  // successful answer.
  const std::string answer =
      Wait(DreamloManager::SendPublicWebRequest(*engine_, "nosuchcode", DataType::Pipe));
  EXPECT_EQ(answer, "ERROR: unknown code");
  EXPECT_EQ(DreamloManager::GetAllDataFromRequest(answer, DataType::Pipe), std::nullopt);
  // Must stop the test on failure, as the next line indexes the first element.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].rfind("GetAllDataFromRequest Error: ", 0), 0u);
}

TEST_F(DreamloRoundTrip, UnknownDataTypeSendsNothing) {
  EXPECT_EQ(DreamloManager::SendPublicWebRequest(*engine_, kRead, static_cast<DataType>(2)),
            nullptr);
}

}  // namespace
}  // namespace velloran
