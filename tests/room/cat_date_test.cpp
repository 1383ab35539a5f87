// The satiety record in a real preference store.
#include "room/cat_date.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "room/room_store.h"

namespace velloran::testing {
namespace {

// Checks how the cat's satiety and last feeding time are read from, written to and computed on top
// of a preference store opened in a temporary folder. Reading fills in defaults when nothing is
// stored and survives an unreadable time, while saving writes what it is given. The plain tests at
// the end need no store: they cover clamped addition, the time needed to fill up and the text form
// of a time.
class CatDateTest : public ::testing::Test {
 protected:
  TempFolder folder;
  // Members are built in this order and destroyed in reverse: the folder exists before the store
  // opens in it and outlives it.
  std::unique_ptr<platform::PrefsStore> store = OpenStore(folder);
  platform::PrefsStore& prefs = *store;
};

TEST_F(CatDateTest, FirstReadStoresEightyAndTheTime) {
  ASSERT_FALSE(prefs.HasKey("LastRepletion"));
  const CatDate date = CatDate::GetCatFeedData(prefs);
  EXPECT_EQ(date.GetCurRepletion(), 80);
  EXPECT_EQ(prefs.GetInt("LastRepletion", -1), 80);
  CatDate::LocalTime stored;
  ASSERT_TRUE(CatDate::ParseTime(prefs.GetString("LastFeedTime"), stored))
      << prefs.GetString("LastFeedTime");
  // The absolute difference catches a time on either side of now, with 5 s of slack for a slow
  // run.
  EXPECT_LE(std::chrono::abs(stored - CatDate::Now()), std::chrono::seconds(5));
}

TEST_F(CatDateTest, StoredValuesAreRead) {
  prefs.SetString("LastFeedTime", "2026-03-04T05:06:07");
  prefs.SetInt("LastRepletion", 37);
  const CatDate date = CatDate::GetCatFeedData(prefs);
  EXPECT_EQ(date.LastRepletion, 37);
  EXPECT_EQ(CatDate::FormatTime(date.LastFeedTime), "2026-03-04T05:06:07");
}

TEST_F(CatDateTest, UnreadableFeedTimeKeepsTheRecordsOwnTime) {
  // Month 13, 30 February, hour 24 and trailing text must all be refused, not rolled over to a
  // nearby valid time.
  for (const char* text : {"", "yesterday", "2026-13-01T00:00:00", "2026-02-30T10:00:00",
                           "2026-01-01T24:00:00", "2026-01-01T10:00:00junk"}) {
    SCOPED_TRACE(text);
    prefs.SetString("LastFeedTime", text);
    prefs.SetInt("LastRepletion", 12);
    // Taken ahead of the read, so the record's own time can only be equal or later.
    const auto before = CatDate::Now();
    const CatDate date = CatDate::GetCatFeedData(prefs);
    EXPECT_EQ(date.LastRepletion, 12) << "satiety is unaffected";
    EXPECT_GE(date.LastFeedTime, before);
  }
}

TEST_F(CatDateTest, SaveWritesBothKeysUnclamped) {
  // 150 lies outside the 0 to 100 range on purpose: it is stored as given, and the limit shows
  // only when it is read back.
  CatDate::SaveCatFeedData(prefs, 150);
  EXPECT_EQ(prefs.GetInt("LastRepletion"), 150);
  CatDate::LocalTime stored;
  EXPECT_TRUE(CatDate::ParseTime(prefs.GetString("LastFeedTime"), stored));
  EXPECT_EQ(CatDate::GetCatFeedData(prefs).GetCurRepletion(), 100) << "reading clamps";
}

TEST(CatDate, AddRepletionStaysWithinZeroAndHundred) {
  struct Case {
    int start, add, expected;
  };
  // The INT_MAX and INT_MIN rows would overflow or run far out of range in a plain int sum, yet
  // must end at 100 or 0.
  const Case cases[] = {
      {80, -4, 76},   {4, -4, 0},         {2, -4, 0},       {0, 10, 10},       {96, 10, 100},
      {100, 10, 100}, {50, INT_MAX, 100}, {50, INT_MIN, 0}, {INT_MAX, 1, 100},
  };
  for (const Case& c : cases) {
    CatDate date;
    date.LastRepletion = c.start;
    date.AddRepletion(c.add);
    EXPECT_EQ(date.LastRepletion, c.expected) << c.start << " + " << c.add;
  }
}

TEST(CatDate, FullTimeIsTheMissingPointsOverTheHourlyConsumption) {
  struct Case {
    int repletion, consumption;
    float hours;
  };
  // Hours are (100 - repletion) / consumption with its sign dropped: 20 / 100 = 0.2 and 50 / 25 =
  // 2. A full cat needs 0.
  const Case cases[] = {{100, 100, 0}, {0, 100, 1}, {80, 100, 0.2f}, {80, -100, 0.2f}, {50, 25, 2}};
  for (const Case& c : cases) {
    CatDate date;
    date.LastRepletion = c.repletion;
    date.Consumption = c.consumption;
    EXPECT_FLOAT_EQ(date.GetFullTime().count(), c.hours) << c.repletion << " / " << c.consumption;
  }
}

TEST(CatDate, TimeTextRoundTrips) {
  const auto now = CatDate::Now();
  CatDate::LocalTime back;
  ASSERT_TRUE(CatDate::ParseTime(CatDate::FormatTime(now), back));
  // Exact equality holds only while Now() carries nothing finer than the whole seconds the text
  // keeps.
  EXPECT_EQ(back, now);
}

}  // namespace
}  // namespace velloran::testing
