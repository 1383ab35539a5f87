/*
 * Drives a dev server over real HTTP on the loopback address and checks its score boards, player
 * counts and request log by the exact text of the answers. The fixture starts a server on a new
 * SQLite file before a test and deletes the file afterwards, so tests share no stored data. Test
 * bodies mostly write through Add() and read back through Pipe(), Ranking() or JsonBoard(), which
 * all go through Get(). Dates and expiry follow the server's settable clock, which stands still
 * until Advance() moves it, so expected dates can be written out in full. ThreadLog collects log
 * lines that the server may write from threads of its own.
 */
#include "devserver/dev_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"

#include "running_dev_server.h"

namespace velloran::devserver {
namespace {

// The write and read codes of a board are separate strings. Start() registers kWrite with kRead
// first and the other pair second, which is the numbering the request log uses for board 1 and
// board 2.
const std::string kWrite = "W3ite_Code-0123456789abcdefghijklmnopqrstuvw";
const std::string kRead = "0123456789abcdef01234567";
const std::string kOtherWrite = "OtherWriteCode";
const std::string kOtherRead = "fedcba9876543210fedcba98";

// Status 0 is no HTTP status, so a default Reply stands for a request that got no answer.
struct Reply {
  int status = 0;
  std::string body;
};

class DevServerTest : public testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override {
    // The server has to let go of the database before its files are deleted. Its destructor stops
    // listening and joins the thread.
    server_.reset();
    RunningDevServer::RemoveDb(dbPath_);
  }

  // The server comes first because the client needs the port, which is picked by the system at
  // bind time and differs from one start to the next.
  void Start() {
    server_ = std::make_unique<RunningDevServer>(
        dbPath_, std::vector<DevServerOptions::Board>{{kWrite, kRead}, {kOtherWrite, kOtherRead}},
        kPeriod);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    // Paths must reach the server exactly as the tests spell them, both percent escapes and the
    // raw | of the refusal cases, so the client may not encode them itself.
    client_->set_url_encode(false);
  }
  // Both are dropped before Start(), so the old server has closed the file when the new one opens
  // the same dbPath_. The new server's clock begins at the test start time again, whatever was
  // advanced before.
  void Restart() {
    client_.reset();
    server_.reset();
    Start();
  }

  // Without an answer the test is marked failed here and an empty Reply is returned, so callers
  // can compare fields without checking for a missing result.
  Reply Get(const std::string& path) {
    const auto result = client_->Get(path.c_str());
    if (!result) {
      ADD_FAILURE() << "no answer for " << path << ": " << httplib::to_string(result.error());
      return {};
    }
    return {result->status, result->body};
  }
  // The reply is OK even when the score is too low to replace the stored one, so this proves only
  // that the request was accepted. An empty text leaves the path ending in a slash, which still
  // counts as a text field.
  void Add(const std::string& name, int score, const std::string& text, int seconds = 0,
           const std::string& code = kWrite) {
    const Reply reply = Get("/lb/" + code + "/add/" + name + "/" + std::to_string(score) + "/" +
                            std::to_string(seconds) + "/" + text);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "OK") << name;
  }
  std::string Pipe(const std::string& code = kRead) { return Get("/lb/" + code + "/pipe").body; }
  nlohmann::json JsonBoard() { return nlohmann::json::parse(Get("/lb/" + kRead + "/json").body); }
  // Names of the pipe answer, in order.
  std::vector<std::string> Ranking() {
    std::vector<std::string> names;
    const std::string pipe = Pipe();
    for (size_t start = 0; start < pipe.size();) {
      const size_t end = pipe.find('\n', start);
      names.push_back(pipe.substr(start, pipe.find('|', start) - start));
      start = end + 1;
    }
    return names;
  }

  static constexpr int kPeriod = 30;
  // Chosen once per fixture object and kept over Restart(), which is what lets a restarted server
  // find the earlier entries.
  std::string dbPath_ = RunningDevServer::NewDbPath();
  std::unique_ptr<RunningDevServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(DevServerTest, NameAddedTwiceKeepsItsHigherScore) {
  Add("Carmine", 50, "first", 7);
  server_->Advance(60);
  Add("Carmine", 80, "second", 9);
  server_->Advance(60);
  // Neither a lower nor an equal score may replace the entry. The 80 sent at 9:43:23 keeps its 9
  // seconds and "second", although the equal 80 arrives a minute later with another text.
  Add("Carmine", 60, "lower");
  Add("Carmine", 80, "equal");
  // The entry of the best score stays whole: its seconds, text and date.
  EXPECT_EQ(Pipe(), "Carmine|80|9|second|12/23/2026 9:43:23 PM|0\n");
}

TEST_F(DevServerTest, RanksByScoreThenByWhoReachedItFirst) {
  Add("b", 10, "t");
  Add("a", 20, "t");
  Add("c", 10, "t");  // same second as b, but later
  Add("d", 5, "t");
  // The tie at 10 is decided by when that score was reached, not by when the name first appeared:
  // d was on the board with 5 before this second passed, yet ranks behind b and c. The zero and
  // the negative score follow in plain numeric order.
  server_->Advance(1);
  Add("d", 10, "t");  // reaches 10 last
  Add("e", -3, "t");
  Add("f", 0, "t");
  EXPECT_EQ(Ranking(), (std::vector<std::string>{"a", "b", "c", "d", "f", "e"}));
}

TEST_F(DevServerTest, PipeAnswersForZeroOneAndThreeEntries) {
  EXPECT_EQ(Get("/lb/" + kRead + "/pipe").status, 200);
  EXPECT_EQ(Pipe(), "");

  Add("Carmine", 100, "Awesome", 90);
  EXPECT_EQ(Pipe(), "Carmine|100|90|Awesome|12/23/2026 9:42:23 PM|0\n");

  // 11:22:44 after 9:42:23 PM is 9:05:07 AM on the next day, which covers the change of date, the
  // switch to AM and the zero-padded minutes and seconds beside an unpadded hour.
  server_->Advance(11 * 3600 + 22 * 60 + 44);
  Add("Mia", 300, "");
  Add("Ole", 7, "x");
  EXPECT_EQ(Pipe(),
            "Mia|300|0||12/24/2026 9:05:07 AM|0\n"
            "Carmine|100|90|Awesome|12/23/2026 9:42:23 PM|1\n"
            "Ole|7|0|x|12/24/2026 9:05:07 AM|2\n");
}

TEST_F(DevServerTest, JsonAnswersForZeroOneAndThreeEntries) {
  // The shape of "leaderboard" depends on the count: null for no entries, a bare object under
  // "entry" for one, and an array for three. Numbers are served as strings.
  const auto empty = Get("/lb/" + kRead + "/json");
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(nlohmann::json::parse(empty.body),
            nlohmann::json::parse(R"({"dreamlo":{"leaderboard":null}})"));

  Add("Carmine", 100, "Awesome", 90);
  EXPECT_EQ(JsonBoard(), nlohmann::json::parse(R"({"dreamlo":{"leaderboard":{"entry":
      {"name":"Carmine","score":"100","seconds":"90","text":"Awesome",
       "date":"12/23/2026 9:42:23 PM"}}}})"));

  Add("Mia", 300, "");
  Add("Ole", 7, "x");
  const auto entry = JsonBoard()["dreamlo"]["leaderboard"]["entry"];
  ASSERT_TRUE(entry.is_array());
  ASSERT_EQ(entry.size(), 3u);
  EXPECT_EQ(entry[0]["name"], "Mia");
  EXPECT_EQ(entry[1]["name"], "Carmine");
  EXPECT_EQ(entry[2], nlohmann::json::parse(R"({"name":"Ole","score":"7","seconds":"0",
      "text":"x","date":"12/23/2026 9:42:23 PM"})"));
}

TEST_F(DevServerTest, NamesAndTextsAreServedAsSent) {
  // The escaped %7C is accepted and comes back still escaped, so it cannot be taken for a field
  // separator. A raw | is refused.
  Add("%E7%8E%A9%E5%AE%B612345", 7, "%E5%B0%8F%E7%8C%AB%20%7C%2F");
  EXPECT_EQ(Pipe(),
            "%E7%8E%A9%E5%AE%B612345|7|0|%E5%B0%8F%E7%8C%AB%20%7C%2F|12/23/2026 9:42:23 PM|0\n");
  EXPECT_EQ(JsonBoard()["dreamlo"]["leaderboard"]["entry"]["name"], "%E7%8E%A9%E5%AE%B612345");
  // Another spelling of the same characters is another name.
  Add("%e7%8e%a9%e5%ae%b612345", 1, "t");
  EXPECT_EQ(Ranking().size(), 2u);
}

TEST_F(DevServerTest, PipeGetAnswersOneEntryOrNothing) {
  Add("a", 30, "t");
  Add("%E7%8E%A9", 20, "x");
  Add("c", 10, "t");
  // The last field is the zero-based rank on the whole board, not within this one-line answer: 20
  // is second behind 30 and gets 1.
  EXPECT_EQ(Get("/lb/" + kRead + "/pipe-get/%E7%8E%A9").body,
            "%E7%8E%A9|20|0|x|12/23/2026 9:42:23 PM|1\n");
  EXPECT_EQ(Get("/lb/" + kRead + "/pipe-get/c").body, "c|10|0|t|12/23/2026 9:42:23 PM|2\n");
  const Reply missing = Get("/lb/" + kRead + "/pipe-get/nobody");
  EXPECT_EQ(missing.status, 200);
  EXPECT_EQ(missing.body, "");
}

TEST_F(DevServerTest, BoardsAreSeparate) {
  Add("a", 1, "t");
  Add("b", 2, "t", 0, kOtherWrite);
  EXPECT_EQ(Ranking(), std::vector<std::string>{"a"});
  EXPECT_EQ(Pipe(kOtherRead), "b|2|0|t|12/23/2026 9:42:23 PM|0\n");
}

TEST_F(DevServerTest, UnknownCodesGetAnErrorText) {
  Add("a", 1, "t");
  const std::string paths[] = {
      "/lb/nosuchcode/pipe",           "/lb/nosuchcode/json",
      "/lb/nosuchcode/pipe-get/a",     "/lb/nosuchcode/add/b/2/0/t",
      "/lb/" + kRead + "/add/b/2/0/t",  // the read code cannot write
      "/lb/" + kWrite + "/pipe",        // nor the write code read
  };
  for (const auto& path : paths) {
    const Reply reply = Get(path);
    EXPECT_EQ(reply.status, 200) << path;
    EXPECT_EQ(reply.body, "ERROR: unknown code") << path;
  }
  EXPECT_EQ(Ranking(), std::vector<std::string>{"a"});
}

TEST_F(DevServerTest, AnswersMayBeReadByAPageFromAnotherOrigin) {
  // The browser build's fetch() hands a cross-origin answer over only with this header.
  for (const std::string& path : {"/lb/" + kRead + "/pipe", std::string("/lb/nosuchcode/json")}) {
    const auto result = client_->Get(path.c_str(), {{"Origin", "http://127.0.0.1:8080"}});
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), "*") << path;
  }
}

TEST_F(DevServerTest, RefusesBadWritesAndStoresNothing) {
  struct Case {
    std::string path;
    int status;
    std::string body;
  };
  const std::string add = "/lb/" + kWrite + "/add/";
  // 2147483648 is one more than a signed 32-bit integer can hold. An empty score or name still
  // fills its place in the path and gets 400, while a missing or surplus part changes the shape of
  // the request and gets 404.
  const Case cases[] = {
      {add + "a/12x/0/t", 400, "ERROR: bad score"},
      {add + "a/2147483648/0/t", 400, "ERROR: bad score"},
      {add + "a//0/t", 400, "ERROR: bad score"},
      {add + "a/1/x/t", 400, "ERROR: bad seconds"},
      {add + "/1/0/t", 400, "ERROR: bad name"},
      {add + "a|b/1/0/t", 400, "ERROR: bad name"},
      {add + "a/1/0/t|u", 400, "ERROR: bad text"},
      {add + "a/1/0", 404, "ERROR: unknown request"},
      {add + "a/1/0/t/extra", 404, "ERROR: unknown request"},
      {"/lb/" + kRead + "/xml", 404, "ERROR: unknown request"},
      {"/lb/" + kRead + "/pipe/extra", 404, "ERROR: unknown request"},
      {"/lb/" + kRead, 404, "ERROR: unknown request"},
      {"/", 404, "ERROR: unknown request"},
      {"/PlayerCount/Nope/app", 404, "ERROR: unknown request"},
      {"/PlayerCount/Add/app", 404, "ERROR: unknown request"},
      {"/PlayerCount/Add/app/", 404, "ERROR: unknown request"},
      {"/PlayerCount/GetCount/", 404, "ERROR: unknown request"},
  };
  for (const auto& c : cases) {
    const Reply reply = Get(c.path);
    EXPECT_EQ(reply.status, c.status) << c.path;
    EXPECT_EQ(reply.body, c.body) << c.path;
  }
  EXPECT_EQ(Pipe(), "");
}

TEST_F(DevServerTest, BoardsSurviveARestart) {
  Add("Carmine", 100, "Awesome", 90);
  Add("Mia", 300, "");
  Restart();
  EXPECT_EQ(Ranking(), (std::vector<std::string>{"Mia", "Carmine"}));
  // The lower score after the restart shows that the best score itself was read back from the
  // file: had it been lost, 90 would have been stored.
  Add("Carmine", 90, "lower");
  EXPECT_EQ(Ranking(), (std::vector<std::string>{"Mia", "Carmine"}));
  EXPECT_NE(Pipe().find("Carmine|100|90|Awesome|"), std::string::npos);
}

TEST_F(DevServerTest, ConcurrentWritesAreAllKept) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 25;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread has its own client, and the names p0_0 to p7_24 are all different, so no write
      // can merge into another and 8 * 25 = 200 entries must remain.
      httplib::Client client("127.0.0.1", server_->port());
      for (int i = 0; i < kPerThread; ++i) {
        const auto result = client.Get("/lb/" + kWrite + "/add/p" + std::to_string(t) + "_" +
                                       std::to_string(i) + "/" + std::to_string(i) + "/0/t");
        if (!result || result->body != "OK") ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(Ranking().size(), static_cast<size_t>(kThreads * kPerThread));
}

TEST_F(DevServerTest, PlayerCountTellsThePeriod) {
  const Reply reply = Get("/PlayerCount/RefreshTime/Velloran-638712345678901234");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, std::to_string(kPeriod));
}

TEST_F(DevServerTest, PlayerCountCountsPlayersSeenWithinThePeriod) {
  const std::string app = "Velloran-1";
  EXPECT_EQ(Get("/PlayerCount/GetCount/" + app).body, "0");
  EXPECT_EQ(Get("/PlayerCount/Add/" + app + "/p1").body, "OK");
  EXPECT_EQ(Get("/PlayerCount/Add/" + app + "/p1").body, "OK");
  EXPECT_EQ(Get("/PlayerCount/Add/Velloran-2/p2").body, "OK");
  EXPECT_EQ(Get("/PlayerCount/GetCount/" + app).body, "1") << "one player, reported twice";

  server_->Advance(10);
  Get("/PlayerCount/Add/" + app + "/p3");
  EXPECT_EQ(Get("/PlayerCount/GetCount/" + app).body, "2");

  // The clock is now at 30 seconds: p1 is exactly 30 old and still counts, p3 is 20 old. One
  // second later p1 is 31 old and drops out, which fixes the limit as inclusive.
  server_->Advance(kPeriod - 10);  // p1 reported exactly one period ago
  EXPECT_EQ(Get("/PlayerCount/GetCount/" + app).body, "2");
  server_->Advance(1);
  EXPECT_EQ(Get("/PlayerCount/GetCount/" + app).body, "1");
  Get("/PlayerCount/Add/" + app + "/p1");  // back again
  EXPECT_EQ(Get("/PlayerCount/GetCount/" + app).body, "2");
  // At 62 seconds p1 was last seen 31 seconds ago and p3 52, so both are gone.
  server_->Advance(kPeriod + 1);
  EXPECT_EQ(Get("/PlayerCount/GetCount/" + app).body, "0");
  EXPECT_EQ(Get("/PlayerCount/GetCount/Velloran-2").body, "0");
}

/// Log lines from any thread while it lives.
class ThreadLog {
 public:
  ThreadLog() {
    platform::Log::SetSink([this](platform::LogLevel, const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~ThreadLog() { platform::Log::SetSink({}); }
  // Returns a copy made under the lock, so the caller can walk it while other threads go on
  // logging.
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Every board code is a secret in the log, known or not, write or read.
TEST_F(DevServerTest, TheRequestLogShowsNoCode) {
  // Differs from kWrite only in its last character. A nearly right code would give away the real
  // one, so it has to be hidden as well.
  const std::string typo = "W3ite_Code-0123456789abcdefghijklmnopqrstuvx";
  struct Case {
    std::string path, shown;
  };
  const Case cases[] = {
      {"/lb/" + kWrite + "/add/a/1/0/t", "GET /lb/(write code of board 1)/add/a/1/0/t -> 200"},
      {"/lb/" + kRead + "/pipe", "GET /lb/(read code of board 1)/pipe -> 200"},
      {"/lb/" + kOtherRead + "/json", "GET /lb/(read code of board 2)/json -> 200"},
      {"/lb/" + typo + "/add/a/1/0/t", "GET /lb/(unknown code)/add/a/1/0/t -> 200"},
      {"/lb/" + kOtherWrite + "/add/b/1/0/t", "GET /lb/(write code of board 2)/add/b/1/0/t -> 200"},
  };
  ThreadLog log;
  for (const Case& c : cases) Get(c.path);
  // The server logs each request after answering it.
  std::vector<std::string> lines;
  // Waits up to 500 * 10 ms, five seconds, and stops as soon as there are as many lines as
  // requests.
  for (int i = 0; i < 500 && lines.size() < std::size(cases); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines = log.Lines();
  }
  ASSERT_EQ(lines.size(), std::size(cases));
  for (const Case& c : cases) {
    bool found = false;
    for (const std::string& line : lines) found |= line.find(c.shown) != std::string::npos;
    EXPECT_TRUE(found) << c.shown;
  }
  for (const std::string& line : lines) {
    for (const std::string& code : {kWrite, kRead, kOtherWrite, kOtherRead, typo})
      EXPECT_EQ(line.find(code), std::string::npos) << line;
  }
}

// A second server on a port in use must not start: with the library's default SO_REUSEPORT it
// did, and the kernel split the game's requests between the two.
TEST_F(DevServerTest, APortInUseIsRefused) {
  // The second server gets its own file, so the busy port is the only thing the two compete for.
  const std::string db = RunningDevServer::NewDbPath();
  {
    ThreadLog log;
    DevServer second(BoardStore::Open(db), {{kWrite, kRead}}, kPeriod);
    EXPECT_EQ(second.Bind("127.0.0.1", server_->port()), -1);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot listen on 127.0.0.1:" + std::to_string(server_->port()) +
                            " (address in use)"),
              std::string::npos)
        << lines[0];
  }
  // The inner block has ended by now, so the second server is destroyed before its files are
  // removed.
  RunningDevServer::RemoveDb(db);
  EXPECT_EQ(Get("/lb/" + kRead + "/pipe").status, 200) << "the first server still answers";
}

}  // namespace
}  // namespace velloran::devserver
