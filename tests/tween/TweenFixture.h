#pragma once
// A headless engine at 60 frames a second with one target object.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace TweenTests {

struct TweenFixture : ::testing::Test {
    Platform::HeadlessHost host;
    Platform::Object* object = Platform::Object::Create("target");
    Platform::Transform& t = object->GetTransform();
    Platform::TweenManager& tweens = Platform::Tween::Manager();

    // Whole frames of 1/60 s.
    void Seconds(double s) { host.Step(static_cast<int>(std::lround(s * 60.0))); }
};

// How near two rotations are: 1 when equal (q and -q are the same rotation).
inline float Alignment(const Platform::Quaternion& a, const Platform::Quaternion& b) {
    return std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
}

}  // namespace TweenTests
