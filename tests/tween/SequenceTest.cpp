/*
 * Checks how a sequence places nested tweens, intervals and callbacks on one timeline, by stepping
 * a headless engine frame by frame and comparing transform values with the logged order of
 * callbacks. Tests build the sequence first and then call host.Step, because a sequence takes no
 * more parts once it has started. The log in the fixture is shared by the callbacks of a test, so
 * its text shows both the order and the number of calls. Later tests cover killing, dying targets,
 * loops, refused parts and sequences inside sequences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "tests/tween/TweenFixture.h"

using namespace Platform;

namespace {

// Frames of 0.1 s make the hand-over of leftover time easy to see.
struct SequenceFixture : TweenTests::TweenFixture {
    std::vector<std::string> log;
    SequenceFixture() { host.SetFrameSeconds(0.1); }
    // The callback keeps the bare pointer and the fixture's this, so pass string literals and let
    // no callback outlive the fixture.
    std::function<void()> Note(const char* what) {
        return [this, what] { log.push_back(what); };
    }
    std::string Log() const {
        std::string all;
        for (const std::string& s : log) all += (all.empty() ? "" : " ") + s;
        return all;
    }
};

TEST_F(SequenceFixture, AppendedTweensFollowEachOtherAndHandOnLeftoverTime) {
    Tween::Sequence()
        .Append(Tween::LocalMoveX(t, 1.f, 0.25f).SetEase(Ease::Linear))
        .Append(Tween::LocalMoveX(t, 2.f, 0.25f).SetEase(Ease::Linear));
    // Two frames are 0.2 s of the first 0.25 s move, so x is 0.2 / 0.25 = 0.8.
    host.Step(2);
    EXPECT_NEAR(t.LocalPosition().x, 0.8f, 1e-5f);
    host.Step(1);  // 0.3 s: the first ended at 0.25, the second has had 0.05 of its 0.25
    EXPECT_NEAR(t.LocalPosition().x, 1.2f, 1e-5f);
    host.Step(2);
    EXPECT_EQ(t.LocalPosition().x, 2.f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(SequenceFixture, ATweenLaterInASequenceStartsFromWhereTheEarlierLeftIt) {
    // ScaleY has to read its start when its turn comes. Read at creation, y would start at 1 and
    // be at 0.75 half way, not at 1.25.
    Tween::Sequence().Append(Tween::Scale(t, 2.f, 0.2f)).Append(Tween::ScaleY(t, 0.5f, 0.2f).SetEase(Ease::Linear));
    host.Step(3);  // 0.3 s: the second is half way from 2 to 0.5
    EXPECT_NEAR(t.LocalScale().y, 1.25f, 1e-5f);
    EXPECT_EQ(t.LocalScale().x, 2.f);
}

// Join starts the scale together with the move before it, so that block lasts 0.5 s, the longer of
// the two. The callback falls at 0.5 s, the interval runs to 0.7 s and the y move to 0.8 s. Insert
// takes a time from the sequence's start, so it fires at 0.1 s although it is added last.
TEST_F(SequenceFixture, JoinInsertIntervalAndCallbacksKeepTheirPlaces) {
    Object* other = Object::Create("other");
    Tween::Sequence()
        .Append(Tween::LocalMoveX(t, 1.f, 0.3f).OnComplete(Note("a")))
        .Join(Tween::Scale(other->GetTransform(), 2.f, 0.5f).OnComplete(Note("joined")))
        .AppendCallback(Note("callback"))
        .AppendInterval(0.2f)
        .Append(Tween::LocalMoveY(t, 1.f, 0.1f).OnComplete(Note("b")))
        .Insert(0.1f, Tween::DelayedCall(0.f, Note("inserted")))
        .OnComplete(Note("sequence"));
    host.Step(1);
    EXPECT_EQ(Log(), "inserted");
    host.Step(2);
    EXPECT_EQ(Log(), "inserted a");
    host.Step(2);  // 0.5 s: the joined scale ends with the callback placed after it
    EXPECT_EQ(Log(), "inserted a joined callback");
    // At 0.7 s the interval has just ended and the y move has had no time yet, so the log is
    // unchanged and y is still 0.
    host.Step(2);
    EXPECT_EQ(Log(), "inserted a joined callback");
    EXPECT_NEAR(t.LocalPosition().y, 0.f, 1e-5f);
    host.Step(1);  // 0.8 s: after the 0.2 s interval and the 0.1 s move
    EXPECT_EQ(Log(), "inserted a joined callback b sequence");
    EXPECT_EQ(t.LocalPosition(), Vector3(1.f, 1.f, 0.f));
}

TEST_F(SequenceFixture, CompletingASequenceRunsWhatIsLeftInOrderOnce) {
    SequenceHandle s = Tween::Sequence()
                           .Append(Tween::LocalMoveX(t, 1.f, 1.f).OnComplete(Note("a")))
                           .AppendCallback(Note("callback"))
                           .Append(Tween::Scale(t, 3.f, 1.f).OnComplete(Note("b")))
                           .OnComplete(Note("sequence"));
    host.Step(2);
    // The result is 1 although two nested tweens target t: the sequence counts as one. The parts
    // that have not begun are run to their ends too, in timeline order.
    EXPECT_EQ(Tween::Complete(t), 1);
    EXPECT_EQ(Log(), "a callback b sequence");
    EXPECT_EQ(t.LocalPosition().x, 1.f);
    EXPECT_EQ(t.LocalScale(), Vector3(3.f));
    EXPECT_FALSE(s.IsActive());
    // Two more seconds pass the sequence's full length, which would show a callback firing again.
    host.Step(20);
    EXPECT_EQ(Log(), "a callback b sequence");
}

TEST_F(SequenceFixture, KillingANestedTweensTargetKillsTheWholeSequence) {
    Object* other = Object::Create("other");
    SequenceHandle s = Tween::Sequence()
                           .Append(Tween::Scale(other->GetTransform(), 2.f, 0.5f))
                           .Append(Tween::LocalMoveX(t, 1.f, 0.5f))
                           .OnComplete(Note("sequence"));
    host.Step(1);
    // The move of t is still waiting behind the scale of the other object, yet t already counts as
    // being tweened, and killing by t stops the scale as well.
    EXPECT_TRUE(Tween::IsTweening(&t));
    EXPECT_EQ(Tween::Kill(t), 1);
    EXPECT_FALSE(s.IsActive());
    host.Step(20);
    EXPECT_EQ(t.LocalPosition().x, 0.f);
    EXPECT_LT(other->GetTransform().LocalScale().x, 2.f);
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceFixture, ANestedTweenWhoseTargetDiesIsSkippedAndTheRestPlays) {
    Object* doomed = Object::Create("doomed");
    Tween::Sequence()
        .Append(Tween::Scale(doomed->GetTransform(), 2.f, 0.2f).OnComplete(Note("doomed")))
        .Append(Tween::LocalMoveX(t, 1.f, 0.2f))
        .OnComplete(Note("sequence"));
    // The target goes before the first step, so its tween never completes and "doomed" is not
    // logged. Five frames cover the whole 0.4 s of both parts.
    Object::Destroy(doomed);
    host.Step(5);
    EXPECT_EQ(Log(), "sequence");
    EXPECT_EQ(t.LocalPosition().x, 1.f);
}

TEST_F(SequenceFixture, LoopingSequenceRestartsFromItsStartValues) {
    int loops = 0;
    Tween::Sequence()
        .Append(Tween::LocalMoveX(t, 1.f, 0.2f).SetEase(Ease::Linear))
        .Append(Tween::LocalMoveX(t, 3.f, 0.2f).SetEase(Ease::Linear))
        .SetLoops(2)
        .OnStepComplete([&] { ++loops; });
    // The second loop begins again at 0, not at the 3 where the first ended: 0.1 s of the 0.2 s
    // move gives 0.5.
    host.Step(5);  // 0.5 s: 0.1 s into the second loop
    EXPECT_EQ(loops, 1);
    EXPECT_NEAR(t.LocalPosition().x, 0.5f, 1e-5f);
    host.Step(3);
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(t.LocalPosition().x, 3.f);
}

TEST_F(SequenceFixture, YoyoSequencePlaysBackToTheStart) {
    Tween::Sequence()
        .Append(Tween::LocalMoveX(t, 1.f, 0.2f).SetEase(Ease::Linear))
        .Append(Tween::LocalMoveY(t, 1.f, 0.2f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // One pass takes 0.4 s, so 0.5 s is the same place as 0.3 s on the way out: x is done and y is
    // half way.
    host.Step(5);  // 0.1 s back into the second part
    EXPECT_NEAR(t.LocalPosition().x, 1.f, 1e-5f);
    EXPECT_NEAR(t.LocalPosition().y, 0.5f, 1e-5f);
    host.Step(2);  // 0.7 s: back through the first part
    EXPECT_NEAR(t.LocalPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(t.LocalPosition().y, 0.f, 1e-5f);
    host.Step(1);
    EXPECT_EQ(t.LocalPosition(), Vector3(0.f));
}

TEST_F(SequenceFixture, AStartedSequenceRefusesNewTweensWhichThenPlayOnTheirOwn) {
    std::vector<std::string> warnings;
    // The sink writes to a local vector, so it has to be removed before the test returns. That
    // happens ahead of the ASSERT, which leaves the function when it fails.
    const int sink = Debug::AddSink([&](Debug::Severity severity, std::string_view text) {
        if (severity == Debug::Severity::Warning) warnings.emplace_back(text);
    });
    Debug::SetStderrEnabled(false);
    SequenceHandle s = Tween::Sequence().Append(Tween::Scale(t, 2.f, 1.f));
    host.Step(1);
    TweenHandle late = Tween::LocalMoveX(t, 1.f, 0.2f);
    s.Append(late);
    s.AppendInterval(1.f);
    Debug::RemoveSink(sink);
    Debug::SetStderrEnabled(true);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("started"), std::string::npos);
    EXPECT_DOUBLE_EQ(s.Duration(), 1.0);
    // The refused move has its own 0.2 s and is over by now, while the sequence is 0.4 s into its
    // unchanged 1 s.
    host.Step(3);
    EXPECT_EQ(t.LocalPosition().x, 1.f);
    EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceFixture, NestedSequencePlaysAtItsPlace) {
    SequenceHandle inner = Tween::Sequence()
                               .Append(Tween::LocalMoveX(t, 1.f, 0.2f).OnComplete(Note("inner a")))
                               .AppendCallback(Note("inner end"));
    // Once appended, the inner sequence follows the outer clock: it waits for 0.3 s and ends at
    // 0.5 s, with its own callbacks ahead of the outer one.
    Tween::Sequence().AppendInterval(0.3f).Append(inner).OnComplete(Note("outer"));
    host.Step(2);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(t.LocalPosition().x, 0.f);
    host.Step(2);
    EXPECT_GT(t.LocalPosition().x, 0.f);
    EXPECT_EQ(Log(), "");
    host.Step(1);
    EXPECT_EQ(Log(), "inner a inner end outer");
}

TEST_F(SequenceFixture, ASequenceCannotTakeATweenTwiceOrItself) {
    Debug::SetStderrEnabled(false);
    SequenceHandle a = Tween::Sequence();
    SequenceHandle b = Tween::Sequence();
    TweenHandle move = Tween::LocalMoveX(t, 1.f, 0.2f);
    // The first sequence to take the move keeps it. The second append is refused, so b stays empty
    // with length 0, and appending a to itself adds nothing to its 0.2 s.
    a.Append(move);
    b.Append(move);
    a.Append(a);
    Debug::SetStderrEnabled(true);
    EXPECT_NEAR(a.Duration(), 0.2, 1e-6);
    EXPECT_EQ(b.Duration(), 0.0);
}

}  // namespace
