/*
 * Checks when routines resume and what stops them, frame by frame under a HeadlessHost. A Runner
 * starts the coroutines, they mark the frame they have reached, and host.Step moves the frames on,
 * so the joined marks can be compared exactly. Many expected values are therefore frame numbers or
 * counts of marks, and they depend on how much time one step adds.
 */
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Time.h"
#include "tests/core/Recorder.h"

using namespace Platform;

namespace {

// Owns routines in tests; records the frame at which each mark was reached.
class Runner : public Behaviour {
public:
    std::vector<std::string> marks;
    // The frame is read at the moment of the mark, so "game" reached on frame 6 becomes "game@6".
    void Mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(Time::FrameCount())); }
    void OnLateUpdate() override {
        Behaviour::OnLateUpdate();
        if (markLate) Mark("late");
    }
    // Off by default, so that tests which count marks see only those made by routines.
    bool markLate = false;
};

struct RoutineFixture : ::testing::Test {
    // Members are initialised in the order of declaration, so the host stands before the object
    // and its component are created.
    HeadlessHost host;
    Object* object = Object::Create("runner");
    Runner* runner = object->AddComponent<Runner>();
};

// The coroutine keeps a reference to the Runner, not a copy, so the Runner must live for as long
// as the routine can resume.
Routine WaitGame(Runner& r, float seconds) {
    co_await WaitSeconds(seconds);
    r.Mark("game");
}

Routine WaitReal(Runner& r, float seconds) {
    co_await WaitRealSeconds(seconds);
    r.Mark("real");
}

TEST_F(RoutineFixture, RunsAtOnceUntilFirstWaitThenEndsOnTheFrameTheTimeHasPassed) {
    runner->StartRoutine(WaitGame(*runner, 0.1f));
    EXPECT_TRUE(runner->marks.empty());
    host.Step(5);
    EXPECT_TRUE(runner->marks.empty());
    host.Step(1);
    EXPECT_EQ(TestSupport::Join(runner->marks), "game@6");
}

TEST_F(RoutineFixture, TimeScaleZeroFreezesGameTimeWaitsOnly) {
    Time::SetScale(0.f);
    runner->StartRoutine(WaitGame(*runner, 0.1f));
    runner->StartRoutine(WaitReal(*runner, 0.1f));
    host.Step(60);
    EXPECT_EQ(TestSupport::Join(runner->marks), "real@6");
    // The 60 frozen steps brought the game wait no nearer to its end. It still needs its full six,
    // hence frame 60 + 6 = 66.
    Time::SetScale(1.f);
    host.Step(6);
    EXPECT_EQ(TestSupport::Join(runner->marks), "real@6 game@66");
}

Routine Forever(Runner& r) {
    for (;;) {
        co_await NextFrame();
        r.Mark("tick");
    }
}

TEST_F(RoutineFixture, StopByNameAndAll) {
    runner->StartRoutine("a", Forever(*runner));
    RoutineHandle b = runner->StartRoutine("b", Forever(*runner));
    // Each running routine ticks once a step: two marks after the first step, then one more from
    // "b" alone, which makes three.
    host.Step(1);
    EXPECT_EQ(runner->marks.size(), 2u);
    runner->StopRoutine("a");
    host.Step(1);
    EXPECT_EQ(runner->marks.size(), 3u);
    EXPECT_TRUE(runner->IsRoutineRunning(b));
    runner->StopAllRoutines();
    EXPECT_FALSE(runner->IsRoutineRunning(b));
    host.Step(3);
    EXPECT_EQ(runner->marks.size(), 3u);
}

TEST_F(RoutineFixture, DeactivationStopsRoutinesButDisablingDoesNot) {
    RoutineHandle h = runner->StartRoutine(Forever(*runner));
    runner->SetEnabled(false);
    host.Step(2);
    // Both steps ticked although the component was disabled. The count is still 2 at the end
    // because activating the object again does not revive a stopped routine.
    EXPECT_EQ(runner->marks.size(), 2u);
    runner->SetEnabled(true);
    object->SetActive(false);
    EXPECT_FALSE(runner->IsRoutineRunning(h));
    object->SetActive(true);
    host.Step(2);
    EXPECT_EQ(runner->marks.size(), 2u);
    // Inactive objects start nothing.
    object->SetActive(false);
    EXPECT_FALSE(runner->StartRoutine(Forever(*runner)));
}

TEST_F(RoutineFixture, StoppingSeveralOfOneOwnerStopsEveryOne) {
    // Regression: stopping compacted the list mid-walk, so every other routine of the owner
    // slipped past and kept running.
    for (const int count : {2, 3, 5}) {
        std::vector<RoutineHandle> all;
        for (int i = 0; i < count; ++i) all.push_back(runner->StartRoutine(Forever(*runner)));
        object->SetActive(false);
        for (RoutineHandle h : all) EXPECT_FALSE(runner->IsRoutineRunning(h)) << count;
        object->SetActive(true);
        // The handles of the first round stay in the list, so the check below also shows that
        // starting new routines brought none of the old ones back.
        for (int i = 0; i < count; ++i) all.push_back(runner->StartRoutine("same", Forever(*runner)));
        runner->StopRoutine("same");
        for (RoutineHandle h : all) EXPECT_FALSE(runner->IsRoutineRunning(h)) << count;
        // A handle that reads as stopped does not prove that the coroutine no longer resumes;
        // stepping with cleared marks does.
        runner->marks.clear();
        host.Step(2);
        EXPECT_TRUE(runner->marks.empty()) << count;
    }
}

TEST_F(RoutineFixture, DestructionStopsRoutines) {
    RoutineHandle h = runner->StartRoutine(Forever(*runner));
    Object::Destroy(object);
    host.Step(1);
    // The engine's own list is asked here, since the runner goes away with its object.
    EXPECT_FALSE(host.GetEngine().Routines().IsRunning(h));
    EXPECT_EQ(host.GetEngine().Routines().RunningCount(), 0u);
}

Routine Child(Runner& r) {
    r.Mark("child-start");
    co_await WaitSeconds(0.05f);
    r.Mark("child-end");
}

Routine Parent(Runner& r, bool& flag) {
    // The child starts inside the parent's own start, which is why "child-start" carries frame 0,
    // before any step.
    co_await Child(r);
    r.Mark("parent-after-child");
    // The flag is polled through a reference to the test's local variable, so that variable has to
    // stay alive until the wait ends.
    co_await WaitUntil([&flag] { return flag; });
    r.Mark("condition");
    co_await EndOfFrame();
    r.Mark("end-of-frame");
}

TEST_F(RoutineFixture, NestedRoutinesConditionsAndEndOfFrame) {
    bool flag = false;
    runner->markLate = true;
    runner->StartRoutine(Parent(*runner, flag));
    host.Step(3);
    // The parent goes on in the same phase as its child ends.
    EXPECT_EQ(TestSupport::Join(runner->marks), "child-start@0 late@1 late@2 child-end@3 parent-after-child@3 late@3");
    runner->marks.clear();
    // With the flag still false, frame 4 leaves only the late mark. Set before the next step, the
    // flag lets the routine go on within frame 5.
    host.Step(1);
    flag = true;
    host.Step(1);
    // The condition is seen after the per-frame hooks, the end of frame after the late update.
    EXPECT_EQ(TestSupport::Join(runner->marks), "late@4 condition@5 late@5 end-of-frame@5");
}

Routine StopsItself(Runner& r) {
    r.Mark("before");
    // Called from inside the running coroutine, which goes on to its next co_await and is not
    // resumed from there.
    r.StopAllRoutines();
    co_await NextFrame();
    r.Mark("never");
}

TEST_F(RoutineFixture, StoppingItselfEndsAtItsNextWait) {
    RoutineHandle h = runner->StartRoutine(StopsItself(*runner));
    EXPECT_FALSE(runner->IsRoutineRunning(h));
    host.Step(2);
    EXPECT_EQ(TestSupport::Join(runner->marks), "before@0");
}

}  // namespace
