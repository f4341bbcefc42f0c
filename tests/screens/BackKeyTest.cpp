// The back key on every dialog: which ones it closes, which ones wait for an answer, and that one
// press closes only the dialog on top and leaves what the player owns as it was. And Return: the
// obvious answer where a stray key costs nothing, nothing where it would.
#include <functional>

#include "framework/core/Options.h"
#include "game/screens/HudLobby.h"
#include "game/screens/RoundDialogs.h"
#include "game/screens/UIReward.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "tests/screens/ScreenFixture.h"

using namespace Platform;
using Orvix::Options;
using Orvix::UI::UILayer;
using namespace Tavrin;

namespace {

// Every test drives the dialogs by their layer names. Back and Enter only deliver the key and run
// a few frames; the wait for a lock or a closing animation is left to the caller's Settle.
class BackKey : public ScreenTest::Fixture {
protected:
    // The base fixture is set up first, then the two round dialogs are registered so that
    // "Continue" and "Result" can be opened by name.
    void SetUp() override {
        ScreenTest::Fixture::SetUp();
        UIContinue::RegisterTemplate();
        UIResult::RegisterTemplate();
    }
    void Back() {
        host.TapKey(Key::Escape);
        host.Step(2);
    }
    void Enter() {
        host.TapKey(Key::Return);
        host.Step(3);
    }
};

}  // namespace

// Each pass notes the consent and the points before opening, presses once after the settle, and
// compares. What stays open is closed at the end, so the next pass starts with no dialog.
TEST_F(BackKey, ClosesEveryDialogThatAsksNothingAndLeavesTheQuestionsOpen) {
    struct Case {
        const char* layer;
        bool closes;
        // The settle before the press: some dialogs lock the key while they introduce themselves.
        float wait = 1.f;
    };
    // Result waits 1.5 s because it ignores the key at first; the next test still finds it open
    // after a press at 0.5 s.
    const Case cases[] = {
        {"Setting", true},        {"Pause", true},           {"RateUs", true},    {"Quit", true},
        {"Tutorial", true},       {"Mission", true},         {"WithdrawConsent", true},
        {"Continue", true, 0.5f}, {"Result", true, 1.5f},
        // Questions that must be answered by their own buttons.
        {"EUStipulation", false}, {"KRStipulation", false}, {"MessageBox", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        const bool agreed = Options::TermsAndPrivacyAgreed();
        const int32_t points = player->GamePoints();
        UILayer* layer = ui->Open(c.layer);
        ASSERT_NE(layer, nullptr);
        // Both start at the opposite of what is expected, so an offer that closes without calling
        // back fails both checks.
        bool reported = false, continued = true;
        // Null for every layer but the offer. The lambda holds references to locals of this pass,
        // so the callback must not run once the pass is over.
        if (auto* offer = dynamic_cast<UIContinue*>(layer)) {
            offer->OnContinueCallback = [&](bool isContinue) {
                reported = true;
                continued = isContinue;
            };
        }
        Settle(c.wait);
        Back();
        Settle();
        EXPECT_EQ(ui->IsOpen(c.layer), !c.closes);
        EXPECT_FALSE(ui->IsOpen("Quit")) << "a press over a dialog never asks to quit";
        EXPECT_EQ(Options::TermsAndPrivacyAgreed(), agreed);
        EXPECT_EQ(player->GamePoints(), points);
        EXPECT_FALSE(Application::QuitRequested());
        if (std::string(c.layer) == "Continue") {
            EXPECT_TRUE(reported);
            EXPECT_FALSE(continued) << "backing out of the offer is no continue";
        }
        // Opening the pause dialog sets the time scale to 0, so closing it by key has to bring the
        // speed back.
        if (std::string(c.layer) == "Pause") {
            EXPECT_FLOAT_EQ(Engine::Current().TimeScale(), 1.f);
        }
        if (std::string(c.layer) == "Tutorial") {
            EXPECT_LT(player->Pet(), 0) << "skipping the guide gives no pet";
        }
        // Nothing steps the engine inside this loop, so it ends only because OnClose takes the
        // layer off the top at once. Without it the unanswered questions would lie over the next
        // case's dialog and take its key press.
        for (UILayer* top = ui->TopDialog(); top; top = ui->TopDialog()) ui->OnClose(top);
        host.Step();
    }
}

// Mission lies under Setting, so two presses are needed, one for each. The result dialog is then
// pressed at 0.5 s, when it must stay, and again more than a second later, when it must close.
TEST_F(BackKey, OnePressClosesOnlyTheTopDialogAndAnEarlyPressOnTheResultWaits) {
    ui->Open("Mission");
    Settle(0.5f);
    ui->Open("Setting");
    Settle(1.f);
    Back();
    Settle();
    EXPECT_FALSE(ui->IsOpen("Setting"));
    EXPECT_TRUE(ui->IsOpen("Mission")) << "the dialog below stays";
    Back();
    Settle();
    EXPECT_EQ(ui->TopDialog(), nullptr);

    ui->Open("Result");
    Settle(0.5f);
    Back();
    Settle(0.2f);
    EXPECT_TRUE(ui->IsOpen("Result")) << "locked until the applause";
    Settle(1.f);
    Back();
    Settle();
    EXPECT_FALSE(ui->IsOpen("Result"));

    // A reward locks the key until its confirm button has been up a moment.
    ui->Open(UIReward::LAYER_NAME, {std::any(RewardType::GamePoints), std::any(10)});
    // One second is still too early for the reward; the press two seconds later is the one that
    // counts.
    Settle(1.f);
    Back();
    EXPECT_TRUE(ui->IsOpen(UIReward::LAYER_NAME));
    Settle(2.f);
    Back();
    Settle();
    EXPECT_FALSE(ui->IsOpen(UIReward::LAYER_NAME));
}

TEST_F(BackKey, ReturnGivesTheHarmlessAnswerAndNothingWhereAKeyWouldCost) {
    struct Case {
        const char* layer;
        bool closes;
    };
    // Not the same split as for the back key: the message box closes on Return but not on Escape,
    // while the settings close on Escape and ignore Return.
    for (const Case c : {Case{"Pause", true}, Case{"RateUs", true}, Case{"MessageBox", true}, Case{"Quit", false},
                         Case{"Continue", false}, Case{"EUStipulation", false}, Case{"Setting", false}}) {
        SCOPED_TRACE(c.layer);
        ui->Open(c.layer);
        Settle(1.f);
        Enter();
        Settle(0.6f);
        EXPECT_EQ(ui->IsOpen(c.layer), !c.closes);
        EXPECT_FALSE(Application::QuitRequested());
        for (UILayer* top = ui->TopDialog(); top; top = ui->TopDialog()) ui->OnClose(top);
        host.Step();
    }
    // All passes share one player, so the mark left by the rate-us pass can be read after the
    // loop.
    EXPECT_TRUE(player->IsRated()) << "Return on rate-us is \"later\", which still marks it asked";

    // A reward is confirmed by Return once its button is up, not before.
    ui->Open(UIReward::LAYER_NAME, {std::any(RewardType::GamePoints), std::any(10)});
    // Half a second is before the confirm button is up, and two more seconds are well after it.
    Settle(0.5f);
    Enter();
    EXPECT_TRUE(ui->IsOpen(UIReward::LAYER_NAME));
    Settle(2.f);
    Enter();
    Settle(0.6f);
    EXPECT_FALSE(ui->IsOpen(UIReward::LAYER_NAME));
}

TEST_F(BackKey, AControlFocusedUnderADialogDoesNotTakeTheNextReturn) {
    // The pet makes this a returning player's profile and is set before the lobby opens.
    player->AddPet(0);
    player->SetPet(0);
    auto* lobby = Open<HudLobby>(HudLobby::LAYER_NAME);
    ASSERT_NE(lobby, nullptr);
    Settle(0.5f);
    host.TapKey(Key::Tab);
    host.Step(2);
    // Without a focused control Return would have nothing to reach in the lobby, and the checks
    // below would pass for no reason.
    ASSERT_NE(host.GetEngine().System<UISystem>().Events().Focused(), nullptr) << "something in the lobby has the focus";
    ui->Open("Quit");
    Settle(1.f);
    Enter();
    Settle(0.6f);
    EXPECT_TRUE(ui->IsOpen("Quit")) << "Return neither reached the lobby nor answered the question";
    EXPECT_FALSE(Application::QuitRequested());
    // The quit dialog must also still be the top one, so Return has not opened anything over it
    // from the lobby.
    EXPECT_EQ(ui->TopDialog()->LayerName(), "Quit");
}
