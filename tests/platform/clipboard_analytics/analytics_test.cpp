/*
 * Checks that reported events arrive at the installed sink unchanged and in order, and that events
 * with no sink or no name are dropped. Each test hands a recording sink to Analytics and reads the
 * entries back through a reference.
 */
#include "platform/services/analytics.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/services/analytics_recording_sink.h"

namespace platform {
namespace {

TEST(AnalyticsTest, EventsReachTheSinkInOrder) {
  Analytics analytics;
  analytics.Report("CompleteLevel", "3");  // no sink yet: dropped
  auto sink = std::make_unique<AnalyticsRecordingSink>();
  // Taken before the move, which leaves the pointer empty; it stays valid while the sink lives.
  AnalyticsRecordingSink& recorded = *sink;
  analytics.SetSink(std::move(sink));
  analytics.Report("BuyItem", "Room_3");
  analytics.Report("PlayAdsEnd", "CoinMultiply");
  // An empty value is kept; only an empty name is refused.
  analytics.Report("FailLevel", "");
  using E = AnalyticsRecordingSink::Entry;
  EXPECT_EQ(
      recorded.entries(),
      (std::vector<E>{{"BuyItem", "Room_3"}, {"PlayAdsEnd", "CoinMultiply"}, {"FailLevel", ""}}));
}

TEST(AnalyticsTest, AnEventWithoutANameIsDroppedWithALogLine) {
  Analytics analytics;
  auto sink = std::make_unique<AnalyticsRecordingSink>();
  AnalyticsRecordingSink& recorded = *sink;
  analytics.SetSink(std::move(sink));
  std::vector<std::string> lines;
  Log::SetSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  analytics.Report("", "12");
  Log::SetSink({});
  EXPECT_TRUE(recorded.entries().empty());
  ASSERT_EQ(lines.size(), 1u);
  // The log line carries the value, which helps to trace the nameless event.
  EXPECT_NE(lines[0].find("12"), std::string::npos);
}

}  // namespace
}  // namespace platform
