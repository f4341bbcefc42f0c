/*
 * Drives pointer, key, touch and focus events into a headless host and checks what the game reads
 * back through Input. A Sampler component copies the input state once a frame, so after the steps
 * the tests can look back at each frame by index. Events are sent between steps and show up in the
 * next frame stepped.
 */
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Input.h"

using namespace Platform;

namespace {

// Samples the input in its per-frame hook, as the game does.
class Sampler : public Behaviour {
public:
    struct Frame {
        bool down, held, up, spaceDown, spaceHeld, escapeDown;
        int touches;
    };
    std::vector<Frame> frames;
    // Reads the input inside the frame, because the down and up edges last a single frame and
    // would be missed by a later look.
    void OnUpdate() override {
        Behaviour::OnUpdate();
        frames.push_back({Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp(), Input::GetKeyDown(Key::Space),
                          Input::GetKey(Key::Space), Input::GetKeyDown(Key::Escape), Input::TouchCount()});
    }
};

TEST(InputEdges, PressHoldReleaseLastOneFrameEach) {
    HeadlessHost host;
    auto* s = Object::Create("s")->AddComponent<Sampler>();
    host.PressPointer(100, 200);
    host.Step(1);
    host.Step(1);
    host.ReleasePointer();
    host.Step(1);
    host.Step(1);
    ASSERT_EQ(s->frames.size(), 4u);
    EXPECT_TRUE(s->frames[0].down && s->frames[0].held && !s->frames[0].up);
    EXPECT_TRUE(!s->frames[1].down && s->frames[1].held);
    // On the release frame up is set and held is already clear.
    EXPECT_TRUE(s->frames[2].up && !s->frames[2].held);
    EXPECT_TRUE(!s->frames[3].up && !s->frames[3].down);
    EXPECT_EQ(Input::PointerPosition(), Vector2(100, 200));
}

TEST(InputEdges, TapsKeysTouchesAndFocusLoss) {
    HeadlessHost host;
    auto* s = Object::Create("s")->AddComponent<Sampler>();
    // Press and release both come before the next step, yet frame 0 must still see the key down
    // and held; frame 1 sees neither.
    host.TapKey(Key::Space);
    host.Step(2);
    host.TapKey(Key::Escape);
    host.Touch(1, 5, 5);
    host.Step(1);
    host.PressKey(Key::Space);
    host.PressPointer(1, 1);
    host.Step(1);
    host.SetFocus(false);
    host.Step(1);
    ASSERT_EQ(s->frames.size(), 5u);
    EXPECT_TRUE(s->frames[0].spaceDown && s->frames[0].spaceHeld);
    EXPECT_TRUE(!s->frames[1].spaceDown && !s->frames[1].spaceHeld);
    EXPECT_TRUE(s->frames[2].escapeDown);
    EXPECT_EQ(s->frames[2].touches, 1);
    EXPECT_TRUE(s->frames[3].spaceHeld && s->frames[3].held);
    // A lost focus releases everything: the release itself may never arrive.
    EXPECT_TRUE(!s->frames[4].spaceHeld && !s->frames[4].held && s->frames[4].up);
}

}  // namespace
