// A preference file written by an older build, edited by hand or partly corrupt: every key the
// game reads today, stored with another type or out of range, on a real SQLite file.
#include <sqlite3.h>

#include <climits>
#include <functional>
#include <map>

#include "game/game_test_support.h"
#include "items/item_info.h"
#include "platform/prefs/sqlite_prefs.h"

namespace velloran::testing {
namespace {

using platform::LogLevel;

/// A data directory with a preference file whose rows the test writes directly.
class StoreFile {
 public:
  explicit StoreFile(const TestContent& content) : dir_(fs::path(content.str()) / "data") {
    // The returned store is dropped at the end of this statement, so the game's own connection is
    // gone before a test opens the file to write rows.
    platform::OpenPrefs(dir_.string());  // creates the file and its table
  }
  std::string dir() const { return dir_.string(); }
  // This has to match the name the store gives its file: SQLite would create an empty database
  // under any other name, and the inserts would fail for want of the table.
  fs::path file() const { return dir_ / "prefs.sqlite3"; }

  // Opens and closes a connection of its own for each call. An ASSERT returns only from the
  // function it stands in, so a failed open ends this call, not the calling test.
  void Exec(const std::string& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
  }
  /// Every row as key → "type:value" (the value quoted as SQL would).
  std::map<std::string, std::string> Rows() const {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    // ASSERT needs a function returning void, so a failed open is recorded by hand and an empty
    // map goes back.
    if (sqlite3_open(file().c_str(), &db) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << file();
      return rows;
    }
    sqlite3_stmt* statement = nullptr;
    // quote() keeps the storage class visible: type 1 holding the integer 50 reads "1:50", while
    // the text '50' would read "1:'50'". Comparing two such strings therefore compares type and
    // value together.
    sqlite3_prepare_v2(db, "SELECT key, type || ':' || quote(value) FROM prefs", -1, &statement,
                       nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      // SQLite's text pointers last only until the next step or the finalize, so key and value are
      // copied into the map here.
      rows[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
  }

 private:
  fs::path dir_;
};

/// One damaged row (type 1 int, 2 float, 3 string, as the store writes them) and what the game
/// must make of it after its start-up.
struct DamageCase {
  const char* name;
  const char* key;
  // Pasted into the INSERT as it stands, so it may be an SQL expression as well as a literal; text
  // needs its own quotes.
  const char* row;  // "type, value" in SQL
  // Runs once the scene is built, so it sees what the start-up made of the row and may go on
  // playing from there.
  std::function<void(GameWorld&)> check;
  bool logged = true;  // out-of-range values of the right type the game copes with are silent
  const char* expectedError = "";  // the one error the case provokes on purpose, if any
};

TEST(DamagedStoreTest, WrongTypedAndOutOfRangeValuesReadAsTheDefaults) {
  // The rows are of two kinds: a type the reader does not expect, and the right type with an
  // unusable value. The balance of 5000000000 is of the second kind: it fits SQLite's 64-bit
  // integer but not an int, and plain narrowing would turn it into a believable 705032704.
  const DamageCase cases[] = {
      {"a text balance counts as none, and rewards pay again", "Coin", "3, '500'",
       [](GameWorld& run) {
         EXPECT_EQ(run.coinText->text, "0");
         EXPECT_TRUE(run.control->AddCoin(30));
         EXPECT_EQ(run.control->GetCoinCount(), 30);
       }},
      {"a negative balance counts as 0 and is not shown", "Coin", "1, -50",
       [](GameWorld& run) {
         EXPECT_EQ(run.coinText->text, "0");
         EXPECT_EQ(run.control->GetCoinCount(), 0);
         EXPECT_FALSE(run.control->AddCoin(-1)) << "nothing to pay with";
         EXPECT_TRUE(run.control->AddCoin(30));
         EXPECT_EQ(run.control->GetCoinCount(), 30);
       }},
      {"a balance beyond 32 bits counts as none", "Coin", "1, 5000000000",
       [](GameWorld& run) { EXPECT_EQ(run.control->GetCoinCount(), 0); }},
      {"an integer row holding text counts as none", "Coin", "1, 'lots'",
       [](GameWorld& run) { EXPECT_EQ(run.control->GetCoinCount(), 0); }},
      {"a text level record is locked, and winning it saves the rating", "LS3", "3, '2'",
       [](GameWorld& run) {
         // -1 means locked, so the text '2' must not be converted to a rating of 2. The save that
         // follows shows that the bad row does not block a new rating.
         EXPECT_EQ(run.control->GetLevelStar(3), -1);
         run.control->SaveLevelStar(3, 1);
         EXPECT_EQ(run.control->GetLevelStar(3), 1);
       }},
      {"a float level record is locked", "LS2", "2, 3.0",
       [](GameWorld& run) { EXPECT_EQ(run.control->GetLevelStar(2), -1); }},
      {"a text first level is unlocked again by the start-up", "LS0", "3, 'x'",
       [](GameWorld& run) { EXPECT_EQ(run.control->GetLevelStar(0), 0); }},
      {"a text replay count leaves the start value", "ReplayCount", "3, '3'",
       [](GameWorld& run) {
         EXPECT_EQ(GameControl::replayCount, 10);
         EXPECT_EQ(run.replayTexts[0]->text, "10");
         // The fallback of -1 tells a stored 10 from a row that is missing or still text.
         EXPECT_EQ(run.engine.prefs().GetInt("ReplayCount", -1), 10) << "stored as an integer";
       }},
      {"a negative replay count still restarts and asks for the ad", "ReplayCount", "1, -5",
       [](GameWorld& run) {
         EXPECT_EQ(GameControl::replayCount, -5) << "a well-formed value is kept as it is";
         // From -5 the restart must end at exactly 0, not count further down to -6. It also asks
         // for an ad, which this scene cannot show, hence the error the case expects.
         run.control->Restart();
         EXPECT_EQ(GameControl::replayCount, 0);
       },
       false, "no AdsManager in the scene: the extra-replay ad is not shown"},
      {"text earned replays count as none", "ReplayAdsCount", "3, '4'",
       [](GameWorld& run) {
         EXPECT_EQ(GameControl::replayAdsCount, 0);
         EXPECT_EQ(run.engine.prefs().GetInt("ReplayCount"), 10);
       }},
      {"the most earned replays there can be fill the pool without wrapping round",
       "ReplayAdsCount", "1, 2147483647",
       [](GameWorld& run) {
         // This case stores no ReplayCount, so the pool's start value of 10 applies; adding that
         // to 2147483647 in an int would overflow. The text must stay at the maximum.
         EXPECT_EQ(GameControl::replayAdsCount, INT_MAX);
         EXPECT_EQ(run.replayTexts[0]->text, std::to_string(INT_MAX));
       },
       false},
      {"an integer seen list leaves the encyclopedia's defaults", "ItemInfo", "1, 7",
       [](GameWorld&) { EXPECT_EQ(ItemInfo::guideIndex, std::vector<int>{}); }},
      {"an overlong challenge list is not read and the cycle starts afresh", "UsedRandomIndex",
       "3, '[' || substr(replace(hex(zeroblob(50000)), '00', '9,'), 1, 99999) || ']'",
       [](GameWorld& run) {
         // The SQL builds a well-formed list, so only its length can be the reason to refuse it:
         // 50000 zero bytes give 100000 hex digits, each "00" becomes "9,", and cutting at 99999
         // characters drops the last comma. With the brackets that is 50000 nines in 100001
         // characters.
         EXPECT_TRUE(run.control->usedRandomLevelIndex.empty());
         EXPECT_EQ(run.engine.prefs().GetString("UsedRandomIndex"), "[]") << "stored afresh";
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The replay counts and the seen list are static, so without these two resets a case could
    // pass or fail on what the previous one left.
    ResetGameStatics();
    ItemInfo::guideIndex.clear();
    TestContent content;
    StoreFile store(content);
    // The row must be in the file before the scene is built, since the start-up is what reads it.
    store.Exec("INSERT INTO prefs (key, type, value) VALUES ('" + std::string(c.key) + "', " +
               c.row + ")");
    GameWorld run;
    // Capturing starts before the store is opened, so warnings from the opening and from the
    // start-up are both caught.
    LogLines log;
    run.engine.SetPrefs(platform::OpenPrefs(store.dir()));
    run.BuildScene();
    c.check(run);
    if (c.logged) {
      // The quotes around the key keep a longer key from matching, as LS1 would inside LS15.
      EXPECT_FALSE(log.Find(LogLevel::Warning, "'" + std::string(c.key) + "'").empty())
          << "a log line names the key";
    }
    std::vector<std::string> errors = log.Errors();
    // Only lines equal to the whole expected text are removed; any other error, even a similar
    // one, still fails the case.
    std::erase(errors, std::string(c.expectedError));
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

// What the game reads and then writes back at start-up is rewritten with the same value;
// everything else is not touched at all. (Keys the start-up stores with their defaults, such as
// the first room's grade, may be added.)
TEST(DamagedStoreTest, WellFormedValuesStayExactlyAsTheyAre) {
  TestContent content;
  StoreFile store(content);
  store.Exec(
      "INSERT INTO prefs (key, type, value) VALUES ('Coin', 1, 0), ('LS0', 1, 3), "
      "('LS1', 1, 1), ('LS2', 1, 0), ('LS7', 1, 2), ('ReplayCount', 1, 0), "
      "('ReplayAdsCount', 1, 2), ('ItemInfo', 3, '[0,1]'), ('RandomMoodGuide', 1, 1), "
      "('Language', 3, 'en'), ('LastFeedTime', 3, '2026-12-24T08:00:00Z')");
  const auto before = store.Rows();
  {
    // The scope destroys the world and its store before the rows are read again, so writes made on
    // closing are compared too.
    GameWorld run;
    run.engine.SetPrefs(platform::OpenPrefs(store.dir()));
    run.BuildScene();
    EXPECT_EQ(run.coinText->text, "0");
    EXPECT_EQ(run.control->GetLevelStar(0), 3);
    EXPECT_EQ(run.control->GetLevelStar(2), 0);
    // Level 3 has no row and is locked, whereas level 2 has a stored 0, which is unlocked without
    // a star.
    EXPECT_EQ(run.control->GetLevelStar(3), -1);
    EXPECT_EQ(GameControl::replayCount, 0) << "a stored empty pool wins over the start value";
    EXPECT_EQ(GameControl::replayAdsCount, 2);
  }
  const auto after = store.Rows();
  for (const auto& [key, value] : before) {
    const auto found = after.find(key);
    ASSERT_NE(found, after.end()) << key << " was deleted";
    EXPECT_EQ(found->second, value) << key;
  }
}

TEST(DamagedStoreTest, ALanguageOfAnotherTypeIsChosenAgainFromTheLocale) {
  TestContent content;
  StoreFile store(content);
  store.Exec("INSERT INTO prefs (key, type, value) VALUES ('Language', 1, 1)");
  platform::EngineConfig config;
  config.contentRoot = content.str();
  platform::Engine engine(config);
  engine.SetPrefs(platform::OpenPrefs(store.dir()));
  LogLines log;
  platform::LocalizationOptions options;
  // Stands in for the process environment, so the result does not depend on the machine's locale.
  // Only LANG is answered, and "en_GB.UTF-8" must come down to "en".
  options.environment = [](const std::string& name) -> std::optional<std::string> {
    if (name == "LANG") return "en_GB.UTF-8";
    return std::nullopt;
  };
  platform::Localization localization(engine, options);
  EXPECT_EQ(localization.language(), "en");
  EXPECT_EQ(engine.prefs().GetString("Language"), "en") << "the choice is stored as text";
  EXPECT_EQ(log.Find(LogLevel::Warning, "'Language'").size(), 1u);
  EXPECT_TRUE(log.Find(LogLevel::Warning, "stored language").empty())
      << "no second line about the same key";
}

TEST(DamagedStoreTest, AnOverlongLanguageIsChosenAgainWithAShortLine) {
  platform::EngineConfig config;
  platform::Engine engine(config);
  engine.SetPrefs(platform::MakeMemoryPrefs());
  // The value has the right type, so the store has no type to complain about and the language
  // check itself must refuse it.
  engine.prefs().SetString("Language", std::string(100000, 'e'));
  LogLines log;
  platform::LocalizationOptions options;
  options.environment = [](const std::string&) -> std::optional<std::string> { return "en_GB"; };
  platform::Localization localization(engine, options);
  EXPECT_EQ(localization.language(), "en");
  const auto lines = log.Find(LogLevel::Warning, "stored language");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LT(lines[0].size(), 200u) << "the damaged text is not logged";
}

/// Whether another connection committed to the file since the last call.
class CommitWatch {
 public:
  explicit CommitWatch(const fs::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << file;
    // Takes the starting version, so commits made before the watch existed are not reported by the
    // first real call.
    Changed();
  }
  // The handle is closed even after a failed open, as SQLite requires; a null one is ignored.
  ~CommitWatch() { sqlite3_close(db_); }
  CommitWatch(const CommitWatch&) = delete;
  CommitWatch& operator=(const CommitWatch&) = delete;
  // data_version moves when a different connection commits, and its values compare only within one
  // connection, which is why db_ stays open between calls. Several commits between two calls show
  // as a single change.
  bool Changed() {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &statement, nullptr);
    const int64_t version =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    const bool changed = version != version_;
    version_ = version;
    return changed;
  }

 private:
  sqlite3* db_ = nullptr;
  int64_t version_ = -1;
};

TEST(StoreAtStartUpTest, AFirstLaunchStoresItsDefaultsAndARelaunchCommitsNothing) {
  TestContent content;
  StoreFile store(content);
  CommitWatch watch(store.file());
  {
    GameWorld first;
    first.engine.SetPrefs(platform::OpenPrefs(store.dir()));
    first.BuildScene();
  }
  // This call also moves the watch past the first launch's commits; without it the first relaunch
  // would be blamed for them.
  EXPECT_TRUE(watch.Changed());
  const auto rows = store.Rows();
  EXPECT_EQ(rows.count("ReplayCount"), 1u);
  EXPECT_EQ(rows.count("LS0"), 1u);
  for (int launch = 0; launch < 2; ++launch) {
    // Clears what a new process would not have, so the relaunch has to take its values from the
    // file.
    ResetGameStatics();
    GameWorld again;
    again.engine.SetPrefs(platform::OpenPrefs(store.dir()));
    again.BuildScene();
    // A synced commit costs the first main-scene frame; rewriting what is stored buys nothing.
    EXPECT_FALSE(watch.Changed()) << "launch " << launch + 2;
  }
  EXPECT_EQ(store.Rows(), rows);
}

/// The real file store, with a count of the commits another connection sees: one a write
/// outside a batch, one a batch.
class CountedCommits final : public platform::PrefsStore {
 public:
  // The watch is kept by reference and must outlive this store, which the engine will own.
  CountedCommits(const StoreFile& store, CommitWatch& watch)
      : inner_(platform::OpenPrefs(store.dir())), watch_(watch) {}
  int commits = 0;

  void SetInt(std::string_view key, int value) override {
    Count([&] { inner_->SetInt(key, value); });
  }
  void SetFloat(std::string_view key, float value) override {
    Count([&] { inner_->SetFloat(key, value); });
  }
  void SetString(std::string_view key, std::string_view value) override {
    Count([&] { inner_->SetString(key, value); });
  }
  int GetInt(std::string_view key, int fallback) override { return inner_->GetInt(key, fallback); }
  float GetFloat(std::string_view key, float fallback) override {
    return inner_->GetFloat(key, fallback);
  }
  std::string GetString(std::string_view key, std::string_view fallback) override {
    return inner_->GetString(key, fallback);
  }
  bool HasKey(std::string_view key) override { return inner_->HasKey(key); }
  void DeleteKey(std::string_view key) override {
    Count([&] { inner_->DeleteKey(key); });
  }
  void DeleteAll() override {
    Count([&] { inner_->DeleteAll(); });
  }
  // Not counted, because opening a batch commits nothing. Writes inside it reach Count but show no
  // change until EndBatch, so ten batched writes add one.
  void BeginBatch() override { inner_->BeginBatch(); }
  void EndBatch() override {
    Count([&] { inner_->EndBatch(); });
  }

 private:
  // Looks at the file after every single change, so that no two commits can merge into one. A
  // write that commits nothing adds nothing.
  void Count(const std::function<void()>& change) {
    change();
    if (watch_.Changed()) ++commits;
  }
  std::unique_ptr<platform::PrefsStore> inner_;
  CommitWatch& watch_;
};

TEST(StoreAtLevelStartTest, ALevelStartIsOneDurableCommit) {
  struct Case {
    const char* what;
    std::function<void(GameControl&)> prepare;
    std::function<void(GameControl&)> start;
  };
  const Case cases[] = {
      {"a numbered level", [](GameControl& c) { c.curLevel = 1; },
       [](GameControl& c) { c.GameStart(); }},
      {"a challenge",
       [](GameControl& c) {
         // One batch holds all the unlocks until the lambda returns, sparing a synced commit for
         // each level.
         platform::PrefsBatch unlocks(c.engine().prefs());
         for (int i = 0; i < c.LevelCount(); ++i) c.SaveLevelStar(i, 3);
       },
       [](GameControl& c) { c.RandomGameStart(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestContent content;
    StoreFile store(content);
    // A known satiety of 50 makes the spending visible: the level start takes 4 and must leave 46.
    store.Exec("INSERT INTO prefs VALUES ('LastRepletion', 1, 50);");
    CommitWatch watch(store.file());
    GameWorld run;
    auto counted = std::make_unique<CountedCommits>(store, watch);
    // The reference is taken before the move; ownership passes to the engine but the object stays
    // where it is, so its count can still be read.
    CountedCommits& prefs = *counted;
    run.engine.SetPrefs(std::move(counted));
    run.BuildScene([](GameControl& control) {
      control.maxLevelItemCount = 4;  // sixteen levels; the test content has 5, 6 and 8
      control.maxLevelGroupIndex = 3;
    });
    c.prepare(*run.control);
    // Read after the start-up and the preparation, so their commits are left out of the
    // difference.
    const int before = prefs.commits;
    c.start(*run.control);
    EXPECT_TRUE(run.control->isGaming);
    EXPECT_EQ(prefs.commits - before, 1) << "the satiety's two keys and the level's marks";
    const auto rows = store.Rows();
    EXPECT_EQ(rows.at("LastRepletion"), "1:46") << "the start's satiety is in the file";
    EXPECT_EQ(rows.count("LastFeedTime"), 1u) << "beside the time it was spent";
  }
}

}  // namespace
}  // namespace velloran::testing
