/*
 * Exercises a state machine in which named states carry enter, update and leave callbacks, one
 * state at most is current, and a stack can bring an earlier one back. The board used here builds
 * its states through a setup function that runs while the component is created, and their
 * callbacks write into the fixture's log. SetState leaves and enters at once, whereas updates come
 * with stepped frames and pass the time spent in the state. With a fixed frame length the tests
 * can compare whole logs, times included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/StateMachine.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "tests/framework/LogCapture.h"

using Orvix::StateMachine;
using Platform::HeadlessHost;
using Platform::Object;
using TestSupport::LogCapture;

namespace {

// Exactly representable, so elapsed times compare exactly.
constexpr double FRAME = 0.125;

class Board : public StateMachine {
public:
    using Setup = std::function<void(Board&)>;
    // A false initializeResult makes Initialize report failure, which keeps PostInitialize from
    // being called.
    Board(std::vector<std::string>& log, Setup setup, bool initializeResult = true)
        : m_log(log), m_setup(std::move(setup)), m_initializeResult(initializeResult) {}

    // Registers a state whose callbacks write "enter:x", "update:x@t" and "leave:x".
    State* Add(const std::string& name) {
        return AddState(
            name, [this, name] { m_log.push_back("enter:" + name); },
            [this, name](double t) {
                m_log.push_back("update:" + name + "@" + std::to_string(t));
                return true;
            },
            [this, name] { m_log.push_back("leave:" + name); });
    }

    void PreInitialize() override { m_log.push_back("pre"); }
    bool Initialize() override {
        m_initialized = true;
        m_log.push_back("init");
        if (m_setup) m_setup(*this);
        return m_initializeResult;
    }
    void PostInitialize() override { m_log.push_back("post"); }

    std::vector<std::string>& m_log;

private:
    Setup m_setup;
    bool m_initializeResult;
};

// Runs a function in the per-frame update, before any late update.
class Driver : public Platform::Behaviour {
public:
    std::function<void()> onUpdate;
    void OnUpdate() override {
        if (onUpdate) onUpdate();
    }
};

// Matches the text written by Add's update callback, six decimals included: 2 * FRAME gives
// "@0.250000".
std::string At(double t) { return "@" + std::to_string(t); }

class StateMachineTest : public ::testing::Test {
protected:
    StateMachineTest() : host(Config()) {}
    static Platform::HeadlessConfig Config() {
        Platform::HeadlessConfig config;
        config.frameSeconds = FRAME;
        return config;
    }

    Board& MakeBoard(Board::Setup setup = nullptr) {
        Object* o = Object::Create("Board");
        // The object is active, so Initialize and with it the setup have run by the time the
        // reference is returned.
        return *o->AddComponent<Board>(log, std::move(setup));
    }
    Board& MakeBoardWith(std::initializer_list<const char*> names) {
        // Copied because the board keeps the setup function, while the initializer list's array is
        // gone after the call.
        std::vector<std::string> copy(names.begin(), names.end());
        return MakeBoard([copy](Board& b) {
            for (const auto& n : copy) b.Add(n);
        });
    }

    LogCapture capture;
    std::vector<std::string> log;
    // Declared last and so destroyed first, while log and capture still exist for the boards that
    // go with it.
    HeadlessHost host;
};

TEST_F(StateMachineTest, InitializationRunsOnceOnCreation) {
    struct Case {
        bool initializeResult;
        std::vector<std::string> expected;
    };
    const Case cases[] = {{true, {"pre", "init", "post"}}, {false, {"pre", "init"}}};
    for (const Case& c : cases) {
        log.clear();
        Object* o = Object::Create("Board");
        o->AddComponent<Board>(log, nullptr, c.initializeResult);
        // Switching off and on must not initialise again, whether or not the first attempt
        // succeeded.
        o->SetActive(false);
        o->SetActive(true);
        EXPECT_EQ(log, c.expected) << "Initialize returned " << c.initializeResult;
    }
}

TEST_F(StateMachineTest, NoStateIsCurrentUntilSetState) {
    Board& board = MakeBoardWith({"idle"});
    host.Step(2);
    EXPECT_EQ(board.CurState(), nullptr);
    EXPECT_EQ(board.CurStateName(), nullptr);
    EXPECT_TRUE(board.IsState(std::nullopt));
    EXPECT_FALSE(board.IsState("idle"));
    EXPECT_EQ(log, (std::vector<std::string>{"pre", "init", "post"}));
}

TEST_F(StateMachineTest, UnknownNameLogsAndKeepsTheCurrentStateRunning) {
    Board& board = MakeBoardWith({"idle"});
    board.SetState("idle");
    host.Step(1);
    // A refused change returns null but leaves idle untouched, so its time goes on to 2 frames,
    // 0.25.
    EXPECT_EQ(board.SetState("nope"), nullptr);
    EXPECT_TRUE(capture.Contains(LogCapture::Line("ERROR", "[Board] Not registered state - nope")));
    EXPECT_EQ(capture.Lines().back().severity, Platform::Debug::Severity::Error);
    ASSERT_NE(board.CurStateName(), nullptr);
    EXPECT_EQ(*board.CurStateName(), "idle");
    host.Step(1);
    EXPECT_EQ(log.back(), "update:idle" + At(2 * FRAME));
}

TEST_F(StateMachineTest, SettingTheCurrentStateAgainLogsAndDoesNotReenter) {
    Board& board = MakeBoardWith({"idle"});
    board.SetState("idle");
    host.Step(2);
    log.clear();
    EXPECT_EQ(board.SetState("idle"), nullptr);
    EXPECT_TRUE(capture.Contains(LogCapture::Line("ERROR", "[Board] Already set start - idle")));
    host.Step(1);
    // No enter, and the time went on from 2 frames to 3.
    EXPECT_EQ(log, (std::vector<std::string>{"update:idle" + At(3 * FRAME)}));
}

TEST_F(StateMachineTest, StateEnteredInAnUpdateGetsThatFramesDeltaFirst) {
    Board& board = MakeBoardWith({"idle", "drop"});
    board.SetState("idle");
    host.Step(3);
    auto* driver = Object::Create("Input")->AddComponent<Driver>();
    // Runs in the update, ahead of the board's late update: drop is entered and gets 0.125 in the
    // same frame, and idle has no fourth update.
    driver->onUpdate = [&] {
        if (board.IsState("idle")) board.SetState("drop");
    };
    log.clear();
    host.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"leave:idle", "enter:drop", "update:drop" + At(FRAME)}));
}

TEST_F(StateMachineTest, ElapsedTimeRestartsOnEntryAndOnReset) {
    Board& board = MakeBoardWith({"a", "b"});
    board.SetState("a");
    host.Step(3);
    EXPECT_EQ(board.CurState()->StateTime(), 3 * FRAME);
    // From 0.375 back to zero without leaving the state, so the next update reports 0.125.
    board.ResetStateTime();
    host.Step(1);
    EXPECT_EQ(log.back(), "update:a" + At(FRAME));
    // Both changes happen between frames; b gets no update and a starts again at zero.
    board.SetState("b");
    board.SetState("a");
    EXPECT_EQ(board.CurState()->StateTime(), 0.0);
    host.Step(2);
    EXPECT_EQ(log.back(), "update:a" + At(2 * FRAME));
}

TEST_F(StateMachineTest, EnterCallbackMayChangeStateAndTheOuterCallReturnsTheNewState) {
    StateMachine::State* second = nullptr;
    Board& board = MakeBoard([&](Board& b) {
        b.AddState("first", [&b] {
            b.m_log.push_back("enter:first");
            // Called while SetState("first") is still running. first is left at once, and the
            // outer call must return second, not the state it was asked for.
            b.SetState("second");
        }, nullptr, [&b] { b.m_log.push_back("leave:first"); });
        second = b.Add("second");
    });
    log.clear();
    EXPECT_EQ(board.SetState("first"), second);
    EXPECT_EQ(board.CurState(), second);
    EXPECT_TRUE(board.IsState("second"));
    EXPECT_EQ(log, (std::vector<std::string>{"enter:first", "leave:first", "enter:second"}));
}

TEST_F(StateMachineTest, LeaveCallbackThatChangesStateLeavesOnlyOnce) {
    Board& board = MakeBoard([](Board& b) {
        b.AddState("a", nullptr, nullptr, [&b] {
            b.m_log.push_back("leave:a");
            // Reached from SetState("c"): b is entered first, then the outer change carries on
            // from b, so a is not left twice.
            b.SetState("b");
        });
        b.Add("b");
        b.Add("c");
    });
    board.SetState("a");
    log.clear();
    board.SetState("c");
    EXPECT_EQ(log, (std::vector<std::string>{"leave:a", "enter:b", "leave:b", "enter:c"}));
    EXPECT_TRUE(board.IsState("c"));
}

TEST_F(StateMachineTest, DisablingDropsTheStateWithoutLeavingIt) {
    Board& board = MakeBoardWith({"idle"});
    board.SetState("idle");
    host.Step(1);
    log.clear();
    board.SetEnabled(false);
    EXPECT_EQ(board.CurState(), nullptr);
    EXPECT_EQ(board.CurStateName(), nullptr);
    // IsState still answers to the old name, although CurState and CurStateName are null.
    EXPECT_TRUE(board.IsState("idle"));
    board.SetEnabled(true);
    host.Step(2);
    // The message is built only on failure, so front() is not called on an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
    // Accepted as a new entry, not refused as already set, and the time starts from zero.
    board.SetState("idle");
    host.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:idle", "update:idle" + At(FRAME)}));
}

TEST_F(StateMachineTest, AddingANameTwiceKeepsTheFirstCallbacks) {
    Board& board = MakeBoardWith({"idle"});
    // A repeated name gives null without an error line.
    EXPECT_EQ(board.AddState("idle", [&] { log.push_back("second enter"); }), nullptr);
    board.SetState("idle");
    EXPECT_EQ(log.back(), "enter:idle");
    EXPECT_EQ(capture.Count("ERROR"), 0u);
}

TEST_F(StateMachineTest, RemoveStateLeavesTheCurrentOne) {
    Board& board = MakeBoardWith({"idle", "other"});
    board.SetState("idle");
    log.clear();
    EXPECT_FALSE(board.RemoveState("missing"));
    EXPECT_TRUE(board.RemoveState("other"));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(board.RemoveState("idle"));
    EXPECT_EQ(log, (std::vector<std::string>{"leave:idle"}));
    EXPECT_EQ(board.CurState(), nullptr);
    EXPECT_TRUE(board.IsState("idle"));
    // The name still matches IsState, yet this fails as not registered, not as already set.
    EXPECT_EQ(board.SetState("idle"), nullptr);
    EXPECT_EQ(capture.Count("Not registered state - idle"), 1u);
}

TEST_F(StateMachineTest, UpdateCallbackMayRemoveItsOwnState) {
    Board& board = MakeBoard([](Board& b) {
        b.AddState("once", nullptr, [&b](double) {
            b.m_log.push_back("update:once");
            // The state is removed while its own callback runs, so the machine has to cope with
            // the return into it; no later frame updates it.
            b.RemoveState("once");
            return true;
        });
    });
    board.SetState("once");
    host.Step(3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "update:once"), 1);
    EXPECT_EQ(board.CurState(), nullptr);
}

TEST_F(StateMachineTest, StackPushesAndPopsStates) {
    Board& board = MakeBoardWith({"a", "b"});
    // With no current state there is nothing to push, and popping an empty stack does nothing.
    board.PushState();
    EXPECT_EQ(board.StackSize(), 0u);
    board.PopState();
    EXPECT_EQ(board.CurState(), nullptr);

    board.SetState("a");
    board.PushState();
    board.SetState("b");
    log.clear();
    board.PopState();
    EXPECT_EQ(log, (std::vector<std::string>{"leave:b", "enter:a"}));
    EXPECT_EQ(board.StackSize(), 0u);

    // Popping the state that is current changes nothing but the log.
    board.PushState();
    board.PopState();
    // Popping goes through the same check as SetState, hence its error line.
    EXPECT_EQ(capture.Count("Already set start - a"), 1u);
    EXPECT_TRUE(board.IsState("a"));

    board.PushState();
    board.PushState();
    board.ClearStack();
    EXPECT_EQ(board.StackSize(), 0u);
}

TEST_F(StateMachineTest, StateCallsItsCallbacksOnlyWhenPresent) {
    StateMachine::State bare("bare", nullptr, nullptr, nullptr);
    bare.OnEnter();
    // Without an update callback the result is false, but the time still grows.
    EXPECT_FALSE(bare.OnUpdate(0.5f));
    bare.OnLeave();
    EXPECT_EQ(bare.StateTime(), 0.5);

    int entered = 0;
    StateMachine::State full("full", [&] { ++entered; }, [](double t) { return t > 0.7; }, nullptr);
    full.OnEnter();
    EXPECT_FALSE(full.OnUpdate(0.5f));
    // The callback gets the time with this delta added: 0.5 is not above 0.7, 0.75 is.
    EXPECT_TRUE(full.OnUpdate(0.25f));
    EXPECT_EQ(full.StateTime(), 0.75);
    full.ResetStateTime();
    EXPECT_EQ(full.StateTime(), 0.0);
    EXPECT_EQ(entered, 1);
}

}  // namespace
