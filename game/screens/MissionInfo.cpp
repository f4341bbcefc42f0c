/*
 * Builds and runs the mission rows and the dialog that holds one row per track. A row has two
 * groups laid over the same area, one for an open mission and one for a waiting one, and
 * UpdateStatus decides which is visible from the player's progress and remaining wait. SetMission
 * chooses the track and must come first, since the handlers and OnUpdate do nothing until a
 * mission is known. While a wait runs, OnUpdate counts it down and refreshes the row at its end.
 * Claiming and unlocking change the state elsewhere and then go back through UpdateStatus, so the
 * row does not work out the new state itself.
 */
#include "game/screens/MissionInfo.h"

#include "framework/core/EventMessenger.h"
#include "framework/ui/AcquireDisplayer.h"
#include "framework/table/TextTable.h"
#include "game/progression/MissionManager.h"
#include "game/progression/Player.h"
#include "game/progression/RewardedVideo.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ScreenStyle.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/runtime/Culture.h"
#include "platform/runtime/Format.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin {

using namespace Platform;
using Orvix::Table::TextTable;

// Sizes derive from `size`: a row 880 wide gets a description 560 wide and a bar 360 wide, the
// rest of the width being left for the count and the buttons. The fixed margins assume a row well
// over 560 wide, or the locked text has no width left.
MissionInfo* MissionInfo::Create(Transform* parent, const Vector2& size, const char* name) {
    Image* back = UI::CreateImage(parent, Color(0.95f, 0.96f, 0.98f, 1.f), size, name);
    back->SetRounded(40.f);
    back->SetRaycastTarget(false);
    auto* info = back->GetObject().AddComponent<MissionInfo>();
    Transform* row = &back->GetTransform();
    const float w = size.x;
    const float h = size.y;

    // Belongs to the row itself and not to either group, because ShowWaiting puts the countdown in
    // the same label.
    info->m_missionText = ScreenStyle::PanelLabel(row, "", 44.f, Vector2(w - 320.f, h * 0.42f));
    info->m_missionText->SetWrap(true);
    info->m_missionText->SetAlignment(TextAnchor::MiddleLeft);
    info->m_missionText->Rect().Place(Vector2(0.f, 1.f), Vector2(40.f, -24.f), Vector2(w - 320.f, h * 0.42f), Vector2(0.f, 1.f));

    // The bar and its count, under the description.
    Object* unlock = &UI::CreateRect(row, "UnlockGroup", size, true)->GetObject();
    info->m_unlockGroup = unlock;
    Image* track = UI::CreateImage(&unlock->GetTransform(), Color(0.84f, 0.86f, 0.9f, 1.f), Vector2(w - 520.f, 40.f), "Track");
    track->SetRounded(20.f);
    track->SetRaycastTarget(false);
    track->Rect().Place(Vector2(0.f, 0.f), Vector2(40.f, 50.f), Vector2(w - 520.f, 40.f), Vector2(0.f, 0.f));
    info->m_progressImage = UI::CreateImage(&track->GetTransform(), ScreenStyle::ACCENT, Vector2(w - 520.f, 40.f), "Progress");
    // The bar always spans the whole track; UpdateStatus changes only the filled share, never the
    // size.
    info->m_progressImage->SetType(ImageType::Filled);
    info->m_progressImage->SetFillMethod(FillMethod::Horizontal);
    info->m_progressImage->SetRaycastTarget(false);
    info->m_progressImage->Rect().Stretch();
    info->m_progressText = ScreenStyle::PanelLabel(&unlock->GetTransform(), "", 36.f, Vector2(200.f, 60.f));
    info->m_progressText->Rect().Place(Vector2(1.f, 0.f), Vector2(-290.f, 40.f), Vector2(200.f, 60.f), Vector2(1.f, 0.f));
    info->m_claimButton = UI::CreateButton(&unlock->GetTransform(), TextTable::Localize("claim"), Vector2(240.f, 140.f),
                                           ScreenStyle::ACCENT, "ClaimButton");
    info->m_claimButton->Rect().Place(Vector2(1.f, 0.5f), Vector2(-30.f, 0.f), Vector2(240.f, 140.f), Vector2(1.f, 0.5f));
    // Shown and hidden together with the claim button, once the goal is reached.
    info->m_completedImage = UI::CreateImage(&unlock->GetTransform(), Color(0.3f, 0.75f, 0.4f, 1.f), Vector2(70.f), "Completed");
    info->m_completedImage->SetSprite(SpriteAtlas::Shared().Circle());
    info->m_completedImage->SetRaycastTarget(false);
    info->m_completedImage->Rect().Place(Vector2(1.f, 1.f), Vector2(-40.f, -20.f), Vector2(70.f), Vector2(1.f, 1.f));
    Label* check = UI::CreateLabel(&info->m_completedImage->GetTransform(), UI::Icons::CHECK, 50.f, Vector2(70.f), FontStyle::Icon);
    check->SetColor(Color(1.f));

    // While locked: a padlock and the video button.
    Object* lock = &UI::CreateRect(row, "LockGroup", size, true)->GetObject();
    info->m_lockGroup = lock;
    Label* padlock = UI::CreateLabel(&lock->GetTransform(), UI::Icons::LOCK, 60.f, Vector2(80.f), FontStyle::Icon, "Padlock");
    padlock->SetColor(Color(0.45f, 0.46f, 0.5f, 1.f));
    padlock->Rect().Place(Vector2(0.f, 0.f), Vector2(40.f, 30.f), Vector2(80.f), Vector2(0.f, 0.f));
    Label* lockedText = ScreenStyle::PanelLabel(&lock->GetTransform(), TextTable::Localize("mission_locked"), 34.f, Vector2(w - 560.f, 60.f));
    lockedText->SetAlignment(TextAnchor::MiddleLeft);
    lockedText->Rect().Place(Vector2(0.f, 0.f), Vector2(130.f, 40.f), Vector2(w - 560.f, 60.f), Vector2(0.f, 0.f));
    info->m_unlockButton = UI::CreateButton(&lock->GetTransform(), TextTable::Localize("unlock_now"), Vector2(300.f, 140.f),
                                            ScreenStyle::SECOND, "UnlockButton");
    info->m_unlockButton->Rect().Place(Vector2(1.f, 0.5f), Vector2(-30.f, 0.f), Vector2(300.f, 140.f), Vector2(1.f, 0.5f));
    if (Label* caption = info->m_unlockButton->GetObject().GetComponentInChildren<Label>(true)) {
        caption->SetFontSize(44.f);
        caption->SetWrap(true);
        // Moves the caption clear of the left end of the button, where the video icon goes.
        caption->Rect().SetOffsets(Vector2(84.f, 8.f), Vector2(-16.f, -8.f));
        Label* video = UI::CreateLabel(&info->m_unlockButton->GetTransform(), UI::Icons::VIDEO, 56.f, Vector2(70.f), FontStyle::Icon);
        video->SetColor(Color(1.f));
        video->Rect().Place(Vector2(0.f, 0.5f), Vector2(16.f, 0.f), Vector2(70.f), Vector2(0.f, 0.5f));
    }
    // A new row starts with the open group showing; the first UpdateStatus that finds a mission
    // sets both groups.
    lock->SetActive(false);

    // The handlers keep a plain pointer to the row, whose own children the buttons are.
    ScreenKit::OnClick(info->m_claimButton, [info] { info->OnClaim(); });
    ScreenKit::OnClick(info->m_unlockButton, [info] { info->OnUnlock(); });
    return info;
}

// Hours take whatever is left over, while minutes and seconds wrap at 60: 93784 seconds give
// 26:03:04. A negative wait is shown as 00:00:00.
std::string MissionInfo::WaitingText(int32_t seconds) {
    if (seconds < 0) seconds = 0;
    return Format(Culture::Current(), "{0:00}:{1:00}:{2:00}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// On false the widgets still show what they showed before, so the caller is expected to hide the
// row.
bool MissionInfo::SetMission(MissionType type) {
    m_type = type;
    return UpdateStatus();
}

// Runs every frame during a wait, so it touches only the countdown and the two groups.
void MissionInfo::ShowWaiting(int32_t seconds) {
    if (m_missionText) m_missionText->SetText(WaitingText(seconds));
    if (m_lockGroup) m_lockGroup->SetActive(true);
    if (m_unlockGroup) m_unlockGroup->SetActive(false);
}

// Reads the current mission of the track afresh, so it also moves the row on to the next mission
// after a claim. Without a player or a mission it returns false before changing anything,
// m_waiting and m_mission included.
bool MissionInfo::UpdateStatus() {
    const Player* player = Player::Instance();
    const Mission* mission = MissionManager::CurrentMission(m_type);
    if (!player || !mission) return false;
    m_mission = mission;
    // Each track counts its own points, so the progress has to come from the same track as the
    // mission.
    const int32_t progress = m_type == MissionType::Normal ? player->NormalMissionPoint() : player->CumulativeMissionPoint();
    const int32_t wait = player->GetWaitingSecondsToUnlock(m_type, *mission);
    // No time left means the mission is open.
    if (wait <= 0) {
        if (m_unlockGroup) m_unlockGroup->SetActive(true);
        if (m_lockGroup) m_lockGroup->SetActive(false);
        // A mission without a text leaves the label empty.
        if (m_missionText) m_missionText->SetText(MissionManager::GetMissionText(*mission, progress).value_or(std::string()));
        const bool reached = progress >= mission->m_goalPoints;
        if (m_claimButton) m_claimButton->GetObject().SetActive(reached);
        if (m_completedImage) m_completedImage->GetObject().SetActive(reached);
        if (m_progressText) m_progressText->SetText(Format(Culture::Current(), "{0:n0}/{1:n0}", progress, mission->m_goalPoints));
        // A goal of zero or less counts as full, which avoids dividing by zero. Otherwise 30 of 40
        // gives 0.75, and 50 of 40 gives 1.25, which is cut to 1 for the bar while the count still
        // reads 50/40.
        const float fill = mission->m_goalPoints > 0 ? static_cast<float>(progress) / static_cast<float>(mission->m_goalPoints) : 1.f;
        if (m_progressImage) m_progressImage->SetFillAmount(fill < 0.f ? 0.f : (fill > 1.f ? 1.f : fill));
        m_waiting = false;
    } else {
        // Clears the open group before ShowWaiting hides it, so that no progress of an earlier
        // mission stays in it.
        if (m_progressText) m_progressText->SetText("?");
        if (m_progressImage) m_progressImage->SetFillAmount(0.f);
        if (m_completedImage) m_completedImage->GetObject().SetActive(false);
        ShowWaiting(wait);
        m_waiting = true;
    }
    return true;
}

void MissionInfo::OnUpdate() {
    // Only a waiting row needs polling; an open one is refreshed when it is set, claimed or
    // unlocked.
    if (!m_waiting || !m_mission) return;
    const Player* player = Player::Instance();
    if (!player) return;
    const int32_t wait = player->GetWaitingSecondsToUnlock(m_type, *m_mission);
    if (wait > 0) {
        ShowWaiting(wait);
        return;
    }
    // Cleared here because UpdateStatus may return early and leave the flag as it is, and this
    // branch would then run again every frame.
    m_waiting = false;
    UpdateStatus();
}

// Pays the reward first and shows it afterwards, so the payment does not depend on the display
// being available. The broadcast follows the payment, so listeners that read the points find the
// new total.
void MissionInfo::OnClaim() {
    Player* player = Player::Instance();
    if (!player || !m_mission) return;
    // A second tap in the same frame, or on a stale row, must not pay twice.
    if (!player->IsCompletedMission(m_type, *m_mission) || m_waiting) return;
    player->ClaimMissionReward(m_type, *m_mission);
    if (auto* acquire = ScreenKit::Present<Orvix::UI::AcquireDisplayer>()) {
        Vector3 corners[4];
        // Corners 0 and 2 lie opposite each other, so their midpoint is the button's centre: (100,
        // 200) and (340, 340) give (220, 270). The reward display starts from there.
        m_claimButton->Rect().GetWorldCorners(corners);
        acquire->Activate("gamepoints", (corners[0] + corners[2]) * 0.5f, 0.f, true);
    }
    EventMessenger::Broadcast(Message::UpdateGamePoints);
    // The claim may have brought up another mission, which is shown at once; if the track has none
    // left, the row disappears.
    if (!UpdateStatus()) GetObject().SetActive(false);
}

void MissionInfo::OnUnlock() {
    // One request at a time: further taps are ignored until the callback has cleared m_unlocking.
    if (!m_mission || m_unlocking || !RewardedVideo::IsAvailable()) return;
    // Set before the request, because a callback that came before the call returned would
    // otherwise have its reset overwritten and leave the button dead.
    m_unlocking = true;
    // The row may be gone by the time the video ends, so the callback holds a Ref and tests it
    // instead of capturing `this`.
    Ref<MissionInfo> self(this);
    const MissionType type = m_type;
    // The result is ignored on purpose: UpdateStatus asks for the remaining wait again, so a video
    // that unlocked nothing simply leaves the countdown running.
    MissionManager::UnlockWithRewardedVideo(type, [self](bool) {
        if (MissionInfo* info = self.Get()) {
            info->m_unlocking = false;
            info->UpdateStatus();
        }
    });
}

// --- Missions dialog ---------------------------------------------------------------------------

void UIMission::RegisterTemplate() {
    const Vector2 size(960.f, 1120.f);
    // The size is captured by value because the builder can run after this function has returned.
    ScreenKit::RegisterDialog<UIMission>(LAYER_NAME, size, true, [size](UIMission* dialog, Transform* p) {
        ScreenKit::Title(p, TextTable::Localize("missions"), size.x);
        ScreenKit::CloseButton(p, dialog);
        // Both tracks use the same layout, the second 420 lower: captions at 290 and -130, rows at
        // 80 and -340. A change to the row height has to be carried into these offsets.
        const Vector2 row(880.f, 330.f);
        Label* normal = ScreenStyle::PanelLabel(p, TextTable::Localize("mission_normal"), 38.f, Vector2(row.x, 60.f));
        normal->SetAlignment(TextAnchor::MiddleLeft);
        normal->Rect().SetAnchoredPosition(Vector2(0.f, 290.f));
        dialog->m_normalInfo = MissionInfo::Create(p, row, "NormalMission");
        dialog->m_normalInfo->GetObject().GetComponent<RectTransform>()->SetAnchoredPosition(Vector2(0.f, 80.f));
        Label* cumulative = ScreenStyle::PanelLabel(p, TextTable::Localize("mission_cumulative"), 38.f, Vector2(row.x, 60.f));
        cumulative->SetAlignment(TextAnchor::MiddleLeft);
        cumulative->Rect().SetAnchoredPosition(Vector2(0.f, -130.f));
        dialog->m_cumulativeInfo = MissionInfo::Create(p, row, "CumulativeMission");
        dialog->m_cumulativeInfo->GetObject().GetComponent<RectTransform>()->SetAnchoredPosition(Vector2(0.f, -340.f));
    });
}

void UIMission::OnOpen() {
    UILayer::OnOpen();
    // SetMission runs on each opening, also for a row hidden earlier, so a row that vanished after
    // a claim returns once its track has a mission again.
    if (m_normalInfo) m_normalInfo->GetObject().SetActive(m_normalInfo->SetMission(MissionType::Normal));
    if (m_cumulativeInfo) m_cumulativeInfo->GetObject().SetActive(m_cumulativeInfo->SetMission(MissionType::Cumulative));
}

}  // namespace Tavrin
