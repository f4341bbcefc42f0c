#pragma once
// A headless engine stepping 1/64 s frames, so times add up exactly.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace WidgetTests {

constexpr double STEP = 1.0 / 64.0;

inline Platform::HeadlessConfig ExactFrames() {
    Platform::HeadlessConfig config;
    config.frameSeconds = STEP;
    return config;
}

struct WidgetFixture : ::testing::Test {
    Platform::HeadlessHost host{ExactFrames()};

    // Whole frames of 1/64 s.
    void Seconds(double s) { host.Step(static_cast<int>(std::lround(s / STEP))); }
    double Now() const { return static_cast<double>(Platform::Time::Elapsed()); }
};

}  // namespace WidgetTests
