// The UI manager's rules: opening by name, the dialog stack and its order, HUD reuse, the back
// key, the one-shot close callback, aspect-ratio configurations and the safe area, message-box
// argument forms, missing templates, and what the board's tap check sees.
#include <cmath>

#include <gtest/gtest.h>

#include <any>

#include "framework/table/TextTable.h"
#include "platform/ui/UISystem.h"
#include "tests/uimanager/UIManagerFixture.h"

using namespace Platform;
using Orvix::UI::UILayer;
using Orvix::UI::UIManager;
using Orvix::UI::UIMessage;
using TestSupport::ProbeLayer;
using TestSupport::UIManagerFixture;

// SetUp opens no layer, so the first Escape meets neither a dialog nor a HUD. The test then goes
// through three cases in order: no HUD, a HUD that answers, and a HUD that declines. Each one
// needs the stack emptied by the one before.
TEST_F(UIManagerFixture, BackKeyWithoutDialogsAsksTheHudThenOpensQuit) {
    PressBack();
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Quit"})) << "no HUD: Quit";
    // Quit has to be gone before the HUD is tried, or the next Escape would go to Quit as the top
    // dialog.
    manager->Find("Quit")->Close();
    Settle();
    EXPECT_TRUE(StackNames().empty());

    auto* hud = Probe(manager->Open("PlayHud"));
    ASSERT_NE(hud, nullptr);
    // ProbeLayer::Back opens Pause itself and returns this flag, so Pause alone on the stack shows
    // both that the HUD acted and that its true kept Quit from opening.
    hud->handlesBack = true;
    PressBack();
    EXPECT_EQ(hud->backs, 1);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Pause"})) << "the HUD's answer, not Quit";

    // With a dialog open the HUD is not asked: the top dialog closes.
    PressBack();
    Settle();
    EXPECT_EQ(hud->backs, 1);
    EXPECT_TRUE(StackNames().empty());
    hud->handlesBack = false;
    PressBack();
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Quit"})) << "a HUD that does not handle it: Quit";
    // The HUD was asked twice: once when it opened Pause and once when it declined. The odd
    // spelling is part of the text searched for, so it has to change together with the logged
    // message.
    EXPECT_GE(log.Count("Backey process - hud: PlayHud"), 2u);
}

// Locked is registered with closeByBack false. As the top dialog it still takes the key, so Reward
// underneath must not be closed in its place.
TEST_F(UIManagerFixture, LockedTopDialogKeepsEverythingOpen) {
    manager->Open("Reward");
    manager->Open("Locked");
    PressBack();
    Settle();
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Reward", "Locked"}));
    EXPECT_EQ(log.Count("lockedlayer - Locked"), 1u);
    // The back-key flag does not bind a direct Close(). Once Locked is gone, Reward is the top
    // dialog and the next Escape closes it.
    manager->Find("Locked")->Close();
    Settle();
    PressBack();
    Settle();
    EXPECT_TRUE(StackNames().empty());
}

// Opening a dialog that is already open only moves it: the same instance comes back, OnOpen does
// not run again, and the new arguments are dropped in favour of the first ones.
TEST_F(UIManagerFixture, ReopeningBringsToTopWithoutRenewing) {
    auto* reward = Probe(manager->Open("Reward", {std::string("first")}));
    manager->Open("Result");
    // Lets Reward's first fade-in finish, so that the alpha check at the end can only fail if
    // reopening starts another fade.
    Settle();
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Reward", "Result"}));
    UILayer* again = manager->Open("Reward", {std::string("second")});
    EXPECT_EQ(again, reward);
    EXPECT_EQ(reward->opens, 1);
    ASSERT_EQ(reward->Arguments().size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(reward->Arguments()[0]), "first");
    // The names run from bottom to top, so Reward has moved from the first place to the last.
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Result", "Reward"}));
    // Drawn on top too: the last child of the dialog container.
    Transform* container = reward->GetTransform().Parent();
    // Later siblings are drawn over earlier ones, so the child order has to follow the stack
    // order. No frame has run since the reopening, which means the move happens inside Open
    // itself.
    EXPECT_EQ(container->GetChild(container->ChildCount() - 1), &reward->GetTransform());
    EXPECT_FLOAT_EQ(reward->GetObject().GetComponent<AlphaGroup>()->Alpha(), 1.f) << "no new fade-in";
}

TEST_F(UIManagerFixture, ClosingADialogBelowTheTopRemovesOnlyIt) {
    manager->Open("Reward");
    manager->Open("Result");
    manager->Open("Pause");
    int closedPopups = 0;
    // The listener is added after the three opens and before the one close, so a count of 1
    // belongs to Result alone.
    manager->onClosedPopup.AddListener([&closedPopups] { ++closedPopups; });
    // Result is closed through its own layer, not through the back key, which would have taken
    // Pause from the top.
    manager->Find("Result")->Close();
    Settle();
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Reward", "Pause"}));
    EXPECT_EQ(closedPopups, 1);
    EXPECT_FALSE(manager->IsOpen("Result"));
}

// Three close requests reach one dialog before Settle lets it finish: a direct one, the back key,
// and another direct one. Only the first may count, so the callback runs once.
TEST_F(UIManagerFixture, DoubleCloseFiresTheCallbackOnce) {
    UILayer* result = manager->Open("Result");
    int calls = 0;
    result->OnClosedCallback = [&calls] { ++calls; };
    ProbeLayer* probe = Probe(result);
    ASSERT_NE(probe, nullptr);
    result->Close();
    PressBack();  // the back key on the closing dialog
    result->Close();
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(StackNames().empty());
    // Destroyed at the end of the frame it closed in: a new open is a new instance.
    UILayer* next = manager->Open("Result");
    EXPECT_NE(next, nullptr);
    // The probe's counter starts at 0 in each new instance, so 1 means a fresh layer; a reused one
    // would read 2. Comparing addresses would prove nothing, as freed memory can be handed out
    // again.
    EXPECT_EQ(Probe(next)->opens, 1);
}

// Unlike a dialog, a closed HUD is not destroyed. It is switched off and parked under
// m_popupStorage, and the next Open brings the same object back.
TEST_F(UIManagerFixture, HudIsReusedAndReopened) {
    auto* first = Probe(manager->Open("PlayHud"));
    ASSERT_NE(first, nullptr);
    first->m_openClipName = "kept";  // a parked HUD keeps its fields
    first->Close();
    // One frame is enough here: the HUD is already inactive and parked after it, with no Settle
    // for a closing animation.
    host.Step();
    EXPECT_FALSE(first->GetObject().ActiveSelf());
    EXPECT_EQ(first->GetTransform().Parent(), &manager->m_popupStorage->GetTransform());
    auto* second = Probe(manager->Open("PlayHud"));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->GetObject().ActiveInHierarchy());
    // OnOpen runs again for a HUD that comes back from storage, whereas a dialog that is still
    // open keeps its count when reopened.
    EXPECT_EQ(second->opens, 2);
    EXPECT_EQ(second->m_openClipName, "kept");
    EXPECT_EQ(manager->Find("PlayHud"), first);
    EXPECT_FALSE(manager->IsOpen("PlayHud")) << "HUDs never count as open dialogs";
    EXPECT_EQ(manager->CurrentHud(), first);
    // Register refuses a second layer of a stored name.
    manager->Register(first);
    // The spelling is matched as logged. The refusal is reported once, and the stored layer stays
    // the one in use.
    EXPECT_EQ(log.Count("Aready registered UI Layer - PlayHud"), 1u);
}

TEST_F(UIManagerFixture, MissingTemplateLogsTwoErrorsAndChangesNothing) {
    // Gives the failed open a stack it could disturb, so the check below can show that nothing
    // moved.
    manager->Open("Reward");
    EXPECT_EQ(manager->Open("NoSuchDialog"), nullptr);
    // The first message carries the template path with its "UI/" prefix, the second the bare name
    // in brackets, so neither search counts the other's line.
    EXPECT_EQ(log.Count("UI/NoSuchDialog"), 1u);
    EXPECT_EQ(log.Count("This is not a valid ui asset(NoSuchDialog)"), 1u);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Reward"}));
    // A template of the wrong type is no layer of that type.
    EXPECT_EQ(manager->Open<UIMessage>("Result"), nullptr);
}

TEST_F(UIManagerFixture, ModalDialogsAndThePointerCoverTheBoard) {
    EXPECT_FALSE(manager->IsCoveredUI());
    manager->Open("PlayHud");
    host.Step();
    // The HUD's scrim stretches over the whole screen. RegisterProbe turns off its raycast target,
    // and without that the board would count as covered wherever the pointer is.
    EXPECT_FALSE(manager->IsCoveredUI()) << "a HUD's scrim does not take the pointer";
    manager->Open("Toast");
    // A tip counts as an activated popup but not as a modal one, so the two queries are not
    // interchangeable.
    EXPECT_TRUE(manager->IsActivatedPopup());
    EXPECT_FALSE(manager->IsModalOpen()) << "a tip is not modal";
    manager->Open("Reward");
    EXPECT_TRUE(manager->IsModalOpen());
    EXPECT_TRUE(manager->IsCoveredUI());
    // Both layers must be gone before the button is tried: their scrims do take the pointer and
    // would cover the board everywhere.
    manager->Find("Reward")->Close();
    manager->Find("Toast")->Close();
    Settle();
    // A button of the HUD under the pointer covers the board; off the button it does not.
    Button* button = UI::CreateButton(&manager->Find("PlayHud")->GetTransform(), "Pause", Vector2(200.f, 120.f));
    host.Step();
    Vector3 c[4];
    button->Rect().GetWorldCorners(c);
    // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the button.
    host.MovePointer((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    host.Step();
    EXPECT_TRUE(manager->IsCoveredUI());
    // Close to the screen's corner only the HUD's scrim is under the pointer, and that one lets it
    // through.
    host.MovePointer(5.f, 5.f);
    host.Step();
    EXPECT_FALSE(manager->IsCoveredUI());
}

TEST_F(UIManagerFixture, MessageBoxArgumentForms) {
    Orvix::Table::TextTable::SetLanguageOverride("en");
    auto table = std::make_unique<Orvix::Table::TextTable>();
    // An empty table: every id reads as itself, so localised slots are recognisable.
    table->Initialize();
    int left = 0, right = 0;
    // The open member is a plain function pointer, and only lambdas without captures convert to
    // one, so the counters come in as parameters. The actions inside then capture references to
    // left and right, which outlive every box.
    struct Case {
        const char* name;
        UIMessage* (*open)(int&, int&);
        std::vector<std::string> texts;  // caption, message, left label, right label ("" hidden)
        bool right;
    };
    // The first two rows name no label and expect "ok". The last passes a null right action and
    // still expects the right button, so a label without an action is enough to show it.
    const Case cases[] = {
        {"box", [](int&, int&) { return UIManager::MessageBox("cap", "msg"); }, {"cap", "msg", "ok", ""}, false},
        {"indirect", [](int&, int&) { return UIManager::MessageIndirect("cap", "raw text"); }, {"cap", "raw text", "ok", ""}, false},
        {"box with action",
         [](int& l, int&) { return UIManager::MessageBox("cap", "msg", [&l] { ++l; }, "go"); },
         {"cap", "msg", "go", ""}, false},
        {"two buttons",
         [](int& l, int& r) { return UIManager::MessageBox("cap", "msg", [&l] { ++l; }, "yes", [&r] { ++r; }, "no"); },
         {"cap", "msg", "yes", "no"}, true},
        {"two buttons indirect",
         [](int& l, int& r) { return UIManager::MessageBoxIndirect("Cap!", "Msg!", [&l] { ++l; }, "Y", nullptr, "N"); },
         {"Cap!", "Msg!", "Y", "N"}, true},
    };
    for (const Case& c : cases) {
        UIMessage* box = c.open(left, right);
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->m_captionText->Text(), c.texts[0]) << c.name;
        EXPECT_EQ(box->m_messageText->Text(), c.texts[1]) << c.name;
        EXPECT_EQ(box->m_leftButtonText->Text(), c.texts[2]) << c.name;
        EXPECT_EQ(box->m_rightButton->GetObject().ActiveSelf(), c.right) << c.name;
        if (c.right) {
            EXPECT_EQ(box->m_rightButtonText->Text(), c.texts[3]) << c.name;
        }
        // The counter is not reset between rows, so each row checks the change: the three rows
        // with an action take left from 0 to 1, 2 and 3.
        const int before = left;
        box->m_leftButton->Click();
        Settle();
        EXPECT_FALSE(manager->IsOpen("Message")) << c.name << ": a button closes the box";
        // Only the first two rows have no action. A new row without one must be named here as
        // well, or it will be expected to raise left.
        const bool withAction = std::string(c.name) != "box" && std::string(c.name) != "indirect";
        EXPECT_EQ(left, before + (withAction ? 1 : 0)) << c.name;
    }
    // The right button without an action just closes; with one, it runs once.
    UIMessage* box = UIManager::MessageBoxIndirect("c", "m", nullptr, "l", [&right] { ++right; }, "r");
    // The loop clicks left buttons only, so right is still 0 here. Both clicks come in the same
    // frame, and a result of 1 means the second was ignored.
    box->m_rightButton->Click();
    box->m_rightButton->Click();
    Settle();
    EXPECT_EQ(right, 1);
    Orvix::Table::TextTable::SetLanguageOverride("");
}

// A plain TEST, because the screen size has to be given to the host when it is built and the
// fixture's host uses its defaults.
TEST(UIManagerScreens, AspectBeyondEveryConfigurationStillFitsTheSafeArea) {
    TestSupport::LogCapture log;
    Platform::HeadlessConfig wide;
    wide.screenWidth = 1600;  // wider than the 3:4 configuration
    wide.screenHeight = 1000;
    Platform::HeadlessHost host(wide);
    // Set before the manager is created, so its first layout already sees the insets.
    host.GetEngine().System<Platform::UISystem>().SetSafeAreaInsets(40, 20, 60, 30);
    UIManager* manager = UIManager::CreateInScene();
    Orvix::Scene::InitializeSingleton();
    host.Step();
    // The window's ratio is 1600 / 1000 = 1.6, far above the 0.75 of a 3:4 screen, so no
    // configuration applies.
    EXPECT_EQ(manager->CurrentRatioConfig(), nullptr);
    EXPECT_FALSE(manager->IsAvailableTopBanner());
    // A landscape window: the layers keep to the 750-pixel portrait column at the centre (inside
    // the side insets), and to the safe area's top and bottom.
    EXPECT_NEAR(manager->m_rootLayer->AnchorMin().x, 425.f / 1600.f, 1e-5f);
    // The second inset, 20, sets the lower anchor, and the fourth sets the upper one: 1000 - 30 =
    // 970.
    EXPECT_NEAR(manager->m_rootLayer->AnchorMin().y, 20.f / 1000.f, 1e-5f);
    // The column is 1000 * 3 / 4 = 750 wide and centred: (1600 - 750) / 2 = 425, and 425 + 750 =
    // 1175. The side insets leave 40 to 1540, so they do not narrow it.
    EXPECT_NEAR(manager->m_rootLayer->AnchorMax().x, 1175.f / 1600.f, 1e-5f);
    EXPECT_NEAR(manager->m_rootLayer->AnchorMax().y, 970.f / 1000.f, 1e-5f);
    // The geometric mean of the two axis ratios, about 0.694 and 0.521, gives about 0.601. With
    // the full width of 1600 in place of the column it would be about 0.878.
    EXPECT_NEAR(manager->m_canvas->ScaleFactor(), std::sqrt((750.f / 1080.f) * (1000.f / 1920.f)), 1e-4f)
        << "scaled for the column, so a portrait dialog fits the window's height";
    EXPECT_EQ(log.Count("Safe Area: "), 1u);
    EXPECT_EQ(log.Count("Update UI Scaler"), 0u);
}

// Width over height picks the configuration. 1200x1920 is 0.625, above the 0.5625 of 9:16, so it
// moves on to the next wider one, 3:4 at 0.75. The other rows sit exactly on a configuration's own
// ratio.
TEST(UIManagerScreens, RatioConfigurationIsTheNarrowestThatStillFits) {
    struct Case {
        int width, height;
        const char* comment;
    };
    const Case cases[] = {{1080, 2520, "9:21 and taller"}, {1080, 2340, "9:19.5"}, {1080, 1920, "9:16"},
                          {1080, 1440, "3:4 tablets"}, {1200, 1920, "3:4 tablets"}};
    for (const Case& c : cases) {
        // The log and the host live inside the loop, so each screen starts with a new engine and
        // the count of 1 below is for that screen alone.
        TestSupport::LogCapture log;
        Platform::HeadlessConfig config;
        config.screenWidth = c.width;
        config.screenHeight = c.height;
        Platform::HeadlessHost host(config);
        host.GetEngine().System<Platform::UISystem>().SimulateNotch(true);
        UIManager* manager = UIManager::CreateInScene();
        Orvix::Scene::InitializeSingleton();
        host.Step();
        ASSERT_NE(manager->CurrentRatioConfig(), nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(manager->CurrentRatioConfig()->m_comment, c.comment) << c.width << "x" << c.height;
        EXPECT_EQ(log.Count(std::string("Update UI Scaler - ") + c.comment), 1u);
        // The notch keeps the root layer off the top and bottom of the screen.
        EXPECT_GT(manager->m_rootLayer->AnchorMin().y, 0.f);
        EXPECT_LT(manager->m_rootLayer->AnchorMax().y, 1.f);
    }
}

// The ring is looked up by the object names "SystemProgress" and "Ring", so renaming either breaks
// this test.
TEST_F(UIManagerFixture, TheBusyRingTurnsOnRealTimeEvenWhileTheGameIsPaused) {
    manager->ShowProgress(true);
    ASSERT_NE(manager->m_canvas, nullptr);
    Platform::Transform* busy = manager->m_canvas->GetTransform().Find("SystemProgress");
    ASSERT_NE(busy, nullptr);
    Platform::Transform* ring = busy->Find("Ring");
    ASSERT_NE(ring, nullptr);
    Platform::Engine::Current().SetTimeScale(0.f);
    // Read after the pause has begun, so any turn measured below happened at time scale 0.
    const float before = ring->LocalEulerAngles().z;
    host.Step(10);
    // The absolute difference is used because the angle may fall as well as rise.
    EXPECT_GT(std::fabs(ring->LocalEulerAngles().z - before), 1.f) << "the ring stood still";
    Platform::Engine::Current().SetTimeScale(1.f);
    manager->ShowProgress(false);
}
