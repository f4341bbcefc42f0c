/*
 * Builds the lobby screen and connects its buttons to the player's data, the options and the
 * platform services. The registered template creates the widgets, and OnOpen fills them from
 * Options and Player, then either starts the tutorial or decides on the gift box.
 * UpdateDailyRewardStatus makes that decision again whenever a popup closes or a gift is given. A
 * gift runs from the tap through a rewarded video to GiveDailyBonus, which saves the reward, shows
 * it and then puts a won pet or skin to use. Callbacks that can outlive the lobby hold a Ref to it
 * and check it first.
 */
#include "game/screens/HudLobby.h"

#include "framework/core/EventMessenger.h"
#include "framework/core/Options.h"
#include "framework/core/SubsceneManager.h"
#include "framework/services/PlatformService.h"
#include "framework/services/SystemConfigure.h"
#include "framework/table/TextTable.h"
#include "framework/ui/AcquireDisplayer.h"
#include "framework/ui/DailyRewardController.h"
#include "game/progression/EconomySettings.h"
#include "game/progression/Player.h"
#include "game/progression/PlayerClock.h"
#include "game/progression/RewardedVideo.h"
#include "game/screens/ConsentDialogs.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ScreenStyle.h"
#include "game/stacking/ContentConfigure.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/runtime/Culture.h"
#include "platform/runtime/Format.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UITweenTargets.h"

namespace Tavrin {

using namespace Platform;
using Orvix::Options;
using Orvix::Table::TextTable;
using ScreenKit::Present;

namespace {
// Null when no UIManager is present, so callers test the result before using it.
Orvix::UI::UIManager* Manager() { return Present<Orvix::UI::UIManager>(); }

// Falls back to the default value of a freshly made ContentConfigure, so the gift box rule also
// works where none is present.
int MinSaveFloor() {
    if (auto* content = Present<ContentConfigure>()) return content->m_minSaveFloor;
    return ContentConfigure().m_minSaveFloor;
}

// A row of round buttons centred on the screen's width, `y` above the bottom.
void PlaceRow(const std::vector<Button*>& row, float y, float step) {
    // Starts half the row's width to the left of the centre. Three buttons with a step of 290 get
    // -290, 0 and 290; a single button gets 0.
    const float first = -step * static_cast<float>(row.size() - 1) * 0.5f;
    for (size_t i = 0; i < row.size(); ++i)
        row[i]->Rect().Place(Vector2(0.5f, 0.f), Vector2(first + step * static_cast<float>(i), y), row[i]->Rect().SizeDelta());
}
}  // namespace

void HudLobby::RegisterTemplate() {
    Templates::Register(std::string("UI/") + LAYER_NAME, [](Object& root) {
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<AlphaGroup>();
        auto* hud = root.AddComponent<HudLobby>();
        hud->m_layerType = UILayer::Type::Hud;
        Transform* top = &root.GetTransform();

        // The top strip: settings and the two quick switches on the left, game points on the right.
        Button* settings = UI::CreateIconButton(top, UI::Icons::SETTINGS, 130.f, Color(1.f, 1.f, 1.f, 0.96f), "SettingsButton");
        settings->Rect().Place(Vector2(0.f, 1.f), Vector2(105.f, -105.f), Vector2(130.f));
        ScreenKit::OnClick(settings, [] {
            if (auto* ui = Manager()) ui->Open("Setting");
        });
        hud->m_soundToggle = ScreenKit::IconSwitch(top, UI::Icons::SOUND_ON, UI::Icons::SOUND_OFF, "", "SoundToggle", Vector2(0.f), false, 130.f);
        hud->m_soundToggle->Rect().Place(Vector2(0.f, 1.f), Vector2(265.f, -105.f), Vector2(130.f));
        hud->m_qualityToggle = ScreenKit::IconSwitch(top, ScreenKit::Icons::HIGH_QUALITY, ScreenKit::Icons::LOW_QUALITY, "",
                                                     "QualityToggle", Vector2(0.f), false, 130.f);
        hud->m_qualityToggle->Rect().Place(Vector2(0.f, 1.f), Vector2(425.f, -105.f), Vector2(130.f));
        // The switches show the opposite of the stored option, so the handlers invert the value
        // they receive and OnOpen inverts it again when it sets them.
        ScreenKit::OnToggle(hud->m_soundToggle, [hud](bool on) { hud->OnSoundToggle(on); });
        ScreenKit::OnToggle(hud->m_qualityToggle, [hud](bool on) { hud->OnQualityToggle(on); });

        BuildPointsCounter(*hud, top);

        Label* title = ScreenStyle::SkyLabel(top, "TAVRIN", 160.f, Vector2(900.f, 210.f));
        title->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -400.f), Vector2(900.f, 210.f));
        hud->m_bestText = ScreenStyle::SkyLabel(top, "", 58.f, Vector2(820.f, 90.f));
        hud->m_bestText->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -540.f), Vector2(820.f, 90.f));

        // The gift box: the reward's button, or a countdown to the next midnight.
        Object* giftBox = &UI::CreateRect(top, "GiftBox", Vector2(260.f, 300.f))->GetObject();
        giftBox->GetComponent<RectTransform>()->Place(Vector2(1.f, 0.5f), Vector2(-170.f, 80.f), Vector2(260.f, 300.f));
        hud->m_dailyRewardController = giftBox->AddComponent<Orvix::UI::DailyRewardController>();
        Object* rewardGroup = &UI::CreateRect(&giftBox->GetTransform(), "RewardGroup", Vector2(260.f, 300.f), true)->GetObject();
        Button* gift = ScreenStyle::IconButton(&rewardGroup->GetTransform(), UI::Icons::GIFT, TextTable::Localize("daily_gift"), "GiftButton",
                                               Vector2(0.f, 30.f), false, 170.f);
        if (Label* icon = gift->GetTransform().Find("Icon") ? gift->GetTransform().Find("Icon")->GetObject().GetComponent<Label>() : nullptr)
            icon->SetColor(ScreenStyle::ACCENT);
        // One line here: a second would run into the record tower's label beside it.
        if (Transform* caption = gift->GetTransform().Find("Caption")) caption->GetObject().GetComponent<Label>()->SetWrap(false);
        ScreenKit::OnClick(gift, [hud] { hud->OnOpenGiftBox(); });
        Object* countdownGroup = &UI::CreateRect(&giftBox->GetTransform(), "CountdownGroup", Vector2(260.f, 300.f), true)->GetObject();
        Image* closed = UI::CreateImage(&countdownGroup->GetTransform(), Color(1.f, 1.f, 1.f, 0.6f), Vector2(150.f), "ClosedGift");
        closed->SetSprite(SpriteAtlas::Shared().Circle());
        closed->SetRaycastTarget(false);
        closed->Rect().SetAnchoredPosition(Vector2(0.f, 30.f));
        Label* closedIcon = UI::CreateLabel(&closed->GetTransform(), UI::Icons::GIFT, 80.f, Vector2(150.f), FontStyle::Icon);
        closedIcon->SetColor(Color(0.45f, 0.46f, 0.5f, 1.f));
        hud->m_giftCountdownText = ScreenStyle::SkyLabel(&countdownGroup->GetTransform(), "", 44.f, Vector2(260.f, 60.f));
        hud->m_giftCountdownText->Rect().SetAnchoredPosition(Vector2(0.f, -85.f));
        // The controller gets both groups, the tappable gift and the greyed one with the
        // countdown. They fill the same rectangle of the gift box, so they are meant to be seen
        // one at a time.
        hud->m_dailyRewardController->m_rewardGroup = rewardGroup;
        hud->m_dailyRewardController->m_countdownGroup = countdownGroup;

        // The thumb's third: play, then the places a player goes most, then the rest.
        Button* play = UI::CreateButton(top, TextTable::Localize("play"), Vector2(620.f, 190.f), ScreenStyle::ACCENT, "PlayButton");
        play->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 700.f), Vector2(620.f, 190.f));
        // Moves the caption to the right, because the play icon takes up the button's left end.
        if (Label* caption = play->GetObject().GetComponentInChildren<Label>(true)) caption->Rect().SetOffsets(Vector2(130.f, 0.f), Vector2(-40.f, 0.f));
        Label* playIcon = UI::CreateLabel(&play->GetTransform(), UI::Icons::PLAY, 100.f, Vector2(120.f), FontStyle::Icon, "PlayIcon");
        playIcon->SetColor(Color(1.f));
        playIcon->Rect().Place(Vector2(0.f, 0.5f), Vector2(40.f, 0.f), Vector2(120.f), Vector2(0.f, 0.5f));
        ScreenKit::OnClick(play, [hud] { hud->OnPlay(); });
        hud->m_defaultSelectable = play;

        Button* shop = ScreenStyle::IconButton(top, UI::Icons::SHOP, TextTable::Localize("shop"), "ShopButton", Vector2(0.f), false, 150.f);
        Button* missions = ScreenStyle::IconButton(top, ScreenKit::Icons::FLAG, TextTable::Localize("missions"), "MissionsButton", Vector2(0.f),
                                                   false, 150.f);
        Button* leaderboard = ScreenStyle::IconButton(top, UI::Icons::TROPHY, TextTable::Localize("leaderboard"), "LeaderboardButton",
                                                      Vector2(0.f), false, 150.f);
        PlaceRow({shop, missions, leaderboard}, 430.f, 290.f);
        ScreenKit::OnClick(shop, [hud] { hud->OnShop(); });
        ScreenKit::OnClick(missions, [] {
            if (auto* ui = Manager()) ui->Open("Mission");
        });
        ScreenKit::OnClick(leaderboard, [hud] { hud->OnOpenLeaderboard(); });

        Button* rate = ScreenStyle::IconButton(top, ScreenKit::Icons::STAR, TextTable::Localize("rate"), "RateButton", Vector2(0.f), false, 130.f);
        Button* fan = ScreenStyle::IconButton(top, ScreenKit::Icons::GROUP, TextTable::Localize("fan_page"), "FanPageButton", Vector2(0.f),
                                              false, 130.f);
        Button* more = ScreenStyle::IconButton(top, ScreenKit::Icons::APPS, TextTable::Localize("more_games"), "MoreGamesButton",
                                               Vector2(0.f), false, 130.f);
        PlaceRow({rate, fan, more}, 190.f, 290.f);
        ScreenKit::OnClick(rate, [hud] { hud->OnReview(); });
        ScreenKit::OnClick(fan, [hud] { hud->OnFanpage(); });
        ScreenKit::OnClick(more, [hud] { hud->OnMoreGames(); });
    });
}

void HudLobby::OnOpen() {
    PointsHud::OnOpen();
    auto* ui = Manager();
    // Passes false as the second argument because this copies the options into the switches; it is
    // not a choice by the player that should be written back.
    if (m_qualityToggle) m_qualityToggle->SetIsOn(!Options::QualityOn(), false);
    if (m_soundToggle) m_soundToggle->SetIsOn(!Options::SoundOn(), false);
    const Player* player = Player::Instance();
    if (m_bestText) {
        std::string text = TextTable::Localize("highest_score");
        text += " ";
        // The n0 format writes the number without decimals, with the culture's digit grouping.
        // Without a player the score shows as 0.
        FormatValueTo(text, Culture::Current(), FormatArg(player ? player->HighestScore() : 0), "n0");
        m_bestText->SetText(text);
    }
    // A negative pet means that none has been given yet.
    if (player && player->Pet() < 0) {
        // The first run: the guide gives the first pet, and the first round follows it.
        if (m_dailyRewardController) m_dailyRewardController->GetObject().SetActive(false);
        if (Orvix::UI::UILayer* tutorial = ui ? ui->Open("Tutorial") : nullptr) {
            Ref<HudLobby> self(this);
            // The tutorial can close after the lobby has gone, so the round starts only if the Ref
            // still finds it.
            tutorial->OnClosedCallback = [self] {
                if (HudLobby* hud = self.Get()) hud->OnPlay();
            };
            // Leaves the gift box hidden during the tutorial. If the tutorial cannot be opened,
            // control falls through to UpdateDailyRewardStatus, which hides the box as well while
            // there is no pet.
            return;
        }
    }
    UpdateDailyRewardStatus();
}

// Rewrites the remaining time on each update, but only while the controller is counting down, so
// the label is left alone when the gift itself is on offer.
void HudLobby::OnUpdate() {
    PointsHud::OnUpdate();
    if (m_giftCountdownText && m_dailyRewardController && m_dailyRewardController->IsCountingDown())
        m_giftCountdownText->SetText(m_dailyRewardController->RemainedTimeText());
}

void HudLobby::OnOpenPopup() {
    PointsHud::OnOpenPopup();
    if (m_dailyRewardController) m_dailyRewardController->GetObject().SetActive(false);
}

// Does not simply show the box again: the popup may have changed the player's pet, score or daily
// gift, so the rule is worked out afresh.
void HudLobby::OnClosedPopup() {
    PointsHud::OnClosedPopup();
    UpdateDailyRewardStatus();
}

// The box needs a pet and a best score above the floor: with a floor of 10, a best of 10 hides it
// and 11 may show it. Past that, a gift already taken today shows the box for its countdown, while
// a gift still due shows it only if a video can be played, since OnOpenGiftBox would otherwise
// ignore the tap.
void HudLobby::UpdateDailyRewardStatus() {
    if (!m_dailyRewardController) return;
    const Player* player = Player::Instance();
    bool show = false;
    if (player && player->Pet() >= 0 && player->HighestScore() > MinSaveFloor())
        show = !player->IsNewDailyCheck() || RewardedVideo::IsAvailable();
    m_dailyRewardController->GetObject().SetActive(show);
    // The player cannot be null here, because show only becomes true after the player was checked.
    if (show) m_dailyRewardController->SetDayOfYear(player->LatestRewardedDay());
}

bool HudLobby::IsGiftBoxShown() const { return m_dailyRewardController && m_dailyRewardController->GetObject().ActiveInHierarchy(); }

// True while the lobby is closing, the screen is fading or a popup is active. Without a UIManager
// only the closing state counts.
bool HudLobby::Busy() const {
    auto* ui = Manager();
    return IsClosing() || (ui && (ui->IsFading() || ui->IsActivatedPopup()));
}

// Leaves out Busy's popup test on purpose of its second caller: OnOpen runs this from the
// tutorial's closing callback, when the tutorial may still count as an active popup. The fading
// test keeps a second tap from activating the scene again during the fade.
void HudLobby::OnPlay() {
    auto* ui = Manager();
    if (IsClosing() || (ui && ui->IsFading())) return;
    if (auto* subscenes = Present<Orvix::SubsceneManager>()) subscenes->Activate("play", PLAY_FADE_SECONDS);
}

void HudLobby::OnShop() {
    if (Busy()) return;
    if (auto* subscenes = Present<Orvix::SubsceneManager>()) subscenes->Activate("shop");
}

// The option is stored before the broadcast, so a listener that reads it sees the new value.
void HudLobby::OnQualityToggle(bool isOn) {
    Options::SetQualityOn(!isOn);
    EventMessenger::Broadcast(Message::UpdateQuality);
}

void HudLobby::OnSoundToggle(bool isOn) { Options::SetSoundOn(!isOn); }

// Like the three handlers below, this does nothing when its service is not present.
void HudLobby::OnFanpage() {
    if (auto* system = Present<Orvix::SystemConfigure>()) system->OpenFanPage();
}

void HudLobby::OnReview() {
    if (auto* system = Present<Orvix::SystemConfigure>()) system->OpenMarketPage();
}

void HudLobby::OnMoreGames() {
    if (auto* system = Present<Orvix::SystemConfigure>()) system->OpenMoreGames();
}

void HudLobby::OnOpenLeaderboard() {
    if (auto* services = Present<Orvix::PlatformService>()) services->OpenLeaderboards();
}

// Ignores the tap unless a gift is due, a video is available and no earlier request is still
// waiting for its answer.
void HudLobby::OnOpenGiftBox() {
    Player* player = Player::Instance();
    if (!player || m_giftPending || !player->IsNewDailyCheck() || !RewardedVideo::IsAvailable()) return;
    // One video per gift, however many taps reach the box before it answers.
    m_giftPending = true;
    Ref<HudLobby> self(this);
    RewardedVideo::Show([self](bool rewarded) {
        HudLobby* hud = self.Get();
        if (!hud) return;
        // Cleared whether or not the video earned the reward, so a player who broke it off can try
        // again.
        hud->m_giftPending = false;
        if (rewarded) hud->GiveDailyBonus();
    });
}

// Checks the daily gift again, because time has passed since the tap and the gift may have been
// taken meanwhile. The draw returns the reward's type and writes its value to the last argument;
// for a pet or a skin, that value is what SetPet or SetSkin receives below.
void HudLobby::GiveDailyBonus() {
    Player* player = Player::Instance();
    if (!player || !player->IsNewDailyCheck()) return;
    int32_t value = 0;
    const RewardType type = RewardDraw::GiveDailyBonus(EconomySettings::Current().m_dailyBonuses, UnownedItems::FromManagers(), value);
    // Granted and checked off for today before anything is shown, so a crash in between loses nothing.
    ScreenKit::SaveOrTell(*player);
    // Brings the box up to date with the saved gift before the reward screen opens over it.
    UpdateDailyRewardStatus();
    Ref<HudLobby> self(this);
    // Runs when the reward screen closes, after this function has returned, so it captures type
    // and value by copy and looks the player up again. A won pet or skin is put to use here, and
    // the broadcast follows the change so that listeners find the new one.
    auto afterReward = [self, type, value] {
        Player* owner = Player::Instance();
        if (!owner) return;
        if (type == RewardType::Pet) {
            owner->SetPet(value);
            EventMessenger::Broadcast(Message::UpdatePet);
        } else if (type == RewardType::Skin) {
            owner->SetSkin(value);
            EventMessenger::Broadcast(Message::UpdateSkin);
        }
        // A second save is needed because the pet or skin was set after the first one.
        ScreenKit::SaveOrTell(*owner);
        // The player's part above runs even if the lobby has gone; only the gift box needs it
        // alive.
        if (HudLobby* hud = self.Get(); hud && hud->m_dailyRewardController) hud->m_dailyRewardController->SetDayOfYear(owner->LatestRewardedDay());
    };
    auto* ui = Manager();
    // The values travel as std::any, so the receiver has to cast them back to exactly RewardType
    // and int32_t; another integer type would not match.
    Orvix::UI::UILayer* reward = ui ? ui->Open("Reward", {std::any(type), std::any(value)}) : nullptr;
    // If the reward screen cannot be opened, the follow-up runs at once, so a won pet or skin is
    // still put to use.
    if (reward)
        reward->OnClosedCallback = afterReward;
    else
        afterReward();
}

}  // namespace Tavrin
