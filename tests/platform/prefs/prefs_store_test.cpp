// The PrefsStore contract, run against every store: the in-memory one, the SQLite one, and the
// SQLite one closed and reopened between writing and reading (persistence across sessions).
#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "platform/prefs/sqlite_prefs.h"
#include "prefs_test_support.h"

namespace platform {
namespace {

using test::LogRecorder;
using test::TempDir;

// Writes, overwrites, deletes and reads values through the store interface, with each test run
// once per StoreKind. Open builds the store that the parameter selects, and NextSession replaces
// it only for the reopening kind, over the same directory. A test therefore has to call
// NextSession between writing and checking, or the reopening kind proves nothing about
// persistence. The log recorder outlives these reopenings, so its counts cover the whole test.
struct StoreKind {
  const char* name;
  // Has to be true where reopen is, since Open would otherwise swap the memory store for a newly
  // made one.
  bool sqlite;
  bool reopen;  // Close and reopen the file between writing and reading.
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const StoreKind& kind, std::ostream* out) {
  *out << kind.name;
}

class PrefsContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  // Opening happens here and not in a constructor because ASSERT macros need a function returning
  // void, and a fatal failure in SetUp keeps the test body from running.
  void SetUp() override { Open(); }

  void Open() {
    // Closes the old store before the new one opens the file. Assignment alone would call
    // OpenPrefs while the old connection is still open.
    store_.reset();
    store_ = GetParam().sqlite ? OpenPrefs(dir_.str()) : MakeMemoryPrefs();
    if (GetParam().sqlite) {
      // OpenPrefs falls back to a store in memory when it cannot use the file, so without this
      // check the SQLite kinds could pass without touching SQLite.
      ASSERT_NE(dynamic_cast<SqlitePrefs*>(store_.get()), nullptr);
    }
  }
  /// The point between a session's writes and the reads that check them.
  void NextSession() {
    if (GetParam().reopen) Open();
  }
  // Fetch the store anew for each use: a reference kept across NextSession dangles once the store
  // is reopened.
  PrefsStore& prefs() { return *store_; }

  // Members are destroyed in reverse order: the store closes first, then the recorder lets go of
  // the log, and the directory is removed last.
  TempDir dir_;
  LogRecorder log_;
  std::unique_ptr<PrefsStore> store_;
};

TEST_P(PrefsContract, AbsentKeysReadAsTheirDefaults) {
  EXPECT_FALSE(prefs().HasKey("Coin"));
  EXPECT_EQ(prefs().GetInt("Coin"), 0);
  EXPECT_EQ(prefs().GetInt("Coin", 7), 7);
  EXPECT_EQ(prefs().GetFloat("Volume"), 0.0f);
  EXPECT_EQ(prefs().GetFloat("Volume", 0.75f), 0.75f);
  EXPECT_EQ(prefs().GetString("PlayerName"), "");
  EXPECT_EQ(prefs().GetString("PlayerName", "Cat"), "Cat");
  // Asked again because reading with a default must not create the key.
  EXPECT_FALSE(prefs().HasKey("Coin"));
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_P(PrefsContract, StoresEachType) {
  prefs().SetInt("Coin", -42);
  prefs().SetFloat("LastFeedTime", 3.25f);
  prefs().SetString("PlayerName", "Whiskers");
  NextSession();
  EXPECT_TRUE(prefs().HasKey("Coin"));
  EXPECT_TRUE(prefs().HasKey("LastFeedTime"));
  EXPECT_TRUE(prefs().HasKey("PlayerName"));
  // The defaults passed here differ from the stored values, so a lost value cannot pass for a kept
  // one.
  EXPECT_EQ(prefs().GetInt("Coin", 5), -42);
  EXPECT_EQ(prefs().GetFloat("LastFeedTime", 5), 3.25f);
  EXPECT_EQ(prefs().GetString("PlayerName", "x"), "Whiskers");
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_P(PrefsContract, KeepsExtremeValuesExactly) {
  prefs().SetInt("min", INT_MIN);
  prefs().SetInt("max", INT_MAX);
  prefs().SetFloat("big", FLT_MAX);
  // The smallest positive float turns into 0 if anything on the way flushes denormals.
  prefs().SetFloat("tiny", std::numeric_limits<float>::denorm_min());
  // One third has no short decimal form, so a store that rounds through text fails the exact
  // comparison.
  prefs().SetFloat("third", 1.0f / 3.0f);
  prefs().SetFloat("negzero", -0.0f);
  prefs().SetFloat("inf", INFINITY);
  prefs().SetFloat("-inf", -INFINITY);
  // SQLite turns a NaN bound as a double into NULL, so the check below makes sure it still reads
  // as NaN and not as the default 1.
  prefs().SetFloat("nan", NAN);
  prefs().SetString("empty", "");
  // The explicit length keeps the zero byte and the b; built from the bare literal, the string
  // would end after the a.
  prefs().SetString("nul", std::string("a\0b", 3));
  prefs().SetString("bytes", "\xff\xfe not UTF-8 \x80");
  prefs().SetString("long", std::string(200000, 'z'));
  prefs().SetString("quotes", "it's \"quoted\"; DROP TABLE prefs; --");
  NextSession();
  EXPECT_EQ(prefs().GetInt("min", 1), INT_MIN);
  EXPECT_EQ(prefs().GetInt("max", 1), INT_MAX);
  EXPECT_EQ(prefs().GetFloat("big", 1), FLT_MAX);
  EXPECT_EQ(prefs().GetFloat("tiny", 1), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(prefs().GetFloat("third", 1), 1.0f / 3.0f);
  EXPECT_EQ(prefs().GetFloat("negzero", 1), 0.0f);
  // -0.0f compares equal to 0.0f, so only the sign bit shows that the sign survived.
  EXPECT_TRUE(std::signbit(prefs().GetFloat("negzero", 1)));
  EXPECT_EQ(prefs().GetFloat("inf", 1), INFINITY);
  EXPECT_EQ(prefs().GetFloat("-inf", 1), -INFINITY);
  EXPECT_TRUE(std::isnan(prefs().GetFloat("nan", 1)));
  // An empty string is a stored value: the key exists, and the read gives "" instead of the
  // default.
  EXPECT_TRUE(prefs().HasKey("empty"));
  EXPECT_EQ(prefs().GetString("empty", "default"), "");
  EXPECT_EQ(prefs().GetString("nul"), std::string("a\0b", 3));
  EXPECT_EQ(prefs().GetString("bytes"), "\xff\xfe not UTF-8 \x80");
  EXPECT_EQ(prefs().GetString("long"), std::string(200000, 'z'));
  EXPECT_EQ(prefs().GetString("quotes"), "it's \"quoted\"; DROP TABLE prefs; --");
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_P(PrefsContract, KeysAreExactTexts) {
  prefs().SetInt("Key", 1);
  // These keys differ only in case or a trailing space, so a collation that ignores either would
  // make them overwrite each other.
  prefs().SetInt("key", 2);
  prefs().SetInt("key ", 3);
  // The empty text is a valid key like any other.
  prefs().SetInt("", 4);
  prefs().SetInt("'; DELETE FROM prefs; --", 5);
  prefs().SetInt(std::string("k\0x", 3), 6);
  NextSession();
  EXPECT_EQ(prefs().GetInt("Key"), 1);
  EXPECT_EQ(prefs().GetInt("key"), 2);
  EXPECT_EQ(prefs().GetInt("key "), 3);
  EXPECT_EQ(prefs().GetInt(""), 4);
  EXPECT_EQ(prefs().GetInt("'; DELETE FROM prefs; --"), 5);
  EXPECT_EQ(prefs().GetInt(std::string("k\0x", 3)), 6);
  // Absent unless the key k, zero byte, x was cut at its zero byte.
  EXPECT_FALSE(prefs().HasKey("k"));
  EXPECT_FALSE(prefs().HasKey("KEY"));
}

TEST_P(PrefsContract, UnicodeKeysAndValues) {
  prefs().SetString("语言", "简体中文");
  prefs().SetString("🐱Name", "Mochi 🍡");
  prefs().SetInt("Größe", 3);
  prefs().SetInt("caf\u00e9", 1);   // é precomposed
  prefs().SetInt("cafe\u0301", 2);  // e + combining acute: another key
  prefs().SetString("rtl", "שלום עולם");
  prefs().SetString("mixed", "Level 第3关 — ★★☆");
  NextSession();
  EXPECT_EQ(prefs().GetString("语言"), "简体中文");
  EXPECT_EQ(prefs().GetString("🐱Name"), "Mochi 🍡");
  EXPECT_EQ(prefs().GetInt("Größe"), 3);
  EXPECT_EQ(prefs().GetInt("caf\u00e9"), 1);
  EXPECT_EQ(prefs().GetInt("cafe\u0301"), 2);
  EXPECT_EQ(prefs().GetString("rtl"), "שלום עולם");
  EXPECT_EQ(prefs().GetString("mixed"), "Level 第3关 — ★★☆");
  // The first character of a stored key is not itself a key.
  EXPECT_FALSE(prefs().HasKey("语"));
}

TEST_P(PrefsContract, OverwriteReplacesValueAndType) {
  prefs().SetInt("ReplayCount", 1);
  prefs().SetInt("ReplayCount", 2);
  NextSession();
  EXPECT_EQ(prefs().GetInt("ReplayCount"), 2);
  prefs().SetString("ReplayCount", "three");
  NextSession();
  EXPECT_EQ(prefs().GetString("ReplayCount"), "three");
  // The key now holds a string, so the int read gives its default; the earlier 2 must not show
  // through.
  EXPECT_EQ(prefs().GetInt("ReplayCount", -1), -1);
  prefs().SetFloat("ReplayCount", 4.5f);
  NextSession();
  EXPECT_EQ(prefs().GetFloat("ReplayCount"), 4.5f);
}

// Every pair of a written and another read type: the default comes back with a warning naming
// the key, and the stored value is untouched.
TEST_P(PrefsContract, ReadWithAnotherTypeReadsAsDefault) {
  prefs().SetInt("AnInt", 12);
  prefs().SetFloat("AFloat", 1.5f);
  prefs().SetString("AString", "text");
  NextSession();
  EXPECT_EQ(prefs().GetFloat("AnInt", -1.0f), -1.0f);
  EXPECT_EQ(prefs().GetString("AnInt", "dflt"), "dflt");
  EXPECT_EQ(prefs().GetInt("AFloat", -1), -1);
  EXPECT_EQ(prefs().GetString("AFloat", "dflt"), "dflt");
  EXPECT_EQ(prefs().GetInt("AString", -1), -1);
  EXPECT_EQ(prefs().GetFloat("AString", -1.0f), -1.0f);
  // Three keys, each read as the two types it does not have, make six warnings, two per key.
  EXPECT_EQ(log_.Count(LogLevel::Warning), 6);
  EXPECT_EQ(log_.Lines(LogLevel::Warning, "'AnInt'").size(), 2u);
  EXPECT_EQ(log_.Lines(LogLevel::Warning, "'AFloat'").size(), 2u);
  EXPECT_EQ(log_.Lines(LogLevel::Warning, "'AString'").size(), 2u);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
  // A mismatched read is a read: it neither deletes nor changes the value.
  NextSession();
  EXPECT_TRUE(prefs().HasKey("AnInt"));
  EXPECT_EQ(prefs().GetInt("AnInt"), 12);
  EXPECT_EQ(prefs().GetFloat("AFloat"), 1.5f);
  EXPECT_EQ(prefs().GetString("AString"), "text");
}

TEST_P(PrefsContract, DeleteKeyRemovesOnlyThatKey) {
  prefs().SetInt("LS0", 3);
  prefs().SetInt("LS1", 2);
  prefs().SetString("RoomId", "attic");
  NextSession();
  prefs().DeleteKey("LS0");
  prefs().DeleteKey("RoomId");
  // Deleting a key that was never written must pass without a warning.
  prefs().DeleteKey("NeverWritten");
  NextSession();
  EXPECT_FALSE(prefs().HasKey("LS0"));
  EXPECT_EQ(prefs().GetInt("LS0", -1), -1);
  EXPECT_FALSE(prefs().HasKey("RoomId"));
  EXPECT_EQ(prefs().GetString("RoomId", "none"), "none");
  // LS1 differs from the deleted LS0 in its last character only, so it shows that the match is
  // exact.
  EXPECT_TRUE(prefs().HasKey("LS1"));
  EXPECT_EQ(prefs().GetInt("LS1"), 2);
  EXPECT_FALSE(prefs().HasKey("NeverWritten"));
  // A deleted key can be written again, with another type.
  prefs().SetFloat("LS0", 0.5f);
  NextSession();
  EXPECT_EQ(prefs().GetFloat("LS0"), 0.5f);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_P(PrefsContract, DeleteAllEmptiesTheStore) {
  for (int i = 0; i < 20; ++i) prefs().SetInt("LS" + std::to_string(i), i);
  prefs().SetString("PlayerName", "Mochi");
  prefs().SetFloat("Volume", 0.5f);
  NextSession();
  prefs().DeleteAll();
  // For the reopening kind this shows that the deletion itself reached the file, not just the open
  // store.
  NextSession();
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(prefs().HasKey("LS" + std::to_string(i)));
  EXPECT_FALSE(prefs().HasKey("PlayerName"));
  EXPECT_FALSE(prefs().HasKey("Volume"));
  EXPECT_EQ(prefs().GetInt("LS3", -1), -1);
  // The store is usable afterwards.
  prefs().SetInt("Coin", 10);
  NextSession();
  EXPECT_EQ(prefs().GetInt("Coin"), 10);
  prefs().DeleteAll();
  prefs().DeleteAll();  // Deleting from an empty store is harmless.
  NextSession();
  EXPECT_FALSE(prefs().HasKey("Coin"));
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

// The Sqlite kind reads through the connection that wrote, and SqliteReopened reads what a later
// session finds in the file.
INSTANTIATE_TEST_SUITE_P(Stores, PrefsContract,
                         ::testing::Values(StoreKind{"Memory", false, false},
                                           StoreKind{"Sqlite", true, false},
                                           StoreKind{"SqliteReopened", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
