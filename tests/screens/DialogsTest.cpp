// The small dialogs and the consent dialogs, driven by taps on their real controls: what each
// stores in the options and the profile, how the back key treats each, and what a tap on two
// buttons at once does.
#include "framework/core/Options.h"
#include "game/screens/ConsentDialogs.h"
#include "game/screens/SmallDialogs.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/services/DeviceCountry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"
#include "tests/screens/ScreenFixture.h"

using namespace Platform;
using Orvix::Options;
using Orvix::UI::UILayer;
using namespace Tavrin;

namespace {

// Control finds a named control in a layer and Tap presses it, so tests with equally named buttons
// in two dialogs say which layer they mean. Back leaves the closing animation to the Settle that
// follows.
class Dialogs : public ScreenTest::Fixture {
protected:
    // The country override is static and would carry the EU test's "DE" into the tests after it,
    // so it is replaced before the base fixture is torn down.
    void TearDown() override {
        DeviceCountry::SetOverride("");
        ScreenTest::Fixture::TearDown();
    }
    void Back() {
        host.TapKey(Key::Escape);
        host.Step(2);
    }
    // The result of Control is dereferenced at once, so the name has to exist in the layer.
    Toggle* ToggleOf(UILayer* layer, const char* name) { return Control(layer, name)->GetObject().GetComponent<Toggle>(); }
    Selectable* SelectableOf(UILayer* layer, const char* name) { return Control(layer, name)->GetObject().GetComponent<Selectable>(); }
};

}  // namespace

// The three cases start each of the three options once or twice on and once or twice off, so every
// switch is seen flipping both ways.
TEST_F(Dialogs, OpeningTheSettingsChangesNoOptionAndEachSwitchStoresTheOppositeOfItsState) {
    struct Case {
        bool sound, notification, vibration;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{false, false, true}}) {
        Options::SetSoundOn(c.sound);
        Options::SetAllowNotification(c.notification);
        Options::SetVibration(c.vibration);
        auto* settings = Open<UISetting>(UISetting::LAYER_NAME);
        ASSERT_NE(settings, nullptr);
        Settle();
        // Setting the toggles to match the options while opening must not run the handlers that
        // write them; these checks come before the first tap for that reason.
        EXPECT_EQ(Options::SoundOn(), c.sound) << "opening must not write the options";
        EXPECT_EQ(Options::AllowNotification(), c.notification);
        EXPECT_EQ(Options::Vibration(), c.vibration);
        // The sound and push toggles show the opposite of the option: sound on gives a toggle that
        // is off.
        EXPECT_EQ(ToggleOf(settings, "SoundToggle")->IsOn(), !c.sound) << "on means muted";
        EXPECT_EQ(ToggleOf(settings, "PushToggle")->IsOn(), !c.notification);

        Tap(settings, "SoundToggle");
        Tap(settings, "PushToggle");
        Tap(settings, "VibrationToggle");
        EXPECT_EQ(Options::SoundOn(), !c.sound);
        EXPECT_EQ(Options::AllowNotification(), !c.notification);
        EXPECT_EQ(Options::Vibration(), !c.vibration);
        // The default of -1 is neither stored value, so a key that was never written fails as
        // well. A case starting with sound on expects 0 here.
        EXPECT_EQ(PreferenceStore::GetInt(Options::KEY_SOUND, -1), c.sound ? 0 : 1) << "stored, not only held";
        Back();
        Settle();
        EXPECT_FALSE(ui->IsOpen(UISetting::LAYER_NAME)) << "the back key closes the settings";
    }
}

TEST_F(Dialogs, LessMotionIsStoredByItsSwitchAndMakesDialogsAppearSoonerWithoutSliding) {
    Options::SetReducedMotion(false);
    auto* settings = Open<UISetting>(UISetting::LAYER_NAME);
    Settle();
    EXPECT_FALSE(ToggleOf(settings, "MotionToggle")->IsOn());
    Tap(settings, "MotionToggle");
    EXPECT_TRUE(Options::ReducedMotion());
    EXPECT_EQ(PreferenceStore::GetInt(Options::KEY_REDUCED_MOTION, -1), 1);
    Back();
    Settle();

    // The same dialog 0.4 s after opening: still fading in with full motion, shown at once with less.
    for (const bool reduced : {false, true}) {
        Options::SetReducedMotion(reduced);
        auto* dialog = Open<UIPause>(UIPause::LAYER_NAME);
        ASSERT_NE(dialog, nullptr);
        const Vector3 start = dialog->GetObject().GetTransform().LocalPosition();
        // 24 frames are 0.4 s at 60 frames a second, a moment that falls between the two
        // appearances.
        host.Step(24);
        EXPECT_EQ(dialog->IsShown(), reduced) << (reduced ? "less motion" : "full motion");
        Settle();
        EXPECT_TRUE(dialog->IsShown());
        if (reduced) {
            // Compared exactly with the height noted right after opening, before any frame was
            // stepped: even a small slide that had ended elsewhere would show.
            EXPECT_EQ(dialog->GetObject().GetTransform().LocalPosition().y, start.y) << "no slide with less motion";
        }
        dialog->Close();
        Settle();
    }
    // The option is static, and the timing in other tests counts on full motion.
    Options::SetReducedMotion(false);
}

// The US half comes first, then the settings are closed and opened again, because the button's
// visibility is checked on a dialog opened under the new country.
TEST_F(Dialogs, WithdrawingConsentInTheEuStoresItAndAsksAgainAtOnceOutsideTheEuThereIsNoButton) {
    DeviceCountry::SetOverride("US");
    auto* settings = Open<UISetting>(UISetting::LAYER_NAME);
    EXPECT_FALSE(Control(settings, "WithdrawButton")->GetObject().ActiveSelf());
    Tap(settings, "GuideButton");
    EXPECT_FALSE(ui->IsOpen(UIEUStipulation::LAYER_NAME)) << "no privacy guide outside the EU";
    settings->Close();
    Settle();

    DeviceCountry::SetOverride("DE");
    // Set to true beforehand, so that finding it false after the withdrawal shows a change and not
    // just a starting value.
    Options::SetTermsAndPrivacyAgreed(true);
    settings = Open<UISetting>(UISetting::LAYER_NAME);
    Settle();
    ASSERT_TRUE(Control(settings, "WithdrawButton")->GetObject().ActiveSelf());
    Tap(settings, "WithdrawButton");
    Settle();
    // The cast gives null both when the dialog is not open and when the layer is of another type,
    // so the one assertion covers both.
    auto* withdraw = dynamic_cast<UIWithdrawConsent*>(ui->Find(UIWithdrawConsent::LAYER_NAME));
    ASSERT_NE(withdraw, nullptr);
    // The settings have a button of the same name; this tap goes to the one in the withdrawal
    // dialog.
    Tap(withdraw, "WithdrawButton");
    EXPECT_FALSE(Options::TermsAndPrivacyAgreed());
    // Looked up before any Settle, while the withdrawal dialog may still be closing.
    auto* eu = dynamic_cast<UIEUStipulation*>(ui->Find(UIEUStipulation::LAYER_NAME));
    ASSERT_NE(eu, nullptr) << "the EU dialog opens again at once";
    Settle();
    EXPECT_FALSE(ui->IsOpen(UIWithdrawConsent::LAYER_NAME));

    // The consent dialog: confirm stays disabled until accepted, the caption says which.
    Selectable* confirm = SelectableOf(eu, "ConfirmButton");
    EXPECT_FALSE(confirm->IsInteractable());
    Tap(eu, "ConfirmButton");
    EXPECT_TRUE(ui->IsOpen(UIEUStipulation::LAYER_NAME)) << "a disabled confirm does not close";
    Back();
    EXPECT_TRUE(ui->IsOpen(UIEUStipulation::LAYER_NAME)) << "the back key does not skip consent";
    Tap(eu, "AllowToggle");
    EXPECT_TRUE(confirm->IsInteractable());
    ASSERT_NE(eu->m_allowText, nullptr);
    EXPECT_EQ(eu->m_allowText->Text(), "ACCEPTED");
    // The toggle is tapped three times in all: on, off, on. Only an odd number leaves it accepted,
    // which the last confirm needs.
    Tap(eu, "AllowToggle");
    EXPECT_FALSE(confirm->IsInteractable());
    EXPECT_EQ(eu->m_allowText->Text(), "I ACCEPT");
    Tap(eu, "AllowToggle");
    Tap(eu, "ConfirmButton");
    Settle();
    EXPECT_FALSE(ui->IsOpen(UIEUStipulation::LAYER_NAME));
    EXPECT_TRUE(Options::TermsAndPrivacyAgreed()) << "confirming stores the consent again";
}

// Terms goes on, off and on again while Privacy stays off, so nothing is agreed until Privacy is
// tapped. That last tap stores the consent, and the message that closes the dialog follows later.
TEST_F(Dialogs, KoreanConsentIsStoredOnlyWhenEveryItemIsOnThenConfirmedThroughTheMessage) {
    Options::SetTermsAndPrivacyAgreed(false);
    auto* kr = Open<UIKRStipulation>(UIKRStipulation::LAYER_NAME);
    ASSERT_NE(kr, nullptr);
    Settle();
    Tap(kr, "TermsToggle");
    Tap(kr, "TermsToggle");
    EXPECT_FALSE(kr->IsAgreed()) << "switching an item off before the rest does nothing";
    Tap(kr, "TermsToggle");
    EXPECT_FALSE(kr->IsAgreed());
    // Three taps but two log lines: the tap that switches Terms off does not look for the missing
    // item.
    EXPECT_EQ(Logged("Toggle is off - PrivacyToggle"), 2u) << "once for each time the first item went on";
    EXPECT_FALSE(Options::TermsAndPrivacyAgreed());
    Tap(kr, "PrivacyToggle");
    EXPECT_TRUE(kr->IsAgreed());
    EXPECT_TRUE(Options::TermsAndPrivacyAgreed()) << "stored before the message is confirmed";
    // Once agreed the items are locked, so the stored consent cannot be switched off again while
    // the message is on its way.
    for (Toggle* t : kr->m_toggles) EXPECT_FALSE(t->IsInteractable()) << t->GetObject().Name();
    EXPECT_FALSE(ui->IsOpen(UIMessageBox::LAYER_NAME)) << "the message waits half a second";
    // Just past the half second the message waits.
    Settle(0.6f);
    auto* box = dynamic_cast<UIMessageBox*>(ui->Find(UIMessageBox::LAYER_NAME));
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->m_messageText->Text().find("Tavrin"), std::string::npos) << box->m_messageText->Text();
    Tap(box, "ConfirmButton");
    Settle();
    EXPECT_FALSE(ui->IsOpen(UIMessageBox::LAYER_NAME));
    EXPECT_FALSE(ui->IsOpen(UIKRStipulation::LAYER_NAME)) << "confirming the message closes both";
}

TEST_F(Dialogs, AcceptAllSwitchesOnEveryItemAndAgreesOnce) {
    auto* kr = Open<UIKRStipulation>(UIKRStipulation::LAYER_NAME);
    Settle();
    Tap(kr, "AllToggle");
    EXPECT_TRUE(kr->IsAgreed());
    for (Toggle* t : kr->m_toggles) EXPECT_TRUE(t->IsOn()) << t->GetObject().Name();
    Settle(0.6f);
    EXPECT_TRUE(ui->IsOpen(UIMessageBox::LAYER_NAME));
    // A message per item would have had a further second to come up by now.
    Settle(1.f);
    EXPECT_TRUE(ui->Find(UIMessageBox::LAYER_NAME) == ui->TopDialog()) << "one message, not one per item";
}

// The round runs once at 1 and once at 0.35, because a dialog that simply set the speed to 1 on
// closing would pass with the first value alone.
TEST_F(Dialogs, PauseFreezesTheRoundWhileItsOwnAnimationRunsAndGivesBackTheSpeedItFound) {
    for (const float speed : {1.f, 0.35f}) {
        Engine::Current().SetTimeScale(speed);
        auto* pause = Open<UIPause>(UIPause::LAYER_NAME);
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(Engine::Current().TimeScale(), 0.f);
        Settle(1.f);  // a dialog opens over 0.8 s
        auto* group = pause->GetObject().GetComponent<AlphaGroup>();
        // At time scale 0 an animation on game time would stay at its first frame, so full alpha
        // after a second shows it runs on real time.
        EXPECT_FLOAT_EQ(group->Alpha(), 1.f) << "the dialog fades in on real time while the game is frozen";
        Back();
        Settle();
        EXPECT_FALSE(ui->IsOpen(UIPause::LAYER_NAME));
        EXPECT_FLOAT_EQ(Engine::Current().TimeScale(), speed);
    }
    // The loop ends at 0.35, so the speed is set back to 1 before the resume button is checked
    // against 1.
    Engine::Current().SetTimeScale(1.f);
    Options::SetSoundOn(true);
    auto* pause = Open<UIPause>(UIPause::LAYER_NAME);
    Settle(0.5f);
    Tap(pause, "SoundToggle");
    EXPECT_FALSE(Options::SoundOn());
    Tap(pause, "ResumeButton");
    Settle();
    EXPECT_FALSE(ui->IsOpen(UIPause::LAYER_NAME));
    EXPECT_FLOAT_EQ(Engine::Current().TimeScale(), 1.f);
}

TEST_F(Dialogs, PauseHomeLeavesTheDialogOnceEvenWhenTappedTwice) {
    auto* pause = Open<UIPause>(UIPause::LAYER_NAME);
    Settle(0.5f);
    const Vector2 home = Centre(Control(pause, "HomeButton"));
    // Both taps land on the home button, 4 units apart, so they are two separate touches and the
    // second finds the dialog already leaving.
    TapTogether(home, Vector2(home.x + 4.f, home.y));
    Settle();
    EXPECT_FALSE(ui->IsOpen(UIPause::LAYER_NAME));
    EXPECT_FLOAT_EQ(Engine::Current().TimeScale(), 1.f);
}

// Each way of closing gets a fresh profile, must call OnClosedCallback exactly once, and must
// leave the rated mark in the saved file.
TEST_F(Dialogs, RateUsMarksThePlayerRatedHoweverItClosesAndTwoButtonsAtOnceCloseItOnce) {
    enum class Way { Later, RateNow, BackKey, BothAtOnce };
    for (const Way way : {Way::Later, Way::RateNow, Way::BackKey, Way::BothAtOnce}) {
        // The pass before saved a rated player under the same path. Create has to start a new one
        // over it, which the assertion on IsRated confirms.
        Player::ResetInstance();
        player = Player::Create(dir + "/player.dat");
        ASSERT_FALSE(player->IsRated());
        auto* rate = Open<UIRateUs>(UIRateUs::LAYER_NAME);
        int closed = 0;
        rate->OnClosedCallback = [&closed] { ++closed; };
        Settle(0.5f);
        if (way == Way::Later) Tap(rate, "NoButton");
        if (way == Way::RateNow) Tap(rate, "YesButton");
        if (way == Way::BackKey) Back();
        if (way == Way::BothAtOnce) {
            const Vector2 no = Centre(Control(rate, "NoButton"));
            const Vector2 yes = Centre(Control(rate, "YesButton"));
            // Two opposite answers in the same moment: only one may close the dialog, so the count
            // below must be 1 and not 2.
            TapTogether(no, yes);
        }
        Settle();
        EXPECT_EQ(closed, 1) << static_cast<int>(way);
        EXPECT_FALSE(ui->IsOpen(UIRateUs::LAYER_NAME));
        // Dropping the instance before loading makes the check read the file and not the player in
        // memory.
        Player::ResetInstance();
        Player* saved = Player::Load(dir + "/player.dat");
        ASSERT_NE(saved, nullptr);
        EXPECT_TRUE(saved->IsRated()) << "saved, so it is never offered again; way " << static_cast<int>(way);
        // The fixture's pointer must follow the loaded player, since the one it held was dropped
        // by the reset.
        player = saved;
    }
}

// The confirmed quit comes last, because the checks before it need QuitRequested to be still
// false.
TEST_F(Dialogs, QuitEndsTheApplicationAndCancelOrBackOnlyCloses) {
    auto* quit = Open<UIQuit>(UIQuit::LAYER_NAME);
    Settle(0.5f);
    Tap(quit, "NoButton");
    Settle();
    EXPECT_FALSE(ui->IsOpen(UIQuit::LAYER_NAME));
    EXPECT_FALSE(Application::QuitRequested());
    quit = Open<UIQuit>(UIQuit::LAYER_NAME);
    Settle(0.5f);
    Back();
    Settle();
    EXPECT_FALSE(ui->IsOpen(UIQuit::LAYER_NAME));
    quit = Open<UIQuit>(UIQuit::LAYER_NAME);
    Settle(0.5f);
    const Vector2 yes = Centre(Control(quit, "YesButton"));
    host.Tap(yes.x, yes.y);
    host.Step(3);
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(Dialogs, ADialogOpenedWhileAnotherClosesTakesTheTaps) {
    auto* settings = Open<UISetting>(UISetting::LAYER_NAME);
    Settle(0.5f);
    Tap(settings, "CloseButton");
    // The settings are still fading out when the quit dialog comes up.
    auto* quit = Open<UIQuit>(UIQuit::LAYER_NAME);
    // No Settle lies between the close tap and this dialog's opening, so both are present at once;
    // the first must neither keep the taps nor take the new dialog with it when it goes.
    ASSERT_NE(quit, nullptr);
    Settle();
    EXPECT_FALSE(ui->IsOpen(UISetting::LAYER_NAME));
    ASSERT_TRUE(ui->IsOpen(UIQuit::LAYER_NAME));
    Tap(quit, "NoButton");
    Settle();
    EXPECT_FALSE(ui->IsOpen(UIQuit::LAYER_NAME));
}

// At scale 0 the button has no area, but a hit test that maps the finger into the button's own
// space would divide by that scale. It has to count as a miss, or the quit button, drawn last,
// would take the tap meant for its neighbour.
TEST_F(Dialogs, AButtonPoppingInFromNothingTakesNoTapMeantForAnother) {
    auto* quit = Open<UIQuit>(UIQuit::LAYER_NAME);
    Settle(0.5f);
    // The quit button as it is at the first frame of a pop-in: scale 0, drawn last.
    Control(quit, "YesButton")->SetLocalScale(Vector3(0.f));
    Tap(quit, "NoButton");
    Settle();
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_FALSE(ui->IsOpen(UIQuit::LAYER_NAME)) << "the tap reached the button under the finger";
}
