// Every dialog opened in each of the eight languages: no label overflows its rectangle and no
// glyph is missing, in each state the mission rows can show.
#include "game/progression/MissionManager.h"
#include "game/screens/ConsentDialogs.h"
#include "game/screens/HudLobby.h"
#include "game/screens/HudShop.h"
#include "game/screens/UIReward.h"
#include "game/screens/UITutorial.h"
#include "game/screens/MissionInfo.h"
#include "game/screens/RoundDialogs.h"
#include "game/screens/SmallDialogs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "tests/screens/ScreenFixture.h"

using namespace Platform;
using namespace Tavrin;

namespace {

// The codes are passed to UseLanguage and also start each label's failure text, so a failure names
// its language.
const char* const LANGUAGES[] = {"en", "ko", "es", "de", "fr", "it", "ru", "pt"};

// CheckLabels reports with EXPECT and goes on, so one run lists every label that does not fit, not
// only the first.
class Languages : public ScreenTest::Fixture {
protected:
    // Checks every label shown by the open layer; returns how many were checked.
    int CheckLabels(Orvix::UI::UILayer* layer, const std::string& where) {
        std::vector<Label*> labels;
        layer->GetObject().GetComponentsInChildren(labels);
        const Canvas* canvas = ui->CanvasRoot()->GetObject().GetComponent<Canvas>();
        // Labels are laid out at the canvas's scale, as on screen; without a canvas the scale is
        // 1.
        const float ppu = canvas ? canvas->ScaleFactor() : 1.f;
        int checked = 0;
        for (Label* label : labels) {
            // Empty labels are neither checked nor counted, so the returned number stands for
            // labels with real text.
            if (label->Text().empty()) continue;
            // The layout is rebuilt here because the text may have just been set with no frame in
            // between, as in the guide loop below; the bounds read next would otherwise belong to
            // the old text.
            label->Rebuild(ppu);
            const UIRect box = label->Rect().Rect();
            const UIRect bounds = label->TextBounds();
            const std::string id = where + " " + label->GetObject().Name() + ": " + label->Text();
            EXPECT_TRUE(label->Fits()) << id;
            EXPECT_FALSE(label->HasMissingGlyphs()) << id;
            // Half a unit of tolerance for rounding on each side: in a box from 10 to 110 the text
            // may reach from 9.5 to 110.5. Vertically only the height is compared, not the
            // position.
            EXPECT_GE(bounds.x, box.x - 0.5f) << id;
            EXPECT_LE(bounds.x + bounds.width, box.x + box.width + 0.5f) << id;
            EXPECT_LE(bounds.height, box.height + 0.5f) << id;
            ++checked;
        }
        return checked;
    }
};

}  // namespace

// For each language this opens the plain dialogs, the mission rows in three states, then lobby,
// shop, guide, rewards and message box. Each is closed before the next opens, so the labels of one
// never mix with those of another.
TEST_F(Languages, EveryDialogFitsInEveryLanguage) {
    // The mission manager and both its tables must be there before the loops, which ask
    // CurrentMission for the goal and the reward.
    auto* missions = Object::Create("Missions")->AddComponent<MissionManager>();
    ASSERT_TRUE(missions->LoadTable(MissionType::Normal, MissionManager::DefaultTablePath(MissionType::Normal)));
    ASSERT_TRUE(missions->LoadTable(MissionType::Cumulative, MissionManager::DefaultTablePath(MissionType::Cumulative)));
    UIContinue::RegisterTemplate();
    UIResult::RegisterTemplate();
    const char* const dialogs[] = {UISetting::LAYER_NAME,       UIPause::LAYER_NAME,         UIRateUs::LAYER_NAME,
                                   UIQuit::LAYER_NAME,          UIEUStipulation::LAYER_NAME, UIKRStipulation::LAYER_NAME,
                                   UIWithdrawConsent::LAYER_NAME, UIContinue::LAYER_NAME,  UIResult::LAYER_NAME};
    for (const char* language : LANGUAGES) {
        // Switched before anything is opened in this pass, so the layers are built with the new
        // language's texts.
        UseLanguage(language);
        for (const char* name : dialogs) {
            Orvix::UI::UILayer* layer = Open(name);
            ASSERT_NE(layer, nullptr) << name;
            Settle(0.4f);
            // More than one label is demanded, because a dialog that came up without text would
            // otherwise pass with nothing checked.
            EXPECT_GT(CheckLabels(layer, std::string(language) + " " + name), 1) << name;
            layer->Close();
            Settle(0.4f);
        }
        // The mission rows: in progress, reached, and waiting.
        for (int state = 0; state < 3; ++state) {
            // A new player for each state, so points and claims from the state before do not add
            // up.
            Player::ResetInstance();
            player = Player::Create(dir + "/player.dat");
            // State 1 adds exactly the goal's points, so the mission is just reached. State 2 does
            // the same and then claims the reward, which leaves the row waiting for the next
            // mission.
            if (state >= 1) player->UpdateMissionPoint(MissionType::Normal, MissionManager::CurrentMission(MissionType::Normal)->m_goalPoints);
            if (state == 2) player->ClaimMissionReward(MissionType::Normal, *MissionManager::CurrentMission(MissionType::Normal));
            auto* dialog = Open<UIMission>(UIMission::LAYER_NAME);
            ASSERT_NE(dialog, nullptr);
            Settle(0.4f);
            // Confirms the row really is in the state meant, so the labels checked next are the
            // right ones.
            EXPECT_EQ(dialog->m_normalInfo->IsWaiting(), state == 2);
            CheckLabels(dialog, std::string(language) + " missions state " + std::to_string(state));
            dialog->Close();
            Settle(0.4f);
        }
        // The lobby as a returning player sees it, and the first run's guide over it.
        Player::ResetInstance();
        player = Player::Create(dir + "/player.dat");
        player->AddPet(0);
        player->SetPet(0);
        player->UpdateScore(40);
        // The lobby is expected to show the gift box below, so its labels are part of the check.
        player->DailyCheck();
        auto* lobby = Open<HudLobby>(HudLobby::LAYER_NAME);
        ASSERT_NE(lobby, nullptr);
        Settle(0.4f);
        EXPECT_TRUE(lobby->IsGiftBoxShown());
        EXPECT_GT(CheckLabels(lobby, std::string(language) + " lobby"), 10);
        lobby->Close();
        Settle(0.2f);
        auto* shop = Open<HudShop>(HudShop::LAYER_NAME);
        ASSERT_NE(shop, nullptr);
        // The mode is set first, since index 7 is meant as a skin and the focus works on the
        // elements of the current mode.
        shop->SetMode(ShopMode::Skin);
        shop->OnSetFocusedElement(7);
        Settle(0.6f);
        EXPECT_GT(CheckLabels(shop, std::string(language) + " shop"), 5);
        shop->Close();
        Settle(0.2f);
        auto* tutorial = Open<UITutorial>(UITutorial::LAYER_NAME);
        ASSERT_NE(tutorial, nullptr);
        for (const UITutorial::Guide& guide : tutorial->m_guides) {
            if (guide.m_param.empty()) continue;
            // The guide's texts are put into the label one after another without playing the
            // tutorial, so each is measured without waiting for its step.
            tutorial->m_messageText->SetText(Orvix::Table::TextTable::Localize(guide.m_param));
            CheckLabels(tutorial, std::string(language) + " guide " + guide.m_param);
        }
        tutorial->Close();
        Settle(0.4f);
        // The reward dialog revealed, for each kind.
        for (const RewardType type : {RewardType::GamePoints, RewardType::Skin, RewardType::Pet}) {
            // A std::any keeps the exact type it was given, so the amount is spelled as int32_t
            // for a reader that asks for that type.
            auto* reward = ui->Open<UIReward>(UIReward::LAYER_NAME, {std::any(type), std::any(int32_t(1200))});
            ASSERT_NE(reward, nullptr);
            // Three seconds take the dialog past its reveal, so the confirm button's label is up
            // and measured too.
            Settle(3.f);
            CheckLabels(reward, std::string(language) + " reward " + std::to_string(static_cast<int>(type)));
            // Cleared before closing, so that ending the check does not set off whatever follows a
            // reward.
            reward->OnClosedCallback = nullptr;
            reward->Close();
            Settle(0.5f);
        }
        // The date and the name are filled in as plain text and stay the same in every language;
        // the long date makes the line a hard one to fit.
        UIMessageBox* box = UIMessageBox::Show(Orvix::Table::TextTable::Localize("noti"),
                                               Orvix::Table::TextTable::FormattedLocalize("agreed_terms", std::string("Thursday, 24 December 2026"),
                                                                                          std::string("Tavrin")),
                                               Orvix::Table::TextTable::Localize("confirm"), nullptr);
        ASSERT_NE(box, nullptr);
        Settle(0.4f);
        CheckLabels(box, std::string(language) + " message box");
        box->Close();
        Settle(0.4f);
    }
}
