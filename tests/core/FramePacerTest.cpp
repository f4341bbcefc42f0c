// The window's frame timer without vsync: where each frame's sleep ends.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/WindowHost.h"

using Platform::FramePacer;
using Clock = FramePacer::Clock;

namespace {

struct PaceCase {
    const char* name;
    std::vector<double> frameEnds;  // ms after the start, when each frame's work is done
    std::vector<double> deadlines;  // ms after the start, where each frame's sleep ends
};

TEST(FramePacer, HoldsSixtyFramesASecondAndEvensOutLateFrames) {
    const double slot = 1000.0 / 60.0;
    const PaceCase cases[] = {
        // Quick frames sleep out their slots: one frame every 16.7 ms.
        {"quick frames", {0.0, 2.0, 18.0, 35.0}, {0.0, slot, 2 * slot, 3 * slot}},
        // A frame late by less than a slot is not slept after, and the next catches up.
        {"one late frame", {0.0, 2.0, 40.0, 41.0}, {0.0, slot, 2 * slot, 3 * slot}},
        // A frame more than a slot late starts the slots afresh instead of a burst of frames.
        {"a long stall", {0.0, 2.0, 100.0, 101.0}, {0.0, slot, 100.0, 100.0 + slot}},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        const Clock::time_point start = Clock::now();
        auto at = [&](double ms) {
            return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
        };
        ASSERT_EQ(c.frameEnds.size(), c.deadlines.size());
        for (size_t i = 0; i < c.frameEnds.size(); ++i) {
            const Clock::time_point deadline = pacer.Deadline(at(c.frameEnds[i]), Platform::DEFAULT_FRAME_RATE);
            const double ms = std::chrono::duration<double, std::milli>(deadline - start).count();
            EXPECT_NEAR(ms, c.deadlines[i], 1e-3) << "frame " << i;
        }
    }
}

TEST(FramePacer, FollowsAChangedRateAndStartsAfreshAfterAReset) {
    FramePacer pacer;
    const Clock::time_point start = Clock::now();
    auto ms = [&](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - start).count(); };
    EXPECT_NEAR(ms(pacer.Deadline(start, 30)), 0.0, 1e-3);
    EXPECT_NEAR(ms(pacer.Deadline(start, 30)), 1000.0 / 30.0, 1e-3);
    pacer.Reset();
    const Clock::time_point later = start + std::chrono::milliseconds(500);
    EXPECT_NEAR(ms(pacer.Deadline(later, 60)), 500.0, 1e-3);
    EXPECT_NEAR(ms(pacer.Deadline(later, 60)), 500.0 + 1000.0 / 60.0, 1e-3);
}

}  // namespace
