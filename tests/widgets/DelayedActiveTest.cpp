// Revealing objects one by one: when each appears, where a limit stops, and what disabling does.
#include <vector>

#include "framework/ui/DelayedActive.h"
#include "tests/widgets/WidgetFixture.h"

using Orvix::Helper::DelayedActive;
using Platform::Object;

namespace {

struct DelayedFixture : WidgetTests::WidgetFixture {
    DelayedFixture() {
        for (int i = 0; i < 4; ++i) targets.push_back(Object::Create("target"));
        owner = Object::Create("owner");
        owner->SetActive(false);
        reveal = owner->AddComponent<DelayedActive>();
        for (Object* t : targets) reveal->m_targetObjects.emplace_back(t);
    }
    // For each target, the time it became active (or -1), sampled every frame for `seconds`.
    std::vector<double> ActivationTimes(double seconds) {
        std::vector<double> at(targets.size(), -1.0);
        const double start = Now();
        for (int frame = 0; frame < static_cast<int>(seconds / WidgetTests::STEP); ++frame) {
            host.Step(1);
            for (size_t i = 0; i < targets.size(); ++i) {
                const Object* t = reveal->m_targetObjects[i].Get();
                if (at[i] < 0.0 && t && t->ActiveSelf()) at[i] = Now() - start;
            }
        }
        return at;
    }

    std::vector<Object*> targets;
    Object* owner = nullptr;
    DelayedActive* reveal = nullptr;
};

TEST_F(DelayedFixture, AutoActivateRevealsInOrderAfterTheDelayThenEveryInterval) {
    targets.pop_back();
    reveal->m_targetObjects.pop_back();
    reveal->m_delayAtStart = 1.f;
    reveal->m_interval = 0.5f;
    reveal->m_autoActivate = true;
    owner->SetActive(true);
    for (Object* t : targets) EXPECT_FALSE(t->ActiveSelf());  // hidden the moment it is enabled
    const std::vector<double> at = ActivationTimes(3.0);
    const double expected[] = {1.5, 2.0, 2.5};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(at[i], expected[i], 2 * WidgetTests::STEP) << "target " << i;
    EXPECT_FALSE(reveal->IsRunning());
}

TEST_F(DelayedFixture, APositiveLimitRevealsUpToAndIncludingThatPosition) {
    struct Case {
        int limit;
        int shown;
    };
    // A limit of 0 or less is "all of them"; a limit past the list ends with the list.
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{0, 4}, Case{-1, 4}, Case{9, 4}}) {
        owner->SetActive(false);
        owner->SetActive(true);
        reveal->m_interval = 0.25f;
        reveal->Activate(c.limit);
        Seconds(3.0);
        int shown = 0;
        for (Object* t : targets) shown += t->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(shown, c.shown) << "limit " << c.limit;
        EXPECT_TRUE(targets[0]->ActiveSelf());
        EXPECT_FALSE(reveal->IsRunning());
    }
}

TEST_F(DelayedFixture, DisablingHidesEverythingAndADestroyedTargetIsSkipped) {
    reveal->m_interval = 0.25f;
    reveal->m_autoActivate = true;
    owner->SetActive(true);
    Object::Destroy(targets[1]);
    const std::vector<double> at = ActivationTimes(1.5);
    EXPECT_NEAR(at[0], 0.25, 2 * WidgetTests::STEP);
    EXPECT_NEAR(at[2], 0.75, 2 * WidgetTests::STEP);  // keeps its own turn
    EXPECT_NEAR(at[3], 1.0, 2 * WidgetTests::STEP);
    EXPECT_EQ(at[1], -1.0);
    owner->SetActive(false);
    EXPECT_FALSE(targets[0]->ActiveSelf());
    EXPECT_FALSE(targets[3]->ActiveSelf());
}

TEST_F(DelayedFixture, AnIntervalShorterThanAFrameDoesNotFallBehind) {
    reveal->m_interval = 0.25f * static_cast<float>(WidgetTests::STEP);
    reveal->m_autoActivate = true;
    owner->SetActive(true);
    host.Step(1);  // four intervals in one frame
    for (Object* t : targets) EXPECT_TRUE(t->ActiveSelf());
    reveal->m_interval = 0.f;
    reveal->Activate(-1);
    for (Object* t : targets) t->SetActive(false);
    host.Step(2);
    EXPECT_TRUE(targets[1]->ActiveSelf());  // no interval: one per frame
    EXPECT_FALSE(targets[2]->ActiveSelf());
}

}  // namespace
