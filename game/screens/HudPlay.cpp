/*
 * Builds and drives the display shown during a round. A registered template lays out the labels
 * and groups, opening the layer or starting a round resets them through InitInfo, and the round
 * then reports into UpdateScore and OnDropBlock. Collected points arrive as a running sum, so the
 * code remembers the last value and credits the difference to the Player profile before saving it.
 * Gains made elsewhere come in through the UpdateGamePoints message. The timed pop-ups are named
 * routines that show something, wait and hide it again.
 */
#include "game/screens/HudPlay.h"

#include "framework/core/EventMessenger.h"
#include "framework/services/SoundManager.h"
#include "framework/table/TextTable.h"
#include "framework/ui/AcquireDisplayer.h"
#include "framework/ui/ProgressiveSlider.h"
#include "game/progression/MissionManager.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/screens/ScreenStyle.h"
#include "game/stacking/BoardServices.h"
#include "game/stacking/ContentConfigure.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/runtime/Culture.h"
#include "platform/runtime/Format.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UITweenTargets.h"

namespace Tavrin {

using namespace Platform;
using Orvix::Table::TextTable;

namespace {
// Keys under which the timed pop-ups are started. StopRoutine finds a running one by the same key,
// so the start and stop calls must share these constants.
constexpr const char* ADDITIONAL_ROUTINE = "AdditionalGamePoints";
constexpr const char* PERFECT_ROUTINE = "IncPerpectCount";
constexpr const char* RECORD_ROUTINE = "ShowNewRecord";

// Hands back the AlphaGroup, not the rectangle, because callers fade a whole subtree through its
// alpha and can still reach the object and transform from it.
AlphaGroup* Group(Transform* parent, const char* name, const Vector2& anchor, const Vector2& position, const Vector2& size) {
    RectTransform* rect = UI::CreateRect(parent, name, size);
    rect->Place(anchor, position, size);
    return rect->GetObject().AddComponent<AlphaGroup>();
}

// The gauge's counting value drawn on its slider.
class FeverGauge : public Orvix::UI::Helper::ProgressiveSlider {
public:
    // The slider is kept as a plain pointer. RegisterTemplate adds this gauge to the slider's own
    // object, so the two live together.
    explicit FeverGauge(Slider* slider) : m_slider(slider) {}

protected:
    void Show() override {
        if (m_slider) m_slider->SetValue(CurrentValue(), false);
    }

private:
    Slider* m_slider;
};

// Completes a running hop before reading the position. Otherwise a label caught 12 units up would
// take that height as its new resting place and creep upwards with each quick repeat.
void Hop(Label* label) {
    if (!label) return;
    Transform& t = label->GetTransform();
    Tween::Complete(t);
    Tween::LocalJump(t, t.LocalPosition(), 20.f, 1, 0.5f);
}
}  // namespace

// Registers the builder under "UI/Play". The lambda captures nothing, so it reaches everything
// through the root it is given and stores the parts that change later in the HudPlay members.
void HudPlay::RegisterTemplate() {
    Templates::Register(std::string("UI/") + LAYER_NAME, [](Object& root) {
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<AlphaGroup>();
        auto* hud = root.AddComponent<HudPlay>();
        hud->m_layerType = UILayer::Type::Hud;
        Transform* top = &root.GetTransform();

        // Parent of everything drawn below, so OnEndGame can fade the whole display with one
        // alpha.
        hud->m_hideableGroup = Group(top, "Hideable", Vector2(0.5f), Vector2(0.f), Vector2(1080.f, 1920.f));
        hud->m_hideableGroup->GetObject().GetComponent<RectTransform>()->Stretch();
        Transform* hide = &hud->m_hideableGroup->GetTransform();

        hud->m_scoreText = ScreenStyle::SkyLabel(hide, "0", 190.f, Vector2(700.f, 220.f));
        hud->m_scoreText->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -260.f), Vector2(700.f, 220.f));

        // Game points: a gold coin and the total, top right.
        RectTransform* points = UI::CreateRect(hide, "GamePoints", Vector2(360.f, 100.f));
        points->Place(Vector2(1.f, 1.f), Vector2(-210.f, -90.f), Vector2(360.f, 100.f));
        Image* coin = UI::CreateImage(&points->GetTransform(), ScreenStyle::GOLD, Vector2(72.f), "Coin");
        coin->SetSprite(SpriteAtlas::Shared().Circle());
        coin->SetRaycastTarget(false);
        coin->Rect().SetAnchoredPosition(Vector2(120.f, 0.f));
        hud->m_gamePointsIcon = &coin->GetTransform();
        hud->m_gamePointsText = ScreenStyle::SkyLabel(&points->GetTransform(), "0", 64.f, Vector2(240.f, 90.f));
        hud->m_gamePointsText->SetAlignment(TextAnchor::MiddleRight);
        hud->m_gamePointsText->Rect().SetAnchoredPosition(Vector2(-50.f, 0.f));

        hud->m_additionalPointGroup = Group(hide, "Additional", Vector2(1.f, 1.f), Vector2(-250.f, -180.f), Vector2(300.f, 80.f));
        hud->m_additionalGamePointsText = ScreenStyle::SkyLabel(&hud->m_additionalPointGroup->GetTransform(), "+0", 56.f, Vector2(300.f, 80.f));
        hud->m_additionalGamePointsText->SetColor(ScreenStyle::GOLD);

        // Fever gauge, top left: a rounded track with a sliding fill.
        RectTransform* fever = UI::CreateRect(hide, "Fever", Vector2(420.f, 110.f));
        fever->Place(Vector2(0.f, 1.f), Vector2(260.f, -90.f), Vector2(420.f, 110.f));
        Label* feverName = ScreenStyle::SkyLabel(&fever->GetTransform(), TextTable::Localize("fever"), 40.f, Vector2(200.f, 50.f));
        feverName->SetAlignment(TextAnchor::MiddleLeft);
        feverName->Rect().Place(Vector2(0.f, 1.f), Vector2(0.f, -4.f), Vector2(200.f, 50.f), Vector2(0.f, 1.f));
        hud->m_feverText = ScreenStyle::SkyLabel(&fever->GetTransform(), "0.0%", 40.f, Vector2(200.f, 50.f));
        hud->m_feverText->SetAlignment(TextAnchor::MiddleRight);
        hud->m_feverText->Rect().Place(Vector2(1.f, 1.f), Vector2(0.f, -4.f), Vector2(200.f, 50.f), Vector2(1.f, 1.f));
        Slider* slider = UI::CreateSlider(&fever->GetTransform(), Vector2(420.f, 34.f), "FeverSlider");
        slider->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 20.f), Vector2(420.f, 34.f));
        slider->SetInteractable(false);
        // The gauge sits on the slider's object, and the HUD keeps the gauge instead of the
        // slider, so value changes go through its counting.
        hud->m_feverSlider = slider->GetObject().AddComponent<FeverGauge>(slider);

        hud->m_perpectGroup = Group(hide, "Perfect", Vector2(0.5f, 1.f), Vector2(0.f, -440.f), Vector2(600.f, 90.f));
        hud->m_perpectText = ScreenStyle::SkyLabel(&hud->m_perpectGroup->GetTransform(), "", 60.f, Vector2(600.f, 90.f));
        hud->m_perpectText->SetColor(ScreenStyle::GOLD);

        Image* badge = UI::CreatePanel(hide, Vector2(520.f, 120.f), 60.f, "NewRecord");
        badge->SetRaycastTarget(false);
        badge->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -560.f), Vector2(520.f, 120.f));
        Label* record = ScreenStyle::PanelLabel(&badge->GetTransform(), TextTable::Localize("new_record"), 60.f, Vector2(480.f, 100.f));
        record->SetStyle(FontStyle::Display);
        record->SetColor(ScreenStyle::ACCENT);
        // The anchor is the badge's own transform, so scaling it in ShowNewRecord moves the panel
        // and its label as one. InitInfo switches the badge off when the layer opens.
        hud->m_newRecordAnchor = &badge->GetTransform();

        // The mission strip, under the score.
        hud->m_missionGroup = Group(hide, "Mission", Vector2(0.5f, 1.f), Vector2(0.f, -700.f), Vector2(900.f, 150.f));
        Image* strip = UI::CreatePanel(&hud->m_missionGroup->GetTransform(), Vector2(900.f, 150.f), 40.f, "Strip");
        strip->SetRaycastTarget(false);
        hud->m_missionTitle = ScreenStyle::PanelLabel(&strip->GetTransform(), "", 40.f, Vector2(840.f, 50.f));
        hud->m_missionTitle->SetColor(ScreenStyle::ACCENT);
        hud->m_missionTitle->Rect().SetAnchoredPosition(Vector2(0.f, 34.f));
        hud->m_missionText = ScreenStyle::PanelLabel(&strip->GetTransform(), "", 40.f, Vector2(840.f, 60.f));
        hud->m_missionText->Rect().SetAnchoredPosition(Vector2(0.f, -26.f));
    });
}

void HudPlay::OnOpen() {
    UILayer::OnOpen();
    // The flag pairs each AddListener with one RemoveListener, so a repeated open does not
    // subscribe twice and credit pop-ups are not doubled.
    if (!m_listening) {
        EventMessenger::AddListener(Message::UpdateGamePoints,
                                           MessengerAction::Bind<&HudPlay::OnUpdateGamePoints>(this));
        m_listening = true;
    }
    if (Orvix::UI::AcquireDisplayer::IsValidInstance() && m_gamePointsIcon) {
        Orvix::UI::AcquireDisplayer::Instance()->SetCollectPosition(m_gamePointsIcon->Position());
    }
    // OnEndGame leaves this group faded to zero, so a reopened layer has to bring it back.
    if (m_hideableGroup) m_hideableGroup->SetAlpha(1.f);
    InitInfo();
}

void HudPlay::OnClose() {
    if (m_listening) {
        // The removal binds the same method and object as the subscription did, since that is what
        // identifies the listener.
        EventMessenger::RemoveListener(Message::UpdateGamePoints,
                                              MessengerAction::Bind<&HudPlay::OnUpdateGamePoints>(this));
        m_listening = false;
    }
    UILayer::OnClose();
}

void HudPlay::OnStartPlay() { InitInfo(); }

// Puts counters, labels and pop-ups back to the start of a round. The points baseline is taken
// from the profile, so earlier earnings are not announced as new ones.
void HudPlay::InitInfo() {
    m_latestScore = 0;
    m_additionalGamePoints = 0;
    m_perpectCount = 0;
    ShowNumber(m_scoreText, 0);
    const Player* player = Player::Instance();
    m_latestGamePoints = player ? player->GamePoints() : 0;
    ShowNumber(m_gamePointsText, m_latestGamePoints);
    if (m_additionalPointGroup) m_additionalPointGroup->SetAlpha(0.f);
    if (m_perpectGroup) m_perpectGroup->SetAlpha(0.f);
    m_updatedNewRecord = false;
    // A badge routine left over from the last round would still reach its final step and switch
    // off a badge that the new round has just shown.
    StopRoutine(RECORD_ROUTINE);
    if (m_newRecordAnchor) m_newRecordAnchor->GetObject().SetActive(false);
    HideMissionNotification();
    const float f = FeverFraction();
    ShowFever(f);
    if (m_feverSlider) m_feverSlider->InitValue(f);
}

// Converts to float before dividing: 7 of 20 gives 0.35, where integer division would give 0. A
// missing profile or a maximum of zero or less gives 0.
float HudPlay::FeverFraction() const {
    const Player* player = Player::Instance();
    const int max = BoardServices::Tuning().m_feverMaxCount;
    return player && max > 0 ? static_cast<float>(player->FeverValue()) / static_cast<float>(max) : 0.f;
}

// Takes a fraction, not a percentage: the "p1" format scales it, so 0.35 reads as 35.0% in an
// English culture.
void HudPlay::ShowFever(float fraction) {
    if (!m_feverText) return;
    m_text.clear();
    FormatValueTo(m_text, Culture::Current(), FormatArg(static_cast<double>(fraction)), "p1");
    m_feverText->SetText(m_text);
}

// Builds the text in m_text, which is shared with ShowFever and IncPerpectCount, so the buffer
// must be handed to the label before anything else formats into it. The prefix must not be null,
// and the default is empty.
void HudPlay::ShowNumber(Label* label, int value, const char* prefix) {
    if (!label) return;
    m_text.assign(prefix);
    FormatValueTo(m_text, Culture::Current(), FormatArg(value), "n0");
    label->SetText(m_text);
}

void HudPlay::UpdateScore(int score, int points) {
    const Player* player = Player::Instance();
    // Both limits are strict. With a minimum of 10 and a best of 25, a score of 25 does nothing
    // and 26 triggers the badge. The flag then keeps 27 and later scores quiet until InitInfo
    // clears it.
    if (!m_updatedNewRecord && player && score > BoardServices::Tuning().m_minSaveFloor && score > player->HighestScore()) {
        BoardServices::PlaySfx("new_record");
        if (PetManager::IsValidInstance()) PetManager::Instance()->ShowSpeech(PetManager::SpeechType::Record, 2.f);
        StartRoutine(RECORD_ROUTINE, ShowNewRecord());
        m_updatedNewRecord = true;
    }
    UpdateInfo(score, points);
}

// Expects points to be the round's running total, not an increment. Going from 5 to 8 credits 3 to
// the profile and pops up "+3", while the same total again returns early without another save.
void HudPlay::UpdateInfo(int score, int points) {
    if (score != m_latestScore) {
        ShowNumber(m_scoreText, score);
        m_latestScore = score;
    }
    if (points == m_additionalGamePoints) return;
    Player* player = Player::Instance();
    const int d = points - m_additionalGamePoints;
    if (player) {
        player->AddGamePoints(d);
        player->Save();
    }
    m_additionalGamePoints = points;
    // Moving the baseline to the new total makes a later UpdateGamePoints message for the same
    // points find no gain, so they are not announced twice. Without a profile the sum is kept
    // locally.
    m_latestGamePoints = player ? player->GamePoints() : m_latestGamePoints + d;
    ShowNumber(m_gamePointsText, m_latestGamePoints);
    StartRoutine(ADDITIONAL_ROUTINE, AdditionalGamePoints(d));
}

// Reacts to gains made outside UpdateInfo. It changes the display alone, because the profile
// already holds the points.
void HudPlay::OnUpdateGamePoints() {
    const Player* player = Player::Instance();
    if (!player || player->GamePoints() <= m_latestGamePoints) return;
    const int d = player->GamePoints() - m_latestGamePoints;
    m_latestGamePoints = player->GamePoints();
    ShowNumber(m_gamePointsText, m_latestGamePoints);
    StartRoutine(ADDITIONAL_ROUTINE, AdditionalGamePoints(d));
}

Routine HudPlay::AdditionalGamePoints(int points) {
    ShowNumber(m_additionalGamePointsText, points, "+");
    UITween::Fade(*m_additionalPointGroup, 1.f, 0.5f);
    Hop(m_additionalGamePointsText);
    co_await WaitSeconds(2.f);
    UITween::Fade(*m_additionalPointGroup, 0.f, 0.5f);
}

// Counts perfect drops in a row: perfect, perfect, miss, perfect shows 1, 2 and then 1 again. A
// miss resets the count but lets a visible pop-up finish its own fade.
void HudPlay::OnDropBlock(bool isPerfect) {
    const float f = FeverFraction();
    ShowFever(f);
    if (m_feverSlider) m_feverSlider->SetValue(f, 0.5f);
    if (isPerfect) {
        ++m_perpectCount;
        // Without this, a second perfect drop 0.8 seconds after the first would be faded out 0.2
        // seconds later by the first routine's pending step.
        StopRoutine(PERFECT_ROUTINE);
        StartRoutine(PERFECT_ROUTINE, IncPerpectCount(m_perpectCount));
    } else {
        m_perpectCount = 0;
    }
}

Routine HudPlay::IncPerpectCount(int count) {
    // "Perfect ×3": the word from the table, the count in the culture's digits.
    m_text = TextTable::Localize("perfect");
    m_text += " \xC3\x97";
    FormatValueTo(m_text, Culture::Current(), FormatArg(count), "n0");
    // The shared buffer is used up before the wait below, so other methods may refill it while
    // this routine sleeps.
    m_perpectText->SetText(m_text);
    UITween::Fade(*m_perpectGroup, 1.f, 0.25f);
    Hop(m_perpectText);
    co_await WaitSeconds(1.f);
    UITween::Fade(*m_perpectGroup, 0.f, 0.25f);
}

Routine HudPlay::ShowNewRecord() {
    Transform& badge = *m_newRecordAnchor;
    badge.GetObject().SetActive(true);
    badge.SetLocalScale(Vector3(0.f));
    Tween::Scale(badge, 1.f, 0.5f).SetEase(Ease::OutBack);
    // The wait covers the 0.5 second growth plus one second at full size. The badge is switched
    // off a second after it starts to shrink, about 2.5 seconds in all.
    co_await WaitSeconds(1.5f);
    Tween::Scale(badge, 0.f, 0.5f).SetEase(Ease::InBack);
    co_await WaitSeconds(1.f);
    badge.GetObject().SetActive(false);
}

void HudPlay::ShowMissionNotification(MissionNotificationMode mode, MissionType type, const Mission& mission) {
    if (!m_missionGroup) return;
    m_missionTitle->SetText(TextTable::Localize(mode == MissionNotificationMode::Suggest ? "mission_suggest_title"
                                                                                          : "mission_completed_title"));
    const Player* player = Player::Instance();
    // Picks the progress value that belongs to the mission's type, or 0 when there is no profile.
    const int point = player ? (type == MissionType::Normal ? player->NormalMissionPoint() : player->CumulativeMissionPoint()) : 0;
    m_missionText->SetText(MissionManager::GetMissionText(mission, point).value_or(std::string()));
    // An earlier notice may still have its delayed fade-out queued, which would hide this one too
    // soon. The new fades run from 0 to 0.3 seconds and from 2.5 to 2.8.
    Tween::Kill(static_cast<const Component&>(*m_missionGroup));
    m_missionGroup->SetAlpha(0.f);
    UITween::Fade(*m_missionGroup, 1.f, 0.3f);
    UITween::Fade(*m_missionGroup, 0.f, 0.3f).SetDelay(2.5f);
}

void HudPlay::HideMissionNotification() {
    if (!m_missionGroup) return;
    // Stops the fades before clearing the alpha, since a running fade-in would raise it again on
    // its next step.
    Tween::Kill(static_cast<const Component&>(*m_missionGroup));
    m_missionGroup->SetAlpha(0.f);
}

void HudPlay::OnEndGame() {
    HideMissionNotification();
    // Cancels the routine's pending fade-out, so it cannot work against the fade-in of the round's
    // total below.
    StopRoutine(ADDITIONAL_ROUTINE);
    ShowNumber(m_additionalGamePointsText, m_additionalGamePoints, "+");
    UITween::Fade(*m_additionalPointGroup, 1.f, 0.5f);
    Hop(m_additionalGamePointsText);
    UITween::Fade(*m_hideableGroup, 0.f, 0.3f);
}

// Returns true even when there is no UIManager to open the pause layer.
bool HudPlay::Back() {
    if (Orvix::UI::UIManager::IsValidInstance()) Orvix::UI::UIManager::Instance()->Open("Pause");
    return true;
}

}  // namespace Tavrin
