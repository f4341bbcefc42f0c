/*
 * Exercises a manager that files the subscenes below it by name and keeps one of them current.
 * Activating another leaves the old one, closes its HUD and hides its world before the new one
 * gets its HUD, music and activation hook. The fixture fills the shared host hooks with functions
 * that write into one global event list, so the tests can compare the order across HUD, music and
 * subscene. Subscenes must be added before Initialize, which files them, and activated after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/SubsceneManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/HeadlessHost.h"
#include "tests/framework/LogCapture.h"

using Orvix::Subscene;
using Orvix::SubsceneArgs;
using Orvix::SubsceneHost;
using Orvix::SubsceneManager;
using Platform::HeadlessHost;
using Platform::Object;
using TestSupport::LogCapture;

namespace {

std::vector<std::string> g_events;

// Writes what the manager asks of it, and whether its object was on at that moment.
class Recording : public Subscene {
public:
    void OnActive(const SubsceneArgs& args) override {
        Subscene::OnActive(args);
        g_events.push_back("active " + Name() + (GetObject().ActiveInHierarchy() ? " on" : " off") + " args " +
                           std::to_string(args.size()));
    }
    void OnInactive() override {
        g_events.push_back("inactive " + Name());
        Subscene::OnInactive();
    }
};

class HudStandIn : public Platform::Behaviour {};

class SubsceneTest : public ::testing::Test {
protected:
    SubsceneTest() {
        g_events.clear();
        SubsceneHost& h = SubsceneHost::Current();
        // The component returned becomes the subscene's Hud() and comes back in closeHud. Its
        // object is named "hud Lobby", so opening writes "open Lobby" and closing "close hud
        // Lobby".
        h.openHud = [](const std::string& name, const SubsceneArgs& args) -> Platform::Component* {
            g_events.push_back("open " + name + " args " + std::to_string(args.size()));
            return Object::Create("hud " + name)->AddComponent<HudStandIn>();
        };
        h.closeHud = [](Platform::Component* hud) { g_events.push_back("close " + hud->GetObject().Name()); };
        // Called with a null clip too; the fade is cut to a whole number, so 2 gives "none 2" or
        // "clip 2".
        h.playMusic = [](const std::shared_ptr<Platform::AudioClip>& clip, float fade) {
            g_events.push_back(std::string("music ") + (clip ? "clip" : "none") + " " + std::to_string(static_cast<int>(fade)));
        };
        // Keeps the action without running it, so the test decides when the screen counts as dark
        // by calling pendingFade.
        h.fadeCall = [this](std::function<void()> action, float) {
            g_events.push_back("fade");
            pendingFade = std::move(action);
        };
        managerObject = Object::Create("Subscenes");
        manager = managerObject->AddComponent<SubsceneManager>();
    }
    // The hooks are shared and one holds this fixture, so defaults are put back before it is gone.
    ~SubsceneTest() override { SubsceneHost::Current() = SubsceneHost(); }

    Recording* Add(const std::string& objectName, const std::string& name, const std::string& hud, bool withEnvironment) {
        Object* o = Object::Create(objectName, &managerObject->GetTransform());
        auto* s = o->AddComponent<Recording>();
        s->m_name = name;
        s->m_hudName = hud;
        // Made at the top level, not below the subscene, so it does not go off with the subscene's
        // object and has to be switched separately.
        if (withEnvironment) s->m_environment = Object::Create(objectName + " world");
        return s;
    }

    HeadlessHost host;
    Object* managerObject = nullptr;
    SubsceneManager* manager = nullptr;
    std::function<void()> pendingFade;
};

TEST_F(SubsceneTest, InitializeFilesEverySubsceneByNameAndSwitchesThemOff) {
    Recording* lobby = Add("Lobby", "lobby", "Lobby", true);
    Recording* shop = Add("Shop", "", "", false);  // the default name is the object's, lower-cased
    // A child that is off must be filed as well.
    shop->GetObject().SetActive(false);
    manager->Initialize();
    EXPECT_EQ(manager->Count(), 2u);
    EXPECT_EQ(manager->FindScene("LOBBY"), lobby);
    EXPECT_EQ(manager->FindScene("shop"), shop);
    EXPECT_EQ(manager->FindScene("Shop"), shop);
    EXPECT_EQ(manager->FindScene("play"), nullptr);
    EXPECT_FALSE(lobby->GetObject().ActiveSelf());
    EXPECT_FALSE(lobby->m_environment->ActiveSelf());
    EXPECT_FALSE(shop->GetObject().ActiveSelf());
    EXPECT_EQ(manager->Current(), nullptr);

    // Opened after Initialize, so it holds lines of the activation alone; the line names the
    // stored "shop", not the "SHOP" asked for.
    LogCapture log;
    manager->Activate("SHOP");
    EXPECT_TRUE(log.Contains(LogCapture::Line("TRACE", "Activate the Subscene - shop")));
}

TEST_F(SubsceneTest, SwitchClosesTheOldHudAndHidesItsWorldBeforeTheNewOneOpens) {
    Recording* lobby = Add("Lobby", "lobby", "Lobby", true);
    Recording* play = Add("Play", "play", "Play", true);
    manager->Initialize();
    manager->Activate("lobby", 0.f, SubsceneArgs{1, 2});
    EXPECT_EQ(manager->Current(), lobby);
    EXPECT_TRUE(lobby->m_environment->ActiveSelf());
    EXPECT_EQ(lobby->GetArgs().size(), 2u);
    g_events.clear();

    // No arguments and no fade are given, so play's hooks report 0 arguments and the switch is
    // finished on return.
    manager->Activate("play");
    EXPECT_EQ(manager->Current(), play);
    EXPECT_FALSE(lobby->m_environment->ActiveSelf());
    EXPECT_FALSE(lobby->GetObject().ActiveSelf());
    EXPECT_TRUE(play->m_environment->ActiveSelf());
    // play has no clip, yet the music hook is called, and its object is already on when the
    // activation hook runs.
    const std::vector<std::string> expected = {"inactive lobby", "close hud Lobby", "open Play args 0", "music none 2",
                                               "active play on args 0"};
    EXPECT_EQ(g_events, expected);
}

TEST_F(SubsceneTest, RefusedActivationsChangeNothing) {
    struct Case {
        const char* asked;
        const char* line;
    };
    // Names match without regard to case, but the error repeats the name as it was asked for.
    const Case cases[] = {
        {"LOBBY", "Already activated scene - LOBBY"},  // the current one, in other letters
        {"lobby", "Already activated scene - lobby"},
        {"arena", "Not registered subscene - arena"},
        {"", "Not registered subscene - "},
    };
    Recording* lobby = Add("Lobby", "lobby", "Lobby", true);
    Add("Play", "play", "", false);
    manager->Initialize();
    manager->Activate("lobby");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        LogCapture log;
        g_events.clear();
        manager->Activate(c.asked);
        EXPECT_TRUE(log.Contains(LogCapture::Line("ERROR", c.line)));
        EXPECT_TRUE(g_events.empty()) << "no activation hook, no HUD, no music";
        EXPECT_EQ(manager->Current(), lobby);
        EXPECT_TRUE(lobby->GetObject().ActiveSelf());
    }
}

TEST_F(SubsceneTest, NamesThatDifferOnlyInLetterCaseKeepTheFirst) {
    Recording* first = Add("A", "Lobby", "", false);
    Recording* second = Add("B", "LOBBY", "", false);
    LogCapture log;
    manager->Initialize();
    // Both names fold to the same key; B is reported, left out of the manager and not switched off
    // as filed subscenes are.
    EXPECT_EQ(manager->Count(), 1u);
    EXPECT_EQ(manager->FindScene("lobby"), first);
    EXPECT_EQ(log.Count("Subscene name already registered - LOBBY"), 1u);
    EXPECT_TRUE(second->GetObject().ActiveSelf()) << "the refused one was never taken over";
}

TEST_F(SubsceneTest, WithoutEnvironmentOrHudOnlyTheMusicChanges) {
    Recording* bare = Add("Bare", "bare", "", false);
    bare->m_bgmAudioClip = Platform::AudioClip::FromSamples("theme", std::vector<float>(64, 0.f), 1, 44100);
    manager->Initialize();
    g_events.clear();
    // The empty HUD name means openHud is not called, but the music hook still is.
    manager->Activate("bare");
    manager->Activate("bare");  // refused
    const std::vector<std::string> expected = {"music clip 2", "active bare on args 0"};
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(bare->Hud(), nullptr);
}

TEST_F(SubsceneTest, FadedSwitchWaitsForTheFadeAndPlainSwitchDoesNot) {
    Recording* lobby = Add("Lobby", "lobby", "", false);
    Recording* play = Add("Play", "play", "", false);
    manager->Initialize();
    manager->Activate("lobby");
    g_events.clear();
    // The whole switch is handed to the fade, leaving included, so even lobby's inactive entry is
    // missing until pendingFade runs.
    manager->Activate("play", 0.5f);
    EXPECT_EQ(g_events, std::vector<std::string>{"fade"});
    EXPECT_EQ(manager->Current(), lobby) << "nothing switches before the screen is dark";
    ASSERT_TRUE(pendingFade);
    pendingFade();
    EXPECT_EQ(manager->Current(), play);

    // No fade available: the switch happens at once.
    SubsceneHost::Current().fadeCall = nullptr;
    manager->Activate("lobby", 0.5f);
    EXPECT_EQ(manager->Current(), lobby);
}

TEST_F(SubsceneTest, AHudDestroyedElsewhereIsNotClosedAgain) {
    Recording* lobby = Add("Lobby", "lobby", "Lobby", false);
    Add("Play", "play", "", false);
    manager->Initialize();
    manager->Activate("lobby");
    ASSERT_NE(lobby->Hud(), nullptr);
    // Destroyed behind the subscene's back; the step finishes the teardown, after which Hud() must
    // give null and closeHud must not see the old pointer.
    Object::Destroy(&lobby->Hud()->GetObject());
    host.Step(1);
    g_events.clear();
    manager->Activate("play");
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "close hud Lobby"), 0);
    EXPECT_EQ(lobby->Hud(), nullptr);
}

TEST_F(SubsceneTest, RegisteredStepsRunAfterActivationOnTheSubscenesOwnSequencer) {
    Recording* play = Add("Play", "play", "", false);
    manager->Initialize();
    int ran = 0;
    play->RegisterSequencer([&ran](Orvix::Sys::Sequencer&, Orvix::Sys::Sequencer::NextTriggerCallback) {
        ++ran;
        // Returning true ends the step at once; it runs inside Activate, before a frame has been
        // stepped.
        return true;
    });
    manager->Activate("play");
    EXPECT_EQ(ran, 1);
    // Frames are needed for the chain's end to be handled and for the destroyed sequencer object
    // to go.
    host.Step(3);
    EXPECT_EQ(play->GetTransform().ChildCount(), 0u) << "the sequencer's object is gone once the chain ended";
    EXPECT_FALSE(play->StartSequencedProcess()) << "the steps ran once and are dropped";
}

}  // namespace
