// Buttons and toggles with widgets on them: the cool-down, tinted icons, sounds, the off image.
#include <vector>

#include "framework/services/SoundManager.h"
#include "framework/ui/ButtonCoolTimer.h"
#include "framework/ui/ButtonExecutor.h"
#include "framework/ui/ButtonExt.h"
#include "framework/ui/ButtonSound.h"
#include "framework/ui/ToggleImage.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"
#include "tests/widgets/UIWidgetFixture.h"

using Orvix::UI::ButtonCoolTimer;
using Platform::Button;
using Platform::Image;
using Platform::Object;

namespace {

using ButtonFixture = WidgetTests::UIWidgetFixture;

// The fill is the share of the interval still to wait, held between 0 and 1. At 11 with a click at
// 10 and an interval of 2, half is left: 0.5. At 30 it stays at 0 and does not go negative. An
// interval of zero or less gives 0, meaning no wait at all.
TEST(CoolTimerFill, RunsFromOneToZeroOverTheInterval) {
    struct Case {
        float now, click, interval, fill;
    };
    const Case cases[] = {
        {10.f, 10.f, 2.f, 1.f}, {11.f, 10.f, 2.f, 0.5f}, {12.f, 10.f, 2.f, 0.f}, {30.f, 10.f, 2.f, 0.f},
        {9.f, 10.f, 2.f, 1.f},  // a click "in the future" (a clock set back) is full, never above
        {10.f, 10.f, 0.f, 0.f}, {10.f, 10.f, -1.f, 0.f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ButtonCoolTimer::Fill(c.now, c.click, c.interval), c.fill) << c.now;
}

TEST_F(ButtonFixture, ACoolingButtonShowsTheFillAndComesBackAfterTheInterval) {
    Button* button = Platform::UI::CreateButton(Root(), "Go");
    Image* fill = Platform::UI::CreateImage(&button->GetTransform(), Platform::Color(0.f, 0.f, 0.f, 0.4f));
    fill->SetType(Platform::ImageType::Filled);
    button->GetObject().SetActive(false);  // configured before it first wakes, as a scene builder does
    auto* cool = button->GetObject().AddComponent<ButtonCoolTimer>();
    cool->m_coolTimeImage = fill;
    cool->m_intervalTime = 2.f;
    button->GetObject().SetActive(true);
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    // Brings the clock to exactly 10, so that the click falls on 10, the half-way point on 11 and
    // the end on 12, and the checks can be exact.
    Seconds(10.0 - Now());
    ASSERT_DOUBLE_EQ(Now(), 10.0);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.f);
    button->Click();
    EXPECT_FALSE(button->Interactable());
    // Still the frame of the click: the button locks and the fill jumps to 1 without waiting for
    // an update.
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1.f);
    button->Click();  // resting: a second tap does nothing
    EXPECT_EQ(clicks, 1);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.5f);
    EXPECT_FALSE(button->Interactable());
    // Stops one frame before t = 12. Together with the single step that follows, this pins the
    // unlocking to one exact frame.
    Seconds(1.0 - WidgetTests::STEP);
    EXPECT_FALSE(button->Interactable());
    host.Step(1);  // t = 12
    EXPECT_TRUE(button->Interactable());
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.f);
    button->Click();
    EXPECT_EQ(clicks, 2);
    // Locked by someone else long after the last click: the rule undoes it at once.
    Seconds(3.0);
    // It is now t = 15, and the cool-down from the click at 12 ended at 14. While the timer is
    // active, a plain SetInteractable(false) does not last beyond the next frame, so other code
    // cannot lock such a button that way.
    button->SetInteractable(false);
    host.Step(1);
    EXPECT_TRUE(button->Interactable());
}

TEST_F(ButtonFixture, IconsInsideTakeTheButtonsLookAndSwitchingOffResetsTheCoolDown) {
    Button* button = Platform::UI::CreateButton(Root(), "Go");
    button->Colors().normal = Platform::Color(1.f);
    button->Colors().disabled = Platform::Color(1.f, 1.f, 1.f, 0.4f);
    Object* holder = &Platform::UI::CreateRect(&button->GetTransform(), "Holder")->GetObject();  // icons may sit deeper
    ASSERT_NE(holder, nullptr);
    Image* icon = Platform::UI::CreateImage(&holder->GetTransform(), Platform::Color(1.f), Platform::Vector2(40.f), "Icon");
    // The ButtonIcon component is what makes an image follow the button's tint. The image named
    // Plain has none and must keep its own alpha.
    icon->GetObject().AddComponent<Orvix::UI::Helper::ButtonIcon>();
    Image* plain = Platform::UI::CreateImage(&button->GetTransform(), Platform::Color(1.f), Platform::Vector2(40.f), "Plain");
    Orvix::UI::Helper::ButtonExt::SetInteractable(*button, false);
    EXPECT_FALSE(button->Interactable());
    // Gives the tint time to finish. The white icon then shows the alpha of the disabled colour,
    // 0.4.
    Seconds(0.2);
    EXPECT_FLOAT_EQ(icon->GetColor().a, 0.4f);
    EXPECT_FLOAT_EQ(plain->GetColor().a, 1.f);  // not an icon of the button
    Platform::Time::SetScale(0.f);  // the tint runs in real time, paused game or not
    Orvix::UI::Helper::ButtonExt::SetInteractable(*button, true);
    Seconds(0.2);
    // The scale is set through a static call, so it is put back before the cool-down part.
    Platform::Time::SetScale(1.f);
    EXPECT_FLOAT_EQ(icon->GetColor().a, 1.f);

    // This timer gets neither a fill image nor an interval, so it has to work with its defaults
    // and without an image.
    auto* cool = button->GetObject().AddComponent<ButtonCoolTimer>();
    button->Click();
    EXPECT_FALSE(button->Interactable());
    // Off and on again with no frame in between, so the reset has to come from the enabling itself
    // and not from time passing.
    button->GetObject().SetActive(false);
    button->GetObject().SetActive(true);  // enabling again makes it usable at once
    EXPECT_TRUE(button->Interactable());
    ASSERT_NE(cool, nullptr);
}

// Counts clicks in an int owned by the test. The pointer has to be set before the first click,
// because OnButtonClick dereferences it without a check.
class CountingExecutor : public Orvix::UI::Helper::ButtonExecutor {
public:
    int* clicks = nullptr;
    void OnButtonClick() override { ++*clicks; }
};

TEST_F(ButtonFixture, AnExecutorHearsItsButtonUntilItIsDestroyedAlone) {
    Button* button = Platform::UI::CreateButton(Root(), "Go");
    int clicks = 0;
    button->GetObject().AddComponent<CountingExecutor>()->clicks = &clicks;
    host.Step(1);  // listens from its first frame on
    button->Click();
    EXPECT_EQ(clicks, 1);
    // Destroys the component alone; the button and its object stay. The step after it lets the
    // destruction take effect before the next click.
    Object::Destroy(button->GetObject().GetComponent<CountingExecutor>());
    host.Step(1);
    button->Click();  // the button outlives it: nothing reaches the destroyed behaviour
    EXPECT_EQ(clicks, 1);
    // An unchanged click count could also come from a listener that is called and does nothing. A
    // count of 0 shows that it was really removed.
    EXPECT_EQ(button->onClick.ListenerCount(), 0u);
}

// Provides a sound manager with one interface sound, "click". The clip is five seconds of silence,
// so voices from earlier touches are still active and the tests can add them up.
struct SoundFixture : WidgetTests::UIWidgetFixture {
    SoundFixture() {
        Orvix::Sound::SoundManager::SetSoundOptionQuery([] { return true; });
        Orvix::Sound::SoundManager::SetDebugModeQuery([] { return false; });
        host.Step(1);
        auto* sound = Object::Create("Sound")->AddComponent<Orvix::Sound::SoundManager>();
        sound->m_uiSfx = {{"click", 1.f, Platform::AudioClip::FromSamples("click", std::vector<float>(8000 * 5, 0.f), 1, 8000)}};
        sound->Initialize(nullptr);
    }
    // Clears the queries set through static functions, which would otherwise stay in place for
    // later tests.
    ~SoundFixture() override {
        Orvix::Sound::SoundManager::SetSoundOptionQuery(nullptr);
        Orvix::Sound::SoundManager::SetDebugModeQuery(nullptr);
    }
    int Voices() { return Platform::Engine::Current().System<Platform::AudioSystem>().ActiveVoices(); }
};

TEST_F(SoundFixture, ClicksAndTogglesSoundOncePerTouchOnlyWhileEnabled) {
    Button* button = Platform::UI::CreateButton(Root(), "Go");
    // Written with a capital while the stored sound is "click": the lookup for interface sounds
    // ignores case, unlike the item names of AcquireDisplayer.
    button->GetObject().AddComponent<Orvix::UI::ButtonSound>()->m_sfxName = "Click";
    Platform::Toggle* toggle = Platform::UI::CreateToggle(Root(), "Sound");
    toggle->GetObject().AddComponent<Orvix::UI::ButtonSound>()->m_sfxName = "click";
    const int before = Voices();
    button->Click();
    EXPECT_EQ(Voices(), before + 1);
    // Flipping the current value guarantees a real change, whichever state the toggle was created
    // in.
    toggle->SetIsOn(!toggle->IsOn());
    EXPECT_EQ(Voices(), before + 2);
    button->GetObject().SetActive(false);
    button->GetObject().SetActive(true);  // listening again, not twice
    button->Click();
    // If switching off did not remove the listener, this one click would start two voices and give
    // before + 4.
    EXPECT_EQ(Voices(), before + 3);
    // Disables the sound component only; the button itself stays active and can still be clicked.
    button->GetObject().GetComponent<Orvix::UI::ButtonSound>()->SetEnabled(false);
    button->Click();
    EXPECT_EQ(Voices(), before + 3);
}

TEST_F(ButtonFixture, TheOffImageFollowsTheToggle) {
    // Runs once with an instant change and once with a fade, as the image may be hidden
    // differently in the two cases.
    for (const float fade : {0.f, 0.1f}) {
        Platform::Toggle* toggle = Platform::UI::CreateToggle(Root(), "Music");
        toggle->SetFadeDuration(fade);
        Image* off = Platform::UI::CreateImage(&toggle->GetTransform(), Platform::Color(1.f), Platform::Vector2(40.f), "Off");
        // The value is set before the ToggleImage exists, so the widget cannot learn it from a
        // change and has to read it when it is enabled.
        toggle->SetIsOn(true, false);
        // Switched off while the component is added, so that m_offImage is assigned before the
        // widget is first enabled.
        toggle->GetObject().SetActive(false);
        auto* image = toggle->GetObject().AddComponent<Orvix::UI::ToggleImage>();
        image->m_offImage = off;
        toggle->GetObject().SetActive(true);  // applies the current value
        Seconds(0.2);
        // Accepts either way of hiding, an inactive object or zero alpha. It captures by
        // reference, so each call reads the image's present state.
        const auto hidden = [&] { return !off->GetObject().ActiveSelf() || off->GetColor().a == 0.f; };
        EXPECT_TRUE(hidden()) << fade;
        toggle->SetIsOn(false);
        // Longer than both fade times, so the image has reached its final state.
        Seconds(0.2);
        // Being visible takes both conditions: an active object and full alpha.
        EXPECT_TRUE(off->GetObject().ActiveSelf()) << fade;
        EXPECT_FLOAT_EQ(off->GetColor().a, 1.f) << fade;
        toggle->SetIsOn(true);
        Seconds(0.2);
        EXPECT_TRUE(hidden()) << fade;
    }
}

}  // namespace
