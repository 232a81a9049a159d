/*
 * Feeds a tap tempo detector times in milliseconds and checks which tap completes a series and
 * what interval and tempo follow. A table covers the series, and single tests cover the fresh
 * state, the smallest tap count and taps timed by the real clock. The answer to a tap depends on
 * the taps before it, so each test builds its own detector.
 */
#include "framework/TapTempoDetector.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::int64_t wallClock = 1'766'000'000'000; // a plausible wall-clock time in ms

// Three taps make a series, and the tempo stays within 2 to 960 bpm. A gap of 3000 ms still
// passes, while 4001 - 1000 = 3001 is refused.
Ferrox::TapTempoDetector makeSharedDetector()
{
    return Ferrox::TapTempoDetector(3, 3000, 2.0, 960.0);
}

// `offsetsMs` and `accepted` need the same length, since the test reads both with one index.
struct TapSeries
{
    const char* name;
    std::vector<std::int64_t> offsetsMs; // from wallClock
    std::vector<bool> accepted;          // per tap
    // Mean gap in ms, or -1 while no series is complete.
    double interval;
    // 60000 / interval, held within the limits: 50 ms would give 1200 and is capped at 960.
    double bpm;
};

class TapTempoSeriesTest : public testing::TestWithParam<TapSeries>
{
};

TEST_P(TapTempoSeriesTest, AcceptsOnlyCompleteSeriesOfShortGaps)
{
    const auto& row = GetParam();
    auto detector = makeSharedDetector();

    for (size_t i = 0; i < row.offsetsMs.size(); ++i)
        EXPECT_EQ(detector.addTap(wallClock + row.offsetsMs[i]), row.accepted[i]) << "tap " << i;

    // Read after the last tap, so a refused tap at the end has to leave the earlier result
    // standing.
    EXPECT_DOUBLE_EQ(detector.getAverageInterval(), row.interval);
    EXPECT_DOUBLE_EQ(detector.getBpm(), row.bpm);
}

INSTANTIATE_TEST_SUITE_P(
    Series, TapTempoSeriesTest,
    testing::Values(
        TapSeries { "HalfSecondGapsGive120", { 0, 500, 1000 }, { false, false, true }, 500.0, 120.0 },
        TapSeries { "TenthSecondGapsGive600", { 0, 100, 200 }, { false, false, true }, 100.0, 600.0 },
        TapSeries { "FastTapsAreCappedAt960", { 0, 50, 100 }, { false, false, true }, 50.0, 960.0 },
        TapSeries { "UnevenGapsAverage", { 0, 400, 1000 }, { false, false, true }, 500.0, 120.0 },
        TapSeries { "PauseRefusedIntervalKept", { 0, 500, 1000, 4001 }, { false, false, true, false }, 500.0, 120.0 },
        TapSeries { "NewSeriesAfterPause",
                    { 0, 500, 1000, 4001, 4201, 4401 },
                    { false, false, true, false, false, true },
                    200.0,
                    300.0 },
        TapSeries { "GapOfExactlyTheMaximumPasses", { 0, 3000, 6000 }, { false, false, true }, 3000.0, 20.0 },
        TapSeries { "SlowSeriesClampsToMinimum", { 0, 3000 }, { false, false }, -1.0, 2.0 },
        TapSeries { "ClockSetBackIsRefused", { 1000, 1500, 1200 }, { false, false, false }, -1.0, 2.0 }),
    rowName);

TEST(TapTempoDetectorTest, AnswersMinimumBeforeAnySeries)
{
    const auto detector = makeSharedDetector();
    EXPECT_EQ(detector.getAverageInterval(), -1.0);
    EXPECT_EQ(detector.getBpm(), 2.0);
}

// A gap needs two taps, so a requested count of 1 becomes 2. The gap of 250 ms gives 60000 / 250 =
// 240 bpm.
TEST(TapTempoDetectorTest, KeepsAtLeastTwoTaps)
{
    Ferrox::TapTempoDetector detector(1, 3000, 2.0, 960.0);
    EXPECT_EQ(detector.getTapCount(), 2);
    EXPECT_FALSE(detector.addTap(wallClock));
    EXPECT_TRUE(detector.addTap(wallClock + 250));
    EXPECT_DOUBLE_EQ(detector.getBpm(), 240.0);
}

TEST(TapTempoDetectorTest, WallClockTapsStartASeries)
{
    auto detector = makeSharedDetector();
    EXPECT_FALSE(detector.tap()); // the empty places lie decades back
    EXPECT_FALSE(detector.tap());
    EXPECT_TRUE(detector.tap()); // three taps within microseconds
    EXPECT_DOUBLE_EQ(detector.getBpm(), 960.0);
}
} // namespace
