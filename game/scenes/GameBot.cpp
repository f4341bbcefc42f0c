/*
 * Plays the game through queued input, as a finger and a back key would, and reports on the
 * rounds. Update is the driver: it finishes a pending press, notices a new round, samples the
 * board, and then acts on a dialog, the lobby or the board, in that order of priority. Dialogs go
 * to AnswerDialog, which finds controls by name, and the result dialog goes on to OnResult, which
 * closes the report. Waiting is counted in calls of Update, so the bot depends on being updated
 * regularly.
 */
#include "game/scenes/GameBot.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/core/SubsceneManager.h"
#include "framework/ui/UIManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LobbySubscene.h"
#include "game/scenes/PlaySubscene.h"
#include "game/screens/ConsentDialogs.h"
#include "game/screens/HudLobby.h"
#include "game/screens/RoundDialogs.h"
#include "game/screens/SmallDialogs.h"
#include "game/screens/UIReward.h"
#include "game/screens/UITutorial.h"
#include "game/stacking/PlayStack.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"

namespace Tavrin {

namespace {
// A control still popping in (or scaled away) is not yet there for a finger.
constexpr float FULL_SIZE = 0.9f;

// A null control gives a null toggle and so counts as off. AnswerDialog relies on this when
// Pressable finds nothing ready.
bool IsOn(Platform::Selectable* control) {
    auto* toggle = dynamic_cast<Platform::Toggle*>(control);
    return toggle && toggle->IsOn();
}
}  // namespace

GameBot::GameBot(const GameScene& scene, const AutoplayMix& mix, uint64_t seed)
    : m_scene(scene), m_bot(*this, mix, seed ^ 0x9e3779b97f4a7c15ull) {}

PlayStack& GameBot::Board() { return *m_scene.board.board; }

void GameBot::CountDrop(DropKind kind) {
    switch (kind) {
        case DropKind::Perfect: ++m_report.perfectDrops; break;
        case DropKind::Slight: ++m_report.slightDrops; break;
        case DropKind::Far: ++m_report.farDrops; break;
    }
}

void GameBot::Queue(bool down, const Platform::Vector2& position) {
    Platform::InputEvent e{down ? Platform::InputEvent::Kind::PointerDown : Platform::InputEvent::Kind::PointerUp};
    e.position = position;
    Platform::Engine::Current().GetInput().Queue(e);
}

// Both halves of the key press are queued at once, unlike a pointer press, whose release waits for
// the next Update.
void GameBot::BackKey() {
    Platform::InputEvent e{Platform::InputEvent::Kind::KeyDown};
    e.key = Platform::Key::Escape;
    Platform::Engine::Current().GetInput().Queue(e);
    e.kind = Platform::InputEvent::Kind::KeyUp;
    Platform::Engine::Current().GetInput().Queue(e);
}

Platform::Selectable* GameBot::Pressable(Orvix::UI::UILayer& layer, const char* name) const {
    std::vector<Platform::Selectable*> controls;
    layer.GetObject().GetComponentsInChildren(controls);
    for (Platform::Selectable* control : controls) {
        if (control->GetObject().Name() != name) continue;
        if (!control->IsInteractable()) return nullptr;
        float scale = 1.f;
        for (const Platform::Transform* t = &control->GetTransform(); t && t != &layer.GetTransform(); t = t->Parent()) {
            scale *= std::min(t->LocalScale().x, t->LocalScale().y);
        }
        return scale >= FULL_SIZE ? control : nullptr;
    }
    return nullptr;
}

bool GameBot::Press(Orvix::UI::UILayer& layer, const char* name) {
    if (PressWhenReady(layer, name)) return true;
    ++m_missedPresses;
    return false;
}

// Queues only the pointer-down at the control's centre; Update sends the release from m_pointerAt.
// A control that is not ready is no miss here, so callers can retry, while Press counts it.
bool GameBot::PressWhenReady(Orvix::UI::UILayer& layer, const char* name) {
    Platform::Selectable* control = Pressable(layer, name);
    if (!control) return false;
    Platform::Vector3 corners[4];
    control->Rect().GetWorldCorners(corners);
    m_pointerAt = Platform::Vector2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    Queue(true, m_pointerAt);
    m_pointerHeld = true;
    if (onAnswer) onAnswer(layer.LayerName(), name);
    return true;
}

// Each call counts as one look, and a different layer restarts the count. With m_lookFrames at 3,
// the first three calls return false and the fourth true, so call it at most once per Update.
bool GameBot::Looked(Orvix::UI::UILayer& layer) {
    if (m_lookingAt.Get() != &layer) {
        m_lookingAt = &layer;
        m_looked = 0;
    }
    return m_looked++ >= m_lookFrames;
}

void GameBot::OnRoundStart() {
    // Read before the report is reset, as the round number is the one value that carries over.
    const int round = m_report.round + 1;
    m_report = RoundReport();
    m_report.round = round;
    m_inRound = true;
    m_resultSeen = false;
    m_declined = false;
    m_inFever = false;
    m_inContinue = false;
}

// Runs on each update while the result is up. Clearing m_inRound makes the report go out once per
// round; later calls only try to leave.
void GameBot::OnResult(Orvix::UI::UILayer& result) {
    if (m_inRound) {
        PlayStack& board = Board();
        m_inRound = false;
        m_resultSeen = true;
        m_report.floors = board.CurrentFloor();
        m_report.perfect = board.PerfectCount();
        m_report.combo = std::max(m_report.combo, board.ComboCount());
        m_report.points = board.CurrentPoints();
        m_report.end = m_declined ? RoundEnd::DeclinedContinue : RoundEnd::Miss;
        ++m_roundsDone;
        if (onRoundEnd) onRoundEnd(m_report);
    }
    // The result lets go once the applause has played.
    if (result.m_closeByBackkey && Looked(result)) Press(result, "HomeButton");
}

void GameBot::AnswerDialog(Orvix::UI::UILayer& top) {
    const std::string& name = top.LayerName();
    if (name == UIResult::LAYER_NAME) {
        OnResult(top);
        return;
    }
    // One answer per dialog; after it the bot waits for the dialog's close.
    if (m_answered.Get() == &top || !Looked(top)) return;
    // The dialog is marked as answered only if the press went through, so a button still popping
    // in is tried again on the next update.
    auto answer = [this, &top](const char* control) {
        if (PressWhenReady(top, control)) m_answered = &top;
    };
    if (name == UIContinue::LAYER_NAME) {
        // Without a callback the continue is taken. OnResult later reads m_declined to tell a
        // refused continue from a plain miss.
        const bool take = !grantContinue || grantContinue(m_report.round);
        m_declined = !take;
        m_answered = &top;
        Press(top, take ? "ContinueButton" : "NoThanksButton");
    } else if (name == UITutorial::LAYER_NAME) {
        // Every message waits for its button; the pet step waits for the reward dialog.
        PressWhenReady(top, "NextButton");
    } else if (name == UIReward::LAYER_NAME || name == UIMessageBox::LAYER_NAME) {
        answer("ConfirmButton");
    } else if (name == UIRateUs::LAYER_NAME) {
        answer(m_rateWhenAsked ? "YesButton" : "NoButton");
    } else if (name == UIEUStipulation::LAYER_NAME) {
        if (!IsOn(Pressable(top, "AllowToggle"))) {
            PressWhenReady(top, "AllowToggle");
        } else {
            answer("ConfirmButton");
        }
    } else if (name == UIKRStipulation::LAYER_NAME) {
        // Agreeing to all locks the items and brings a message box that closes the dialog.
        if (!IsOn(Pressable(top, "AllToggle"))) PressWhenReady(top, "AllToggle");
    } else {
        // A dialog the bot has no business with: the back key.
        BackKey();
    }
}

void GameBot::Update() {
    // The release takes a whole update, so down and up are not queued in the same one.
    if (m_pointerHeld) {
        Queue(false, m_pointerAt);
        m_pointerHeld = false;
        return;
    }
    auto* ui = Orvix::UI::UIManager::IsValidInstance() ? Orvix::UI::UIManager::Instance() : nullptr;
    if (!ui) return;
    auto* subscenes = Orvix::SubsceneManager::IsValidInstance() ? Orvix::SubsceneManager::Instance() : nullptr;
    Orvix::Subscene* current = subscenes ? subscenes->Current() : nullptr;
    // A round starts whenever the play sub-scene comes in: from the play button, or from the
    // first-run guide's end.
    if (current && current == m_scene.play && m_lastSubscene != current) OnRoundStart();
    m_lastSubscene = current;
    if (ui->IsFading()) return;
    if (current && current == m_scene.play && m_inRound) {
        PlayStack& board = Board();
        ++m_report.frames;
        m_report.combo = std::max(m_report.combo, board.ComboCount());
        const bool inFever = board.IsState(PlayStack::STATE_FEVER);
        // Counts entries into the state, not the updates spent in it.
        if (inFever && !m_inFever) ++m_report.fevers;
        m_inFever = inFever;
        const bool inContinue = board.IsState(PlayStack::STATE_CONTINUE);
        if (inContinue && !m_inContinue) ++m_report.continues;
        m_inContinue = inContinue;
    }

    if (Orvix::UI::UILayer* top = ui->TopDialog()) {
        // The autoplayer must let go of its input before a dialog is answered; the release uses up
        // this update.
        if (m_botHasInput) {
            m_bot.ReleaseInput();
            m_botHasInput = false;
            return;
        }
        if (top->IsShown()) AnswerDialog(*top);
        return;
    }
    if (!current) return;
    if (current == m_scene.lobby) {
        Orvix::UI::UILayer* hud = ui->CurrentHud();
        // Looked comes last so that it counts only while this HUD still needs a press. A failed
        // press leaves m_pressedLobby alone and is tried again.
        if (hud && hud->LayerName() == HudLobby::LAYER_NAME && m_pressedLobby.Get() != hud && Looked(*hud)) {
            // One press per visit: the fade that follows takes the screen.
            if (Press(*hud, "PlayButton")) m_pressedLobby = hud;
        }
        return;
    }
    if (current == m_scene.play) {
        // Forgetting the lobby HUD allows a new press on the next visit, even if the same HUD
        // object returns.
        m_pressedLobby.Reset();
        m_lookingAt.Reset();
        if (m_inRound) {
            m_bot.Update();
            m_botHasInput = true;
        }
    }
}

}  // namespace Tavrin
