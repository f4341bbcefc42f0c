/*
 * Runs rounds on the stacking board and keeps a report of each. Begin clears the round's state and
 * starts the board, Update counts frames and fevers, and the board's callbacks feed in drops and
 * misses. A miss leads either to one offer to continue, answered through AnswerContinue, or to
 * ShowResult, which saves the records, updates the player and closes the report. Next reloads
 * changed record towers before it starts another round.
 */
#include "game/stacking/StackRound.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/core/Log.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/scenes/RoundLeaderboards.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/PlayStack.h"
#include "game/stacking/RecordStack.h"

namespace Tavrin {

// None shares the text after the switch, so a report read before ShowResult has set its end says
// "running".
const char* RoundReport::EndName(RoundEnd end) {
    switch (end) {
        case RoundEnd::Miss: return "miss";
        case RoundEnd::DeclinedContinue: return "declined_continue";
        case RoundEnd::FrameLimit: return "frame_limit";
        case RoundEnd::None: break;
    }
    return "running";
}

std::string RoundReport::ToJson() const {
    // Doubled braces are fmt's escape for literal ones. The only text value comes from EndName,
    // whose fixed words need no JSON escaping.
    return fmt::format("{{\"round\":{},\"floors\":{},\"perfect\":{},\"combo\":{},\"fevers\":{},\"continues\":{},"
                       "\"points\":{},\"frames\":{},\"drops\":{{\"perfect\":{},\"slight\":{},\"far\":{}}},\"end\":\"{}\"}}",
                       round, floors, perfect, combo, fevers, continues, points, frames, perfectDrops, slightDrops, farDrops,
                       EndName(end));
}

// The callbacks capture this object's address, so it must stay alive and in place for as long as
// the board can call them.
StackRound::StackRound(const StackBoard& scene, const Settings& settings) : m_scene(scene), m_settings(settings) {
    PlayStack* board = m_scene.board;
    board->onDropBlock += [this, board](bool isPerfect) {
        if (Player* player = Player::Instance()) player->IncFeverValue(isPerfect ? 2 : 1);
        // Keeps the longest combo seen at any drop: counts of 1, 2, 3, 0, 1 leave 3.
        m_report.combo = std::max(m_report.combo, board->ComboCount());
    };
    board->onGameOver += [this] { OnGameOver(); };
}

void StackRound::Begin() {
    Orvix::Log::Trace("GAME START!!!");
    m_retryCount = 0;
    m_continueOffered = false;
    m_over = false;
    m_inFever = false;
    // Read before the report is replaced, so numbering carries on: after round 4 comes a blank
    // report numbered 5.
    const int round = m_report.round + 1;
    m_report = RoundReport();
    m_report.round = round;
    // Set before StartGame because OnGameOver ignores the board while this is false.
    m_running = true;
    // The equipped pet stands on the tower, plays along and greets the round.
    if (PetManager::IsValidInstance()) {
        PetManager* pets = PetManager::Instance();
        pets->ActivatePet();
        if (Pet* pet = pets->CurrentPet()) pet->SetState(Pet::PetState::Play);
        pets->ShowSpeech(PetManager::SpeechType::StartPlay, 2.f);
    }
    m_scene.board->StartGame();
}

void StackRound::Update() {
    if (!m_running) return;
    ++m_report.frames;
    // A limit of 0 or less means none. With 600, the 600th call ends the round, even while an
    // offer to continue is open; withdrawing the offer makes a later AnswerContinue do nothing.
    if (m_settings.frameLimit > 0 && m_report.frames >= m_settings.frameLimit && !m_over) {
        m_continueOffered = false;
        ShowResult(RoundEnd::FrameLimit);
        return;
    }
    const bool inFever = m_scene.board->IsState(PlayStack::STATE_FEVER);
    // Counts entries into fever, not frames spent in it: off, on, on, off, on adds 2.
    if (inFever && !m_inFever) ++m_report.fevers;
    m_inFever = inFever;
}

void StackRound::OnGameOver() {
    // A round cut off by its frame limit is over even though its board may still miss later.
    if (!m_running) return;
    Orvix::Log::Trace("GAME OVER!!!");
    const ContentConfigure& tuning = *ContentConfigure::Instance();
    // No advertisement is needed to grant it here; everything else is the play sub-scene's rule.
    if (m_scene.board->CurrentFloor() > tuning.m_minContinuableFloor && m_retryCount == 0) {
        ++m_retryCount;
        m_continueOffered = true;
        return;
    }
    ShowResult(RoundEnd::Miss);
}

void StackRound::AnswerContinue(bool yes) {
    if (!m_continueOffered) return;
    m_continueOffered = false;
    if (!yes) {
        ShowResult(RoundEnd::DeclinedContinue);
        return;
    }
    ++m_report.continues;
    m_scene.board->ContinueGame();
}

void StackRound::CountDrop(DropKind kind) {
    // The drop that ended the round counts too: the result is shown within the drop's frame.
    switch (kind) {
        case DropKind::Perfect: ++m_report.perfectDrops; break;
        case DropKind::Slight: ++m_report.slightDrops; break;
        case DropKind::Far: ++m_report.farDrops; break;
    }
}

void StackRound::ShowResult(RoundEnd end) {
    PlayStack* board = m_scene.board;
    board->GameEnd();
    const int score = board->CurrentFloor();
    Player* player = Player::Instance();
    if (m_settings.saveFiles && score > ContentConfigure::Instance()->m_minSaveFloor) {
        // Needs the best score from before this round, so it must come ahead of UpdateScore. An
        // equal score does not replace the highest record.
        if (player && score > player->HighestScore()) {
            board->Save(RecordStack::HIGHEST_DATA);
            if (m_scene.highest) m_scene.highest->SetUpdated(true);
        }
        board->Save(RecordStack::RECENT_DATA);
        if (m_scene.recent) m_scene.recent->SetUpdated(true);
    }
    if (player) {
        if (player->UpdateScore(score)) RoundLeaderboards::ReportBestScore(*player);
        player->IncPerfect(board->PerfectCount());
        RoundLeaderboards::ReportRound(*player);
        // Saved last so the file includes the score and perfect count just added. With saveFiles
        // off those still change in memory.
        if (m_settings.saveFiles) player->Save();
    }
    m_report.floors = score;
    m_report.perfect = board->PerfectCount();
    m_report.points = board->CurrentPoints();
    m_report.end = end;
    m_running = false;
    m_over = true;
    if (PetManager::IsValidInstance()) PetManager::Instance()->ShowSpeech(PetManager::SpeechType::Result, 3.f);
}

// Reloads only towers that ShowResult or other code marked as updated, then clears the mark so an
// unchanged record is not read again. Either tower may be null when the scene was built without
// them.
void StackRound::LoadRecords() {
    RecordStack* stacks[] = {m_scene.highest, m_scene.recent};
    for (RecordStack* stack : stacks) {
        if (!stack || !stack->IsUpdated()) continue;
        stack->Load(stack->m_isHighestStack ? RecordStack::HIGHEST_DATA : RecordStack::RECENT_DATA);
        stack->SetUpdated(false);
    }
}

void StackRound::Next() {
    LoadRecords();
    m_scene.board->Reset();
    Begin();
}

}  // namespace Tavrin
