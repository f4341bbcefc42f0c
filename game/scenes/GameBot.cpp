#include "game/scenes/GameBot.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/core/SubsceneManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LobbySubscene.h"
#include "game/scenes/PlaySubscene.h"
#include "game/screens/HudLobby.h"
#include "game/screens/RoundDialogs.h"
#include "game/stacking/PlayStack.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Tavrin {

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

bool GameBot::Press(Orvix::UI::UILayer& layer, const char* buttonName) {
    std::vector<Platform::Button*> buttons;
    layer.GetObject().GetComponentsInChildren(buttons);
    for (Platform::Button* button : buttons) {
        if (button->GetObject().Name() != buttonName || !button->IsInteractable()) continue;
        Platform::Vector3 corners[4];
        button->GetObject().GetComponent<Platform::RectTransform>()->GetWorldCorners(corners);
        m_pointerAt = Platform::Vector2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
        Queue(true, m_pointerAt);
        m_pointerHeld = true;
        return true;
    }
    ++m_missedPresses;
    return false;
}

bool GameBot::Looked(Orvix::UI::UILayer& layer) {
    if (m_lookingAt.Get() != &layer) {
        m_lookingAt = &layer;
        m_looked = 0;
    }
    return m_looked++ >= m_lookFrames;
}

void GameBot::OnRoundStart() {
    const int round = m_report.round + 1;
    m_report = RoundReport();
    m_report.round = round;
    m_inRound = true;
    m_resultSeen = false;
    m_declined = false;
    m_inFever = false;
    m_inContinue = false;
}

void GameBot::Update() {
    if (m_pointerHeld) {
        Queue(false, m_pointerAt);
        m_pointerHeld = false;
        return;
    }
    auto* ui = Orvix::UI::UIManager::IsValidInstance() ? Orvix::UI::UIManager::Instance() : nullptr;
    auto* subscenes = Orvix::SubsceneManager::IsValidInstance() ? Orvix::SubsceneManager::Instance() : nullptr;
    if (!ui || !subscenes || ui->IsFading()) return;
    Orvix::Subscene* current = subscenes->Current();
    PlayStack& board = Board();
    if (current == m_scene.play && m_inRound) {
        ++m_report.frames;
        m_report.combo = std::max(m_report.combo, board.ComboCount());
        const bool inFever = board.IsState(PlayStack::STATE_FEVER);
        if (inFever && !m_inFever) ++m_report.fevers;
        m_inFever = inFever;
        const bool inContinue = board.IsState(PlayStack::STATE_CONTINUE);
        if (inContinue && !m_inContinue) ++m_report.continues;
        m_inContinue = inContinue;
    }

    if (Orvix::UI::UILayer* top = ui->TopDialog()) {
        if (m_botHasInput) {
            m_bot.ReleaseInput();
            m_botHasInput = false;
            return;
        }
        if (!top->IsShown()) return;
        if (top->LayerName() == UIContinue::LAYER_NAME) {
            if (m_answered.Get() == top) return;  // sitting through the video, or the dialog's close
            if (!Looked(*top)) return;
            m_answered = top;
            const bool take = !grantContinue || grantContinue(m_report.round);
            m_declined = !take;
            Press(*top, take ? "ContinueButton" : "NoThanksButton");
            return;
        }
        if (top->LayerName() == UIResult::LAYER_NAME) {
            if (m_inRound) {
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
            if (top->m_closeByBackkey && Looked(*top)) Press(*top, "HomeButton");
            return;
        }
        // A dialog the bot has no business with: the back key.
        Platform::InputEvent e{Platform::InputEvent::Kind::KeyDown};
        e.key = Platform::Key::Escape;
        Platform::Engine::Current().GetInput().Queue(e);
        e.kind = Platform::InputEvent::Kind::KeyUp;
        Platform::Engine::Current().GetInput().Queue(e);
        return;
    }

    if (current == m_scene.lobby) {
        Orvix::UI::UILayer* hud = ui->CurrentHud();
        if (hud && hud->LayerName() == HudLobby::LAYER_NAME && m_pressedLobby.Get() != hud && Looked(*hud)) {
            if (Press(*hud, "PlayButton")) {
                // One press per visit: the fade that follows takes the screen.
                m_pressedLobby = hud;
                OnRoundStart();
            }
        }
        return;
    }
    if (current == m_scene.play) {
        m_pressedLobby.Reset();
        m_lookingAt.Reset();
        if (m_inRound) {
            m_bot.Update();
            m_botHasInput = true;
        }
    }
}

}  // namespace Tavrin
