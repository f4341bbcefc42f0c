/*
 * Builds and runs the dialogs at the end of a round: the offer to continue, with its countdown,
 * and the result. Each RegisterTemplate stores a builder under "UI/" plus the layer's name, which
 * makes the widgets, keeps pointers to those that change and wires the buttons to the dialog's
 * methods. OnOpen then resets or fills in what belongs to this round. Both dialogs do their last
 * work in OnClose, whichever way they were closed: UIContinue reports the answer to its callback,
 * and UIResult brings up the lobby.
 */
#include "game/screens/RoundDialogs.h"

#include <cmath>

#include "framework/core/Options.h"
#include "framework/core/SubsceneManager.h"
#include "framework/services/ADManager.h"
#include "framework/services/PlatformService.h"
#include "framework/services/SystemConfigure.h"
#include "framework/table/TextTable.h"
#include "game/progression/MissionManager.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/scenes/MainScene.h"
#include "game/screens/MissionInfo.h"
#include "game/screens/ScreenStyle.h"
#include "game/stacking/BoardServices.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/runtime/Culture.h"
#include "platform/runtime/Format.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin {

using namespace Platform;
using Orvix::Table::TextTable;

namespace {
template <class T>
T* Present() {
    // Instance() is asked for only when a valid instance exists; otherwise the result is null, and
    // each caller has to test it.
    return T::IsValidInstance() ? T::Instance() : nullptr;
}

// Hops the target once, 20 units high over half a second, back to where it stands. A hop still
// running is completed first, so the target is at rest when its position is read; starting from
// mid-air would make that height the new resting place and let the target creep away tick by tick.
void Emphasise(Transform* target) {
    if (!target) return;
    Tween::Complete(*target);
    Tween::LocalJump(*target, target->LocalPosition(), 20.f, 1, 0.5f);
}

// Makes the parts both dialogs share and returns the panel their widgets go on. The root needs its
// own rectangle, since the canvas skips objects without one. The dialog component itself is added
// to the root by the caller.
Image* DialogPanel(Object& root, const Vector2& size) {
    root.AddComponent<RectTransform>()->Stretch();
    root.AddComponent<AlphaGroup>();
    ScreenStyle::Scrim(&root.GetTransform());
    Image* panel = UI::CreatePanel(&root.GetTransform(), size, 40.f, "Panel");
    return panel;
}
}  // namespace

// --- Continue ---------------------------------------------------------------------------------

UIContinue::UIContinue() : UILayer(UPDATE) {}

void UIContinue::RegisterTemplate() {
    Templates::Register(std::string("UI/") + LAYER_NAME, [](Object& root) {
        Image* panel = DialogPanel(root, Vector2(900.f, 1100.f));
        auto* dialog = root.AddComponent<UIContinue>();
        dialog->m_closeByBackkey = true;
        Transform* p = &panel->GetTransform();
        Label* title = ScreenStyle::PanelLabel(p, TextTable::Localize("continue_title"), 84.f, Vector2(800.f, 120.f));
        title->SetStyle(FontStyle::Display);
        title->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -110.f), Vector2(800.f, 120.f));
        Label* message = ScreenStyle::PanelLabel(p, TextTable::Localize("continue_message"), 42.f, Vector2(760.f, 130.f));
        message->SetWrap(true);
        message->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -240.f), Vector2(760.f, 130.f));

        // The countdown: a ring that empties, the seconds inside it.
        Image* track = UI::CreateImage(p, Color(0.9f, 0.91f, 0.94f, 1.f), Vector2(300.f), "Track");
        track->SetSprite(SpriteAtlas::Shared().Ring());
        track->SetRaycastTarget(false);
        track->Rect().SetAnchoredPosition(Vector2(0.f, 40.f));
        Image* ring = UI::CreateImage(p, ScreenStyle::ACCENT, Vector2(300.f), "Progress");
        ring->SetSprite(SpriteAtlas::Shared().Ring());
        ring->SetType(ImageType::Filled);
        ring->SetFillMethod(FillMethod::Radial360);
        ring->SetFillOrigin(static_cast<int>(FillOrigin::Top));
        ring->SetFillAmount(1.f);
        ring->SetRaycastTarget(false);
        ring->Rect().SetAnchoredPosition(Vector2(0.f, 40.f));
        dialog->m_progressImage = ring;
        // The "5" is only a placeholder: the first running update replaces it with the real count.
        dialog->m_secondsText = ScreenStyle::PanelLabel(p, "5", 130.f, Vector2(220.f, 180.f));
        dialog->m_secondsText->SetStyle(FontStyle::Display);
        dialog->m_secondsText->Rect().SetAnchoredPosition(Vector2(0.f, 40.f));
        dialog->m_emphasisTarget = &dialog->m_secondsText->GetTransform();

        const Vector2 goSize(560.f, 150.f);
        Button* go = UI::CreateButton(p, TextTable::Localize("continue_button"), goSize, ScreenStyle::ACCENT, "ContinueButton");
        go->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 260.f), goSize);
        // The icon's centre is 65 units in from the button's left edge: -280 + 65 = -215 from the
        // middle.
        const float iconSize = 80.f, iconX = -goSize.x * 0.5f + 65.f;
        Label* video = UI::CreateLabel(&go->GetTransform(), UI::Icons::VIDEO, 64.f, Vector2(iconSize), FontStyle::Icon, "VideoIcon");
        video->SetColor(Color(1.f));
        video->Rect().SetAnchoredPosition(Vector2(iconX, 0.f));
        // The caption starts past the icon, however long the language makes it.
        if (Transform* caption = go->GetTransform().Find("Text")) {
            // Turns the icon's right edge into a distance from the button's left edge and adds a
            // gap of 12: -215 + 40 + 280 + 12 = 117. A change to the icon's size or place moves
            // the caption along with it.
            const float left = iconX + iconSize * 0.5f + goSize.x * 0.5f + 12.f;
            caption->GetObject().GetComponent<RectTransform>()->SetOffsetMin(Vector2(left, 8.f));
        }
        go->onClick.AddListener([dialog] { dialog->OnContinue(); });

        Button* no = UI::CreateButton(p, TextTable::Localize("no_thanks"), Vector2(420.f, 110.f), Color(0.9f, 0.91f, 0.94f, 1.f), "NoThanksButton");
        no->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 100.f), Vector2(420.f, 110.f));
        // The template is built under the hidden storage, so its children count as inactive.
        if (Label* text = no->GetObject().GetComponentInChildren<Label>(true)) text->SetColor(Color(0.3f, 0.31f, 0.36f, 1.f));
        no->onClick.AddListener([dialog] { dialog->Close(); });
    });
}

void UIContinue::OnOpen() {
    UILayer::OnOpen();
    m_remainedTime = m_duration;
    // No countdown value starts at -1, so the first update counts as a new second and writes the
    // label.
    m_remainedSeconds = -1;
    // Refusal is the default: the back key, the no-thanks button and the timeout need not set
    // anything, and only OnContinue turns it to true.
    m_isContinue = false;
}

void UIContinue::OnUpdate() {
    Behaviour::OnUpdate();
    // Stops the clock once closing has begun, so no tick sounds during the close, and keeps an
    // expired countdown from closing the dialog again.
    if (IsClosing() || m_remainedTime <= 0.f) return;
    m_remainedTime -= Time::DeltaTime();
    // Rounds towards zero, so 3.98 seconds left shows 3 and the last second shows 0. Going
    // slightly below zero, say to -0.01, still gives 0 and makes no extra tick.
    const int s = static_cast<int>(std::trunc(m_remainedTime));
    if (s != m_remainedSeconds) {
        m_remainedSeconds = s;
        Emphasise(m_emphasisTarget);
        BoardServices::PlaySfx("countdown");
        if (m_secondsText) {
            std::string text;
            // A long frame can carry the time more than a second past the end, where s is -1 or
            // less; the label still shows 0.
            FormatValueTo(text, Culture::Current(), FormatArg(s > 0 ? s : 0), "n0");
            m_secondsText->SetText(text);
        }
    }
    // Running out of time closes with m_isContinue still false, the same answer as declining. The
    // time is set to exactly 0 and the ring emptied here, because the fill below is only worked
    // out while time is left.
    if (m_remainedTime <= 0.f) {
        m_remainedTime = 0.f;
        if (m_progressImage) m_progressImage->SetFillAmount(0.f);
        Close();
    } else if (m_progressImage) {
        // The ring shows the exact fraction, not whole seconds, so it shrinks smoothly: 2 seconds
        // left of 5 fill 0.4 of it.
        m_progressImage->SetFillAmount(m_remainedTime / m_duration);
    }
}

// A press after closing has begun is ignored, so the answer can't change on the way out. The flag
// is set before Close because OnClose reads it.
void UIContinue::OnContinue() {
    if (IsClosing()) return;
    m_isContinue = true;
    Close();
}

void UIContinue::OnClose() {
    if (OnContinueCallback) {
        // The callback is taken out of the member and the member cleared before the call, so it
        // runs at most once for each time it is set. A callback that sets a new one for the next
        // offer does not have it wiped afterwards.
        auto callback = std::move(OnContinueCallback);
        OnContinueCallback = nullptr;
        callback(m_isContinue);
    }
    UILayer::OnClose();
}

// --- Result -----------------------------------------------------------------------------------

void UIResult::RegisterTemplate() {
    Templates::Register(std::string("UI/") + LAYER_NAME, [](Object& root) {
        Image* panel = DialogPanel(root, Vector2(920.f, 1500.f));
        auto* dialog = root.AddComponent<UIResult>();
        dialog->m_closeByBackkey = true;
        Transform* p = &panel->GetTransform();
        // Kept so that OnShare can pass the panel's rectangle to the screenshot.
        dialog->m_panel = p;
        Label* title = ScreenStyle::PanelLabel(p, TextTable::Localize("result_title"), 84.f, Vector2(820.f, 120.f));
        title->SetStyle(FontStyle::Display);
        title->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -90.f), Vector2(820.f, 120.f));
        dialog->m_scoreText = ScreenStyle::PanelLabel(p, "0", 150.f, Vector2(600.f, 180.f));
        dialog->m_scoreText->SetStyle(FontStyle::Display);
        dialog->m_scoreText->SetColor(ScreenStyle::ACCENT);
        dialog->m_scoreText->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -235.f), Vector2(600.f, 180.f));
        dialog->m_bestText = ScreenStyle::PanelLabel(p, "", 44.f, Vector2(700.f, 60.f));
        dialog->m_bestText->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -345.f), Vector2(700.f, 60.f));

        // One row per track, with its progress, claim and unlock, as in the missions dialog.
        const Vector2 row(860.f, 230.f);
        for (int i = 0; i < 2; ++i) {
            MissionInfo* info = MissionInfo::Create(p, row, i == 0 ? "NormalMission" : "CumulativeMission");
            // The rows sit at -515 and -765 from the panel's top; at 230 high and 250 apart, they
            // leave a gap of 20.
            info->GetObject().GetComponent<RectTransform>()->Place(Vector2(0.5f, 1.f), Vector2(0.f, -515.f - 250.f * static_cast<float>(i)), row);
            (i == 0 ? dialog->m_normalMission : dialog->m_cumulativeMission) = info;
        }

        // Raises the whole row of icon buttons together: each sits at -620 + 360 = -260, with 200
        // units from one to the next.
        const float y = 360.f;
        Button* review = ScreenStyle::IconButton(p, UI::Icons::CHECK, TextTable::Localize("rate"), "ReviewButton", Vector2(-300.f, -620.f + y), true, 130.f);
        review->onClick.AddListener([dialog] { dialog->OnReview(); });
        Button* ranking = ScreenStyle::IconButton(p, UI::Icons::TROPHY, TextTable::Localize("leaderboard"), "LeaderboardButton", Vector2(-100.f, -620.f + y), true, 130.f);
        ranking->onClick.AddListener([dialog] { dialog->OnLeaderboard(); });
        Button* share = ScreenStyle::IconButton(p, UI::Icons::SHARE, TextTable::Localize("share"), "ShareButton", Vector2(100.f, -620.f + y), true, 130.f);
        share->onClick.AddListener([dialog] { dialog->OnShare(); });
        Button* video = ScreenStyle::IconButton(p, UI::Icons::VIDEO, TextTable::Localize("watch_video"), "VideoButton", Vector2(300.f, -620.f + y), true, 130.f);
        video->onClick.AddListener([dialog] { dialog->OnRewardAdvertising(); });
        dialog->m_adAnchor = &video->GetTransform();

        Button* home = UI::CreateButton(p, TextTable::Localize("home"), Vector2(560.f, 150.f), ScreenStyle::ACCENT, "HomeButton");
        home->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 110.f), Vector2(560.f, 150.f));
        dialog->m_defaultSelectable = home;
        home->onClick.AddListener([dialog] {
            // The back key's lock holds for the button too: the result stays until the applause.
            if (dialog->m_closeByBackkey) dialog->Close();
        });
    });
}

void UIResult::OnOpen() {
    UILayer::OnOpen();
    if (auto* ads = Present<Orvix::ADManager>()) ads->ShowBanner();
    // Locks the dialog against the back key and the home button until ResultRoutine lifts the
    // lock. The template sets the flag to true, so it has to be cleared on each opening, before
    // the routine starts.
    m_closeByBackkey = false;
    // A row whose track has no current mission is left out.
    if (m_normalMission) m_normalMission->GetObject().SetActive(m_normalMission->SetMission(MissionType::Normal));
    if (m_cumulativeMission) m_cumulativeMission->GetObject().SetActive(m_cumulativeMission->SetMission(MissionType::Cumulative));
    // The score is read once, at opening. Without a scene the label keeps the text it had, which
    // is "0" from the template; the best score below is likewise left alone without a player.
    if (const MainScene* scene = MainScene::Instance(); scene && m_scoreText) {
        std::string text;
        FormatValueTo(text, Culture::Current(), FormatArg(scene->LastRoundScore()), "n0");
        m_scoreText->SetText(text);
    }
    if (const Player* player = Player::Instance(); player && m_bestText) {
        std::string text = TextTable::Localize("highest_score");
        text += " ";
        FormatValueTo(text, Culture::Current(), FormatArg(player->HighestScore()), "n0");
        m_bestText->SetText(text);
    }
    StartRoutine(ResultRoutine());
}

// Holds the result for one second, then plays the applause, lets the pet speak for three seconds
// and unlocks closing. The unlock does not depend on a pet manager being there; without that last
// step the home button would do nothing.
Routine UIResult::ResultRoutine() {
    co_await WaitSeconds(1.f);
    BoardServices::PlaySfx("clap");
    if (auto* pets = Present<PetManager>()) pets->ShowSpeech(PetManager::SpeechType::Result, 3.f);
    m_closeByBackkey = true;
}

void UIResult::OnReview() {
    if (auto* system = Present<Orvix::SystemConfigure>()) system->OpenMarketPage();
}

void UIResult::OnFanPage() {
    if (auto* system = Present<Orvix::SystemConfigure>()) system->OpenFanPage();
}

void UIResult::OnLeaderboard() {
    if (auto* services = Present<Orvix::PlatformService>()) services->OpenLeaderboards();
}

void UIResult::OnShare() {
    auto* ui = Present<Orvix::UI::UIManager>();
    // The capture is asked for before the share below, and both use SHARE_FILE, which is all that
    // links the picture to the share.
    if (ui) ui->TakeScreenShot(SHARE_FILE, m_panel ? m_panel->GetObject().GetComponent<RectTransform>() : nullptr);
    if (auto* system = Present<Orvix::SystemConfigure>()) system->ShareApps(SHARE_FILE, [] {});
}

// Plays the reward video through the scene when an ad is ready; the outcome passed to the callback
// is not used here. If the ad manager, the scene or a ready ad is missing, the press is answered
// with an error sound and a shake of the button. Reduced motion drops the shake but keeps the
// sound.
void UIResult::OnRewardAdvertising() {
    auto* ads = Present<Orvix::ADManager>();
    MainScene* scene = MainScene::Instance();
    if (ads && scene && ads->IsReadyToRewardAdvertising()) {
        scene->ShowRewardAdvertising([](bool) {});
        return;
    }
    BoardServices::PlaySfx("reload_error");
    if (m_adAnchor && !Orvix::Options::ReducedMotion()) Tween::ShakeScale(*m_adAnchor, 0.35f, 0.1f, 10, 90.f, true);
}

void UIResult::OnClose() {
    // The speech lasts three seconds but closing is allowed as soon as it starts, so it may still
    // be up and has to be taken down here.
    if (auto* pets = Present<PetManager>()) pets->HideSpeech();
    // Every close of the result leads to the lobby from here, so the buttons and the back key only
    // need to close the dialog.
    if (auto* subscenes = Present<Orvix::SubsceneManager>()) subscenes->Activate("lobby", 0.5f);
    UILayer::OnClose();
}

}  // namespace Tavrin
