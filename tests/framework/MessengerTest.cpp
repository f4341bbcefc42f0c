/*
 * Checks who hears a broadcast, in which order, which rule violations throw, and what remains in
 * the event table. Listeners append to one global list, and the tests compare that list with the
 * expected calls. The table and the list are shared by the whole process, so the fixture empties
 * both before each test. Messenger takes event names as strings and EventMessenger takes
 * enumerators, and both work on the same table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/EventMessenger.h"
#include "framework/core/Messenger.h"

using Tavrin::EventMessenger;
using Tavrin::Message;

namespace {

// Global so that member listeners and the free function can write to the same record, which keeps
// the order of calls across all of them.
std::vector<std::string> g_heard;

// A listener that writes its name when called and can run an extra action once.
struct Ear {
    explicit Ear(std::string n) : name(std::move(n)) {}
    void OnHear() {
        // Written before the action runs, so whatever the action triggers is recorded after this
        // name.
        g_heard.push_back(name);
        if (action) {
            auto once = std::move(action);
            // Cleared before the call, because a moved-from std::function has an unspecified
            // state. The action is therefore spent even if it throws or leads back to this
            // listener.
            action = nullptr;
            once();
        }
    }
    void OnOther() { g_heard.push_back(name + ".other"); }
    void OnScore(int score) { g_heard.push_back(name + ":" + std::to_string(score)); }
    // Makes a new callback on each call. Removal still works with it because callbacks match by
    // owner and handler.
    MessengerAction Hear() { return MessengerAction::Bind<&Ear::OnHear>(this); }

    std::string name;
    std::function<void()> action;
};

void FreeListener() { g_heard.push_back("free"); }

class MessengerTest : public ::testing::Test {
protected:
    MessengerTest() {
        MessengerInternal::eventTable.clear();
        g_heard.clear();
    }
    // Runs after the test body, when the Ear objects on its stack are gone, and drops any
    // callbacks still bound to them.
    ~MessengerTest() override { MessengerInternal::eventTable.clear(); }

    // Returns the text of an exception of type E, or a fixed phrase if nothing was thrown. An
    // exception of an unrelated type passes through and fails the test, so the type is checked
    // along with the text.
    template <class E>
    static std::string ThrownText(const std::function<void()>& f) {
        try {
            f();
        } catch (const E& e) {
            return e.what();
        }
        return "(nothing thrown)";
    }
};

TEST_F(MessengerTest, BroadcastWithoutListenersDependsOnTheMode) {
    struct Case {
        std::function<void()> broadcast;
        const char* thrown;  // null: nothing thrown
    };
    // The two front ends have different defaults: Messenger::Broadcast insists on a listener
    // unless told otherwise, while EventMessenger::Broadcast accepts silence unless told to
    // require one.
    const Case cases[] = {
        {[] { Messenger::Broadcast("Nobody"); }, "Broadcasting message Nobody but no listener found."},
        {[] { Messenger::Broadcast("Nobody", MessengerMode::REQUIRE_LISTENER); }, "Broadcasting message Nobody but no listener found."},
        {[] { Messenger::Broadcast("Nobody", MessengerMode::DONT_REQUIRE_LISTENER); }, nullptr},
        {[] { EventMessenger::Broadcast(Message::UpdateGamePoints); }, nullptr},
        {[] { EventMessenger::Broadcast(Message::UpdateGamePoints, MessengerMode::REQUIRE_LISTENER); },
         "Broadcasting message UpdateGamePoints but no listener found."},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].thrown) {
            EXPECT_EQ(ThrownText<MessengerInternal::BroadcastException>(cases[i].broadcast), cases[i].thrown) << "case " << i;
        } else {
            EXPECT_NO_THROW(cases[i].broadcast()) << "case " << i;
        }
    }
    // Broadcasting an unknown event must not create an entry for it, whether or not it throws.
    EXPECT_TRUE(MessengerInternal::eventTable.empty());
}

TEST_F(MessengerTest, ListenersAreCalledInTheOrderAdded) {
    Ear a("a"), b("b"), c("c");
    // b goes in before a, so an order sorted by name would not pass.
    Messenger::AddListener("E", b.Hear());
    Messenger::AddListener("E", a.Hear());
    Messenger::AddListener("E", MessengerAction::Bind<&FreeListener>());
    Messenger::AddListener("E", c.Hear());
    Messenger::Broadcast("E");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"b", "a", "free", "c"}));
}

TEST_F(MessengerTest, SameListenerTwiceIsCalledTwiceAndOneRemoveLeavesOne) {
    Ear a("a");
    Messenger::AddListener("E", a.Hear());
    Messenger::AddListener("E", a.Hear());
    Messenger::Broadcast("E");
    EXPECT_EQ(g_heard.size(), 2u);
    g_heard.clear();
    Messenger::RemoveListener("E", a.Hear());  // a newly made callback for the same owner and handler
    Messenger::Broadcast("E");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a"}));
}

TEST_F(MessengerTest, RemovingTheLastListenerDeletesTheEntry) {
    Ear a("a");
    Messenger::AddListener("E", a.Hear());
    Messenger::RemoveListener("E", a.Hear());
    EXPECT_EQ(MessengerInternal::eventTable.count("E"), 0u);
    // The entry went with its last listener, so a second removal meets an unknown event and
    // throws. Removing an absent listener from an event that still has others is silent, as the
    // next test shows.
    EXPECT_EQ(ThrownText<MessengerInternal::ListenerException>([&] { Messenger::RemoveListener("E", a.Hear()); }),
              "Attempting to remove listener for type E but Messenger doesn't know about this event type.");
}

TEST_F(MessengerTest, RemovingAListenerThatIsNotThereChangesNothing) {
    Ear a("a"), b("b");
    Messenger::AddListener("E", a.Hear());
    Messenger::RemoveListener("E", b.Hear());
    Messenger::RemoveListener("E", MessengerAction::Bind<&Ear::OnOther>(&a));  // same owner, other handler
    Messenger::Broadcast("E");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a"}));
}

TEST_F(MessengerTest, AnEmptyListThrowsTheNullListenerText) {
    // Entries without listeners only exist transiently; one left behind must still be reported.
    MessengerInternal::eventTable["E"].signature = typeid(MessengerAction);
    Ear a("a");
    // The entry carries the same signature as the callback being removed, so the empty list is the
    // only thing left to object to.
    EXPECT_EQ(ThrownText<MessengerInternal::ListenerException>([&] { Messenger::RemoveListener("E", a.Hear()); }),
              "Attempting to remove listener with for event type E but current listener is null.");
}

TEST_F(MessengerTest, ChangesDuringABroadcastApplyToTheNextOne) {
    Ear self("self"), late("late"), victim("victim");
    // Runs in the middle of the first broadcast, when self has been called and victim has not.
    self.action = [&] {
        Messenger::RemoveListener("E", self.Hear());
        Messenger::RemoveListener("E", victim.Hear());
        Messenger::AddListener("E", late.Hear());
    };
    Messenger::AddListener("E", self.Hear());
    Messenger::AddListener("E", victim.Hear());
    Messenger::Broadcast("E");
    // victim is still called although it was removed before its turn, and late is not called
    // although it was added. A removed listener must therefore stay alive until the running
    // broadcast ends.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"self", "victim"}));
    g_heard.clear();
    Messenger::Broadcast("E");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"late"}));
}

TEST_F(MessengerTest, NestedBroadcastsSeeTheirOwnSnapshots) {
    Ear outer("outer"), inner("inner"), second("second");
    outer.action = [] { Messenger::Broadcast("Inner"); };
    Messenger::AddListener("Outer", outer.Hear());
    Messenger::AddListener("Outer", second.Hear());
    Messenger::AddListener("Inner", inner.Hear());
    Messenger::Broadcast("Outer");
    // The inner broadcast runs to its end inside outer's call, and the outer one then carries on
    // with second.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"outer", "inner", "second"}));
}

TEST_F(MessengerTest, AListenerThatThrowsEndsTheBroadcast) {
    Ear thrower("thrower"), after("after");
    thrower.action = [] { throw std::runtime_error("listener failed"); };
    Messenger::AddListener("E", thrower.Hear());
    Messenger::AddListener("E", after.Hear());
    // The listener's own exception reaches the broadcaster unchanged, and after is never reached.
    EXPECT_EQ(ThrownText<std::runtime_error>([] { Messenger::Broadcast("E"); }), "listener failed");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"thrower"}));
    g_heard.clear();
    Messenger::Broadcast("E");  // the next broadcast is whole again
    EXPECT_EQ(g_heard, (std::vector<std::string>{"thrower", "after"}));
}

TEST_F(MessengerTest, SignatureRulesThrowWithTheirTexts) {
    Ear a("a");
    Messenger::AddListener("E", a.Hear());
    // Takes an int, while the event already holds a listener without arguments; the first two
    // cases below use this mismatch.
    const auto scoreListener = MessengerCallback<int>::Bind<&Ear::OnScore>(&a);
    struct Case {
        std::function<std::string()> run;
        std::string expected;
    };
    // Each case breaks the signature rule through a different call: adding, removing and
    // broadcasting. The first two throw ListenerException and the last BroadcastException. They
    // run one after another on the same event, so none may disturb the table for the next.
    const Case cases[] = {
        {[&] { return ThrownText<MessengerInternal::ListenerException>([&] { Messenger::AddListener("E", scoreListener); }); },
         "Attempting to add listener with inconsistent signature for event type E. Current listeners have type "
         "MessengerCallback<> and listener being added has type MessengerCallback<int>"},
        {[&] { return ThrownText<MessengerInternal::ListenerException>([&] { Messenger::RemoveListener("E", scoreListener); }); },
         "Attempting to remove listener with inconsistent signature for event type E. Current listeners have type "
         "MessengerCallback<> and listener being removed has type MessengerCallback<int>"},
        {[&] { return ThrownText<MessengerInternal::BroadcastException>([] { Messenger::Broadcast("E", MessengerMode::REQUIRE_LISTENER, 7); }); },
         "Broadcasting message E but listeners have a different signature than the broadcaster."},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected);
    // Every failure left the table as it was.
    ASSERT_EQ(MessengerInternal::eventTable.size(), 1u);
    EXPECT_EQ(MessengerInternal::eventTable["E"].listeners.size(), 1u);
    Messenger::Broadcast("E");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a"}));
}

TEST_F(MessengerTest, ListenersWithArgumentsReceiveThem) {
    Ear a("a"), b("b");
    Messenger::AddListener("Score", MessengerCallback<int>::Bind<&Ear::OnScore>(&a));
    Messenger::AddListener("Score", MessengerCallback<int>::Bind<&Ear::OnScore>(&b));
    // The mode stands before the arguments, so a broadcast that passes arguments has to name it.
    Messenger::Broadcast("Score", MessengerMode::REQUIRE_LISTENER, 42);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a:42", "b:42"}));
}

TEST_F(MessengerTest, ExceptionsAreGeneralExceptions) {
    const MessengerInternal::ListenerException listener("l");
    const MessengerInternal::BroadcastException broadcast("b");
    // Compiles only while both types convert to std::exception, which lets callers catch either
    // one through that base.
    const std::exception* asGeneral[] = {&listener, &broadcast};
    EXPECT_STREQ(asGeneral[0]->what(), "l");
    EXPECT_STREQ(asGeneral[1]->what(), "b");
}

TEST_F(MessengerTest, EventMessengerUsesTheEnumeratorNames) {
    struct Case {
        Message message;
        const char* name;
    };
    const Case cases[] = {
        {Message::UpdateQuality, "UpdateQuality"}, {Message::UpdateSkin, "UpdateSkin"},
        {Message::UpdatePet, "UpdatePet"},         {Message::UpdateScore, "UpdateScore"},
        {Message::UpdateGamePoints, "UpdateGamePoints"}, {Message::StartDragBlock, "StartDragBlock"},
        {Message::UpdateBlockGroupStatus, "UpdateBlockGroupStatus"}, {Message::Reload, "Reload"},
        {Message::Finish, "Finish"},               {Message::Retry, "Retry"},
    };
    for (const Case& c : cases) {
        // The distance from the start of the array is the row number, so rows must follow the
        // enumerator values from 0. UpdateQuality is row 0 and Retry is row 9.
        EXPECT_EQ(static_cast<int>(c.message), &c - cases);
        EXPECT_EQ(Tavrin::EnumName(c.message), c.name);
        Ear ear(c.name);
        // Added under the plain string and then broadcast and removed through the enumerator,
        // which proves that both lead to the same entry.
        Messenger::AddListener(c.name, ear.Hear());
        g_heard.clear();
        EventMessenger::Broadcast(c.message);
        EXPECT_EQ(g_heard, std::vector<std::string>{c.name});
        EventMessenger::RemoveListener(c.message, ear.Hear());
        EXPECT_EQ(MessengerInternal::eventTable.count(c.name), 0u);
    }
    // A value without a name comes back as its decimal digits instead of failing.
    EXPECT_EQ(Tavrin::EnumName(static_cast<Message>(12)), "12");
}

TEST_F(MessengerTest, EventMessengerAddsAndRemovesInPairs) {
    Ear hud("hud");
    EventMessenger::AddListener(Message::UpdateGamePoints, hud.Hear());
    EventMessenger::Broadcast(Message::UpdateGamePoints);
    EventMessenger::RemoveListener(Message::UpdateGamePoints, hud.Hear());
    // Nobody listens any more, but this call does not require a listener, so it adds nothing and
    // does not throw.
    EventMessenger::Broadcast(Message::UpdateGamePoints);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"hud"}));
    // Removal is stricter than broadcasting: an extra remove throws once the entry is gone, so
    // adds and removes have to be paired.
    EXPECT_THROW(EventMessenger::RemoveListener(Message::UpdateGamePoints, hud.Hear()), MessengerInternal::ListenerException);
}

}  // namespace
