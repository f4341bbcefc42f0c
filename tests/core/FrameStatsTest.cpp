// The figures a frame budget is judged by: they must pick the right frames out of a run.
#include <gtest/gtest.h>

#include "platform/core/FrameStats.h"

using namespace Platform;

namespace {

TEST(FrameStats, PercentileByNearestRank) {
    struct Case {
        std::vector<double> values;
        double p;
        double expected;
    };
    const Case cases[] = {
        {{}, 50.0, 0.0},
        {{7.0}, 99.0, 7.0},
        {{3.0, 1.0, 2.0}, 50.0, 2.0},
        {{4.0, 1.0, 3.0, 2.0}, 50.0, 2.0},  // the lower middle: half the values are at or below it
        {{1.0, 2.0, 3.0, 4.0}, 100.0, 4.0},
        {{1.0, 2.0, 3.0, 4.0}, 0.0, 1.0},
        {{1.0, 2.0, 3.0, 4.0}, 250.0, 4.0},  // out of range is clamped
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Percentile(c.values, c.p), c.expected) << "p " << c.p;
}

TEST(FrameStats, OneSlowFrameInAHundredIsTheP99AndTheFirstFrameIsKeptApart) {
    FrameStats stats(200);
    stats.Add(0.250);  // the first frame builds shaders
    for (int i = 1; i < 200; ++i) stats.Add(i == 120 || i == 150 ? 0.040 : 0.004);
    const FrameStatsSummary s = stats.Summarise();
    EXPECT_EQ(s.frames, 200);
    EXPECT_DOUBLE_EQ(s.medianMs, 4.0);
    // Three slow frames of 200: the 99th percentile (rank 198) is one of them.
    EXPECT_DOUBLE_EQ(s.p99Ms, 40.0);
    EXPECT_DOUBLE_EQ(s.longestMs, 250.0);
    EXPECT_EQ(s.longestFrame, 0);
    EXPECT_DOUBLE_EQ(s.longestAfterFirstMs, 40.0);
    EXPECT_EQ(s.longestAfterFirstFrame, 120);
    EXPECT_EQ(s.framesOverLimitAfterFirst, 2);
    EXPECT_EQ(stats.SlowFrames(8), (std::vector<int>{120, 150}));
    EXPECT_EQ(stats.SlowFrames(1), (std::vector<int>{120}));
    EXPECT_NEAR(s.totalSeconds, 0.250 + 2 * 0.040 + 197 * 0.004, 1e-9);
}

// Hitches count from the frame after the first interactive one: the loading frames before it
// and that frame itself build what the screen needs.
TEST(FrameStats, HitchesCountAfterTheFirstInteractiveFrameAgainstTwiceTheMedian) {
    FrameStats stats(100);
    for (int i = 0; i < 100; ++i) {
        const double ms = i < 10 ? 60.0 : i == 10 ? 45.0 : i == 40 ? 20.0 : i == 70 ? 36.0 : i == 90 ? 11.0 : 5.0;
        stats.Add(ms / 1000.0);
    }
    struct Case {
        int firstInteractive;
        double longestMs;
        int longestFrame, overLimit, overTwiceMedian;
    };
    const Case cases[] = {
        {0, 60.0, 1, 11, 13},   // loading frames 1..9 and frame 10 count
        {10, 36.0, 70, 1, 3},   // frame 10 itself does not
        {70, 11.0, 90, 0, 1},   // 11 ms is over twice the 5 ms median
        {99, 0.0, -1, 0, 0},    // nothing after the last frame
    };
    for (const Case& c : cases) {
        const FrameStatsHitches h = stats.Hitches(c.firstInteractive);
        EXPECT_DOUBLE_EQ(h.twiceMedianMs, 10.0);
        EXPECT_DOUBLE_EQ(h.longestMs, c.longestMs) << "from " << c.firstInteractive;
        EXPECT_EQ(h.longestFrame, c.longestFrame) << "from " << c.firstInteractive;
        EXPECT_EQ(h.overLimit, c.overLimit) << "from " << c.firstInteractive;
        EXPECT_EQ(h.overTwiceMedian, c.overTwiceMedian) << "from " << c.firstInteractive;
    }
    EXPECT_EQ(stats.FramesOver(10.0, 11, 8), (std::vector<int>{40, 70, 90}));
    EXPECT_EQ(stats.FramesOver(10.0, 11, 2), (std::vector<int>{40, 70}));
}

TEST(FrameStats, AnEmptyRunSumsToNothing) {
    const FrameStatsSummary s = FrameStats().Summarise();
    EXPECT_EQ(s.frames, 0);
    EXPECT_EQ(s.longestFrame, -1);
    EXPECT_EQ(s.longestAfterFirstFrame, -1);
    EXPECT_EQ(s.framesOverLimitAfterFirst, 0);
}

TEST(FrameStats, MemoryIsReadOnLinux) {
    const double now = FrameStats::ResidentMiB();
    const double peak = FrameStats::PeakResidentMiB();
    ASSERT_GT(now, 0.0);
    EXPECT_GE(peak, now - 0.01);
}

}  // namespace
