/*
 * Turns the play board's events into the bookkeeping of a round. OnPlay resets the round's state
 * and starts the board; each drop then feeds the player's fever value, the missions and the HUD. A
 * game over goes either through the continue dialog and a rewarded ad back to the board, or to
 * ShowResult, which m_roundOver limits to one run per round. ShowResult ends the board's round,
 * records the scores and saves before the interstitial, and the result dialog comes last.
 * m_playBoard must be set before Initialize, the one place that hooks its callbacks.
 */
#include "game/scenes/PlaySubscene.h"

#include <fmt/format.h>

#include "framework/core/EventMessenger.h"
#include "framework/core/Log.h"
#include "framework/services/ADManager.h"
#include "game/progression/MissionManager.h"
#include "game/progression/Pet.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/RoundLeaderboards.h"
#include "game/screens/HudPlay.h"
#include "game/screens/RoundDialogs.h"
#include "game/stacking/BoardServices.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/PlayStack.h"
#include "framework/ui/UIManager.h"

namespace Tavrin {
namespace {
// Checks IsValidInstance before asking for the instance, so a scene running without a service gets
// null and the caller skips that part of its work.
template <class T>
T* Present() {
    return T::IsValidInstance() ? T::Instance() : nullptr;
}
constexpr const char* PREPARE_MISSIONS = "PrepareMissions";
}  // namespace

// The handlers are added here and not in OnActive, which runs at every opening and would add
// another set each time, counting a drop twice.
bool PlaySubscene::Initialize() {
    m_initialized = true;
    if (m_playBoard) {
        m_playBoard->onUpdateScore += [this](int score, int points) { OnUpdateScore(score, points); };
        m_playBoard->onDropBlock += [this](bool isPerfect) { OnDropBlock(isPerfect); };
        m_playBoard->onGameOver += [this] { OnGameOver(); };
    }
    return true;
}

void PlaySubscene::OnActive(const Orvix::SubsceneArgs& args) {
    Subscene::OnActive(args);
    if (auto* pets = Present<PetManager>()) {
        pets->ActivatePet();
        if (Pet* pet = pets->CurrentPet()) pet->SetState(Pet::PetState::Ready);
    }
    // The flag pairs each AddListener with one RemoveListener, so a repeated activation cannot
    // make one Retry message start two rounds.
    if (!m_listening) {
        EventMessenger::AddListener(Message::Retry, MessengerAction::Bind<&PlaySubscene::OnRetry>(this));
        m_listening = true;
    }
    // Null when the HUD is of another type, hence the test before each use. It must be set before
    // OnPlay, which already talks to it.
    m_hudPlay = dynamic_cast<HudPlay*>(Hud());
    OnPlay();
}

// The routine is stopped first: a wait still pending would otherwise prepare missions and show a
// notice after the sub-scene has closed.
void PlaySubscene::OnInactive() {
    StopRoutine(PREPARE_MISSIONS);
    if (m_playBoard) m_playBoard->Reset();
    if (m_listening) {
        EventMessenger::RemoveListener(Message::Retry, MessengerAction::Bind<&PlaySubscene::OnRetry>(this));
        m_listening = false;
    }
    Subscene::OnInactive();
}

// Starts a round both on activation and on Retry, so whatever must not carry over from the round
// before is reset here. Clearing m_retryCount allows a new continue offer, and clearing
// m_roundOver lets ShowResult run again.
void PlaySubscene::OnPlay() {
    Orvix::Log::Trace("GAME START!!!");
    m_retryCount = 0;
    m_roundOver = false;
    if (const Player* player = Player::Instance()) {
        m_beforePoints = player->GamePoints();
        m_beforeHighScore = player->HighestScore();
    }
    auto* pets = Present<PetManager>();
    if (pets && pets->CurrentPet()) pets->CurrentPet()->SetState(Pet::PetState::Play);
    if (m_hudPlay) m_hudPlay->OnStartPlay();
    if (pets) pets->ShowSpeech(PetManager::SpeechType::StartPlay, 2.f);
    if (m_playBoard) m_playBoard->StartGame();
    // A retry can come during the previous round's one-second wait. After a retry at 0.6 s the old
    // routine would fire 0.4 s into the new round, and the new one would prepare the missions
    // again at 1 s.
    StopRoutine(PREPARE_MISSIONS);
    StartRoutine(PREPARE_MISSIONS, PrepareMissionsLater());
}

Platform::Routine PlaySubscene::PrepareMissionsLater() {
    co_await Platform::WaitSeconds(1.f);
    PrepareMissions();
}

// Looks both missions up by the ids in the profile. The normal one is kept only while it is
// available to the player; the cumulative one is kept as found, because UpdateCumulativeMission
// tests its availability at every drop.
void PlaySubscene::PrepareMissions() {
    Player* player = Player::Instance();
    auto* missions = Present<MissionManager>();
    if (!player || !missions) return;
    m_normalMission = missions->GetNormalMission(player->NormalMission());
    if (m_normalMission && player->IsAvailableMission(MissionType::Normal, *m_normalMission)) {
        Orvix::Log::Trace(fmt::format("Prepared normal mission - id: {}", m_normalMission->m_id));
        if (m_hudPlay) m_hudPlay->ShowMissionNotification(MissionNotificationMode::Suggest, MissionType::Normal, *m_normalMission);
        // A normal mission is won within one round.
        player->UpdateMissionPoint(MissionType::Normal, 0);
    } else {
        // Null makes UpdateNormalMission return at once for the rest of the round.
        m_normalMission = nullptr;
    }
    m_cumulativeMission = missions->GetCumulativeMission(player->CumulativeMission());
    if (m_cumulativeMission) Orvix::Log::Trace(fmt::format("Prepared cumulative mission - id: {}", m_cumulativeMission->m_id));
}

void PlaySubscene::OnUpdateScore(int score, int points) {
    if (m_hudPlay) m_hudPlay->UpdateScore(score, points);
}

void PlaySubscene::OnDropBlock(bool isPerfect) {
    // A perfect drop counts double: two plain drops and one perfect drop add 4.
    if (Player* player = Player::Instance()) player->IncFeverValue(isPerfect ? 2 : 1);
    if (m_hudPlay) m_hudPlay->OnDropBlock(isPerfect);
    if (const Mission* done = UpdateNormalMission(isPerfect)) {
        if (m_hudPlay) m_hudPlay->ShowMissionNotification(MissionNotificationMode::Completed, MissionType::Normal, *done);
    }
    const Mission* cumulative = UpdateCumulativeMission(false);
    auto* ui = Present<Orvix::UI::UIManager>();
    // Only the notice is skipped while the MissionNoti layer is open; the completed mission has
    // already been recorded. Without a UI manager the layer counts as closed.
    if (cumulative && !(ui && ui->IsOpen("MissionNoti")) && m_hudPlay) {
        m_hudPlay->ShowMissionNotification(MissionNotificationMode::Completed, MissionType::Cumulative, *cumulative);
    }
}

// Returns the mission on the drop that completes it and null on any other, so the caller can
// announce it directly.
const Mission* PlaySubscene::UpdateNormalMission(bool isPerfectDrop) {
    Player* player = Player::Instance();
    if (!m_normalMission || !player || !m_playBoard || !player->IsAvailableMission(MissionType::Normal, *m_normalMission)) return nullptr;
    // Stays -1 when the drop has no bearing on the mission's condition, such as an imperfect drop
    // in a combo mission; the stored points are then left alone.
    int point = -1;
    if (isPerfectDrop && m_normalMission->m_condition == Condition::Combo) point = m_playBoard->ComboCount();
    if (isPerfectDrop && m_normalMission->m_condition == Condition::Perfect) point = m_playBoard->PerfectCount();
    if (m_normalMission->m_condition == Condition::Score) point = m_playBoard->CurrentFloor();
    if (point < 0) return nullptr;
    player->UpdateMissionPoint(MissionType::Normal, point);
    // Only an exact hit completes the mission: with a goal of 5, counts of 4 and 6 both return
    // null.
    if (point != m_normalMission->m_goalPoints) return nullptr;
    player->MissionCompleted(MissionType::Normal, *m_normalMission);
    return m_normalMission;
}

// Each drop adds one point, perfect or not, which is why the parameter has no name. The point is
// added before the comparison, so with a goal of 100 a player at 99 completes the mission on this
// drop.
const Mission* PlaySubscene::UpdateCumulativeMission(bool) {
    Player* player = Player::Instance();
    if (!m_cumulativeMission || !player || m_cumulativeMission->m_condition != Condition::CumulativeScore ||
        !player->IsAvailableMission(MissionType::Cumulative, *m_cumulativeMission)) {
        return nullptr;
    }
    player->IncMissionPoint(MissionType::Cumulative, 1);
    if (player->CumulativeMissionPoint() < m_cumulativeMission->m_goalPoints) return nullptr;
    player->MissionCompleted(MissionType::Cumulative, *m_cumulativeMission);
    return m_cumulativeMission;
}

void PlaySubscene::OnGameOver() {
    Orvix::Log::Trace("GAME OVER!!!");
    const int floor = m_playBoard ? m_playBoard->CurrentFloor() : 0;
    auto* ads = Present<Orvix::ADManager>();
    const MainScene* scene = MainScene::Instance();
    // The floor must be above the first limit and at least the second: with limits of 10 and 12,
    // floor 11 fails and floor 12 passes. The null tests on ads and scene stand before their use
    // and rely on short-circuit evaluation.
    const bool offer = floor > BoardServices::Tuning().m_minContinuableFloor && m_retryCount == 0 && ads &&
                       ads->IsReadyToRewardAdvertising() && scene && floor >= scene->Economy().m_minScoreToContinue;
    auto* ui = Present<Orvix::UI::UIManager>();
    UIContinue* dialog = offer && ui ? ui->Open<UIContinue>(UIContinue::LAYER_NAME) : nullptr;
    // Covers both no offer and a dialog that failed to open, so the round still reaches its
    // result.
    if (!dialog) {
        ShowResult();
        return;
    }
    // Spent as soon as the dialog is shown, whatever the answer, so the next game over in this
    // round goes straight to the result.
    ++m_retryCount;
    dialog->OnContinueCallback = [this](bool isContinue) { OnContinue(isContinue); };
}

void PlaySubscene::OnContinue(bool isContinue) {
    MainScene* scene = MainScene::Instance();
    if (!isContinue || !scene) {
        ShowResult();
        return;
    }
    // The ad's callback may arrive after the sub-scene is gone, so it holds a Ref and does nothing
    // once that is empty. Without a reward the round ends as if the offer had been declined.
    scene->ShowRewardAdvertising([self = Platform::Ref<PlaySubscene>(this)](bool rewarded) {
        PlaySubscene* play = self.Get();
        if (!play) return;
        if (rewarded && play->m_playBoard) {
            play->m_playBoard->ContinueGame();
        } else {
            play->ShowResult();
        }
    });
}

// Called ahead of the work it names, so the last name traced is the step that was running.
void PlaySubscene::Step(const char* step) {
    Orvix::Log::Trace(std::string("Result step - ") + step);
    if (onResultStep) onResultStep(step);
}

void PlaySubscene::ShowResult() {
    if (m_roundOver) return;
    m_roundOver = true;
    // Read before GameEnd, so the HUD and the records below all get the floor the round ended on.
    const int floor = m_playBoard ? m_playBoard->CurrentFloor() : 0;
    Step("GameEnd");
    if (m_playBoard) m_playBoard->GameEnd();
    Step("HudEnd");
    if (m_hudPlay) {
        // A point the pet caught after the last floor (while the block fell, or as the fever
        // ended) comes with no score update of its own; it is credited here.
        if (m_playBoard) m_hudPlay->UpdateScore(floor, m_playBoard->CurrentPoints());
        m_hudPlay->OnEndGame();
    }
    MainScene* scene = MainScene::Instance();
    Step("SaveLatestScore");
    if (scene) {
        scene->SetLastRoundScore(floor);
        scene->SaveLatestScore(floor);
    }
    Player* player = Player::Instance();
    Step("UpdateScore");
    // True means a new best. The report reads the best score from the profile, so it has to follow
    // this update.
    if (player && player->UpdateScore(floor)) {
        Step("ReportScore");
        RoundLeaderboards::ReportBestScore(*player);
    }
    Step("IncPerfect");
    if (player) player->IncPerfect(m_playBoard ? m_playBoard->PerfectCount() : 0);
    Step("ReportRound");
    if (player) RoundLeaderboards::ReportRound(*player);
    Step("Save");
    // Comes after every change to the profile and before the ad, so closing the game during the ad
    // does not lose the round.
    if (player) player->Save();
    Step("Interstitial");
    auto* ads = Present<Orvix::ADManager>();
    if (!ads) {
        OpenResultDialog();
        return;
    }
    ads->ShowInterstitial([self = Platform::Ref<PlaySubscene>(this)] {
        if (PlaySubscene* play = self.Get()) play->OpenResultDialog();
    }, false);
}

// Asks for a rating only above the review floor and only from a player who has not rated: with a
// review floor of 20, floor 20 goes straight to the result and floor 21 gets the question.
void PlaySubscene::OpenResultDialog() {
    auto* ui = Present<Orvix::UI::UIManager>();
    if (!ui) return;
    const Player* player = Player::Instance();
    const int floor = m_playBoard ? m_playBoard->CurrentFloor() : 0;
    if (floor <= BoardServices::Tuning().m_reviewFloor || !player || player->IsRated()) {
        Step("Result");
        ui->Open(UIResult::LAYER_NAME);
        return;
    }
    Step("RateUs");
    Orvix::UI::UILayer* rate = ui->Open("RateUs");
    if (!rate) {
        // No rating dialog in this build: straight to the result.
        Step("Result");
        ui->Open(UIResult::LAYER_NAME);
        return;
    }
    // The dialog marks the player as rated however it closes.
    rate->OnClosedCallback = [self = Platform::Ref<PlaySubscene>(this)] {
        PlaySubscene* play = self.Get();
        // Looked up again, since the dialog may close long after it was opened.
        auto* manager = Present<Orvix::UI::UIManager>();
        if (!play || !manager) return;
        play->Step("Result");
        manager->Open(UIResult::LAYER_NAME);
    };
}

}  // namespace Tavrin
