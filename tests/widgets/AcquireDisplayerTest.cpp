// Acquisition flights: the icon's path and timing, the pool, the sound on arrival, and names.
#include <string>
#include <vector>

#include "framework/core/ObjectPoolManager.h"
#include "framework/core/Scene.h"
#include "framework/services/SoundManager.h"
#include "framework/ui/AcquireDisplayer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Templates.h"
#include "tests/framework/LogCapture.h"
#include "platform/ui/UIFactory.h"
#include "tests/widgets/UIWidgetFixture.h"

using Orvix::ObjectPoolManager;
using Orvix::Sound::SoundManager;
using Orvix::UI::AcquireDisplayer;
using Platform::Object;
using Platform::Vector3;

namespace {

// Sets up what a flight needs: a registered icon template, a sound manager that may play, and a
// displayer with one item, "gamepoints", aimed at the counter. Tests call Activate, step time, and
// then look at the displayer's children, the pool and the number of voices.
struct AcquireFixture : WidgetTests::UIWidgetFixture {
    AcquireFixture() {
        // With the option answered as on, an arrival can be heard as one more active voice.
        SoundManager::SetSoundOptionQuery([] { return true; });
        SoundManager::SetDebugModeQuery([] { return false; });
        Orvix::Scene::InitializeSingleton();
        // A UI icon under a canvas, as the HUDs use it: a rectangle the canvas lays out.
        AcquireDisplayer::RegisterRoundIcon("WidgetTest/Coin", Platform::Color(1.f, 0.8f, 0.2f, 1.f));
        host.Step(1);
        sound = Object::Create("Sound")->AddComponent<SoundManager>();
        sound->Initialize(nullptr);
        Object* o = &Platform::UI::CreateRect(Root(), "Acquire", Platform::Vector2(0.f), true)->GetObject();
        displayer = o->AddComponent<AcquireDisplayer>();
        // The clip is 40000 silent samples at 8000 a second, so it lasts five seconds. A voice
        // started on arrival is therefore still active when a test counts it.
        displayer->m_items.push_back(
            {"gamepoints", Platform::Templates::Find("WidgetTest/Coin"),
             Platform::AudioClip::FromSamples("coin", std::vector<float>(8000 * 5, 0.f), 1, 8000)});
        Orvix::Scene::InitializeSingleton();
        // The member initialisers below run before this constructor's body, so counter already
        // holds its value here.
        displayer->SetCollectPosition(counter);
    }
    ~AcquireFixture() override {
        // The queries were installed through static functions and would outlive the fixture, so
        // they are cleared for the tests that follow.
        SoundManager::SetSoundOptionQuery(nullptr);
        SoundManager::SetDebugModeQuery(nullptr);
    }
    // Returns null unless there is exactly one child, so a stray second icon fails the test
    // instead of being passed over.
    Object* OnlyIcon() {
        Platform::Transform& t = displayer->GetTransform();
        return t.ChildCount() == 1 ? &t.GetChild(0)->GetObject() : nullptr;
    }
    // Counts the voices of the whole engine, so tests compare it with a count taken before the
    // flight.
    int Voices() { return Platform::Engine::Current().System<Platform::AudioSystem>().ActiveVoices(); }

    Vector3 counter{600.f, 1800.f, 0.f};
    SoundManager* sound = nullptr;
    AcquireDisplayer* displayer = nullptr;
};

// The flight's timeline is a pop of 0.35 s, a move of 0.5 s that arrives at 0.85 s, and then 0.3 +
// 0.5 s until the icon is back in the pool: 1.65 s in all, the value FlightSeconds must give.
TEST_F(AcquireFixture, AnIconPopsAtTheStartFliesToTheCounterAndGoesBackToThePool) {
    const Vector3 start(100.f, 200.f, 0.f);
    const int voices = Voices();
    displayer->Activate("gamepoints", start, 0.f, true);
    Object* icon = OnlyIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Layer(), displayer->GetObject().Layer());
    EXPECT_EQ(icon->GetTransform().GetChild(0)->GetObject().Layer(), displayer->GetObject().Layer());
    EXPECT_LT(glm::distance(icon->GetTransform().Position(), start), 0.01f);
    // No frame has run yet: Activate itself places the icon and shrinks it to nothing, so it
    // cannot flash at full size.
    EXPECT_EQ(icon->GetTransform().LocalScale(), Vector3(0.f));
    // Stops just short of the pop's end at 0.35 s, when the icon is nearly full size but must not
    // have moved.
    Seconds(0.34);
    EXPECT_LT(glm::distance(icon->GetTransform().Position(), start), 0.01f);  // grows in place, laid out or not
    EXPECT_GT(icon->GetTransform().LocalScale().x, 0.9f);
    // Arrival time less the time already spent: 0.85 - 0.34 = 0.51 s.
    Seconds(0.35 + 0.5 - 0.34);
    EXPECT_NEAR(glm::distance(icon->GetTransform().Position(), counter), 0.f, 0.5f);
    EXPECT_FLOAT_EQ(icon->GetTransform().LocalScale().x, 1.f);
    EXPECT_EQ(Voices(), voices + 1);  // the item's sound on arrival
    // Arriving does not end the flight: the icon stays handed out for the remaining 0.8 s.
    EXPECT_TRUE(ObjectPoolManager::Instance()->IsHandedOut(*icon));
    // The two extra frames absorb the rounding of times to whole frames.
    Seconds(0.3 + 0.5 + 2 * WidgetTests::STEP);
    EXPECT_FALSE(icon->ActiveSelf());
    EXPECT_FALSE(ObjectPoolManager::Instance()->IsHandedOut(*icon));
    EXPECT_EQ(displayer->IconsInFlight(), 0);
    EXPECT_FLOAT_EQ(displayer->FlightSeconds(), 1.65f);

    // The next flight reuses the same icon, grown again from nothing at its own start.
    displayer->Activate("gamepoints", Vector3(5.f), 0.f, false);
    EXPECT_EQ(OnlyIcon(), icon);
    EXPECT_EQ(icon->GetTransform().LocalScale(), Vector3(0.f));
    EXPECT_LT(glm::distance(icon->GetTransform().Position(), Vector3(5.f)), 0.01f);
}

TEST_F(AcquireFixture, StaggeredFlightsEachEndOnTheCounterAndTheTargetIsReadAfterThePop) {
    const int voices = Voices();
    // The delays are 0, 0.05, 0.1, 0.15 and 0.2 s, so within the 20 frames recorded below all five
    // have started and none has ended.
    for (int i = 0; i < 5; ++i) displayer->Activate("gamepoints", Vector3(0.f), 0.05f * i, true);
    std::vector<int> inFlight;
    for (int frame = 0; frame < 20; ++frame) {
        host.Step(1);
        inFlight.push_back(displayer->IconsInFlight());
    }
    EXPECT_EQ(inFlight.front(), 1);  // the first at once, one more every 0.05 s
    EXPECT_EQ(inFlight.back(), 5);
    for (size_t i = 1; i < inFlight.size(); ++i) EXPECT_GE(inFlight[i], inFlight[i - 1]);
    // With the 20 frames above this makes 34. The pops end at 0.35, 0.4, 0.45, 0.5 and 0.55 s, so
    // only the fifth is still to read its target.
    host.Step(14);  // 0.53 s: the first four have started flying, the fifth still pops
    const Vector3 moved(300.f, 1700.f, 0.f);
    displayer->SetCollectPosition(moved);
    // Now at about 1.53 s: the last icon arrived at 0.2 + 0.85 = 1.05 s and the first returns to
    // the pool at 1.65 s, so all five are resting at their targets.
    Seconds(1.0);
    Platform::Transform& t = displayer->GetTransform();
    ASSERT_EQ(t.ChildCount(), 5u);
    int atOld = 0, atNew = 0;
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        const Vector3 p = t.GetChild(i)->Position();
        atOld += glm::distance(p, counter) < 0.5f ? 1 : 0;
        atNew += glm::distance(p, moved) < 0.5f ? 1 : 0;
    }
    // Each flight takes its target once, when its pop ends. The four already moving keep the old
    // one.
    EXPECT_EQ(atNew, 1);
    EXPECT_EQ(atOld, 4);
    EXPECT_EQ(Voices(), voices + 5);
    Seconds(1.0);
    EXPECT_EQ(displayer->IconsInFlight(), 0);
    EXPECT_EQ(ObjectPoolManager::Instance()->HandedOutCount(), 0u);
}

TEST_F(AcquireFixture, NamesMatchExactlyAndAnUnknownOneIsLogged) {
    TestSupport::LogCapture log;
    displayer->Activate("GamePoints", Vector3(0.f));
    EXPECT_EQ(displayer->GetTransform().ChildCount(), 0u);
    EXPECT_EQ(displayer->FindItem("GamePoints"), nullptr);
    EXPECT_NE(displayer->FindItem("gamepoints"), nullptr);
    // Guards the back() call below, which is undefined on an empty vector.
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().back().text.find("Item not found - name: GamePoints"), std::string::npos);
}

TEST_F(AcquireFixture, SwitchingTheDisplayerOffMidFlightGivesTheIconsBack) {
    TestSupport::LogCapture log;
    for (int i = 0; i < 3; ++i) displayer->Activate("gamepoints", Vector3(0.f), 0.f, false);
    // Between the pop's end at 0.35 s and the arrival at 0.85 s, so all three are moving.
    Seconds(0.5);
    EXPECT_EQ(ObjectPoolManager::Instance()->HandedOutCount(), 3u);
    displayer->GetObject().SetActive(false);
    // No frame runs in between: switching the displayer off has to return the icons within that
    // very call.
    EXPECT_EQ(ObjectPoolManager::Instance()->HandedOutCount(), 0u);
    displayer->GetObject().SetActive(true);
    displayer->Activate("gamepoints", Vector3(0.f), 0.f, false);
    // A whole flight and a little more, which is also longer than the three stopped flights had
    // left, so any of them still running would have shown up in the log by now.
    Seconds(displayer->FlightSeconds() + 0.1);
    EXPECT_EQ(ObjectPoolManager::Instance()->HandedOutCount(), 0u);
    // The stopped flights stay stopped: none hands its icon back a second time.
    EXPECT_EQ(log.Count("Not managed object"), 0u);
    EXPECT_EQ(log.Count("ERROR"), 0u);
}

}  // namespace
