#pragma once
// The bot as a player of the whole game: it answers the consent dialog of its country, taps
// through the first-run guide and takes the first pet, presses play in the lobby, drops the
// blocks in a round, presses continue (and sits through the video) or "No thanks", answers the
// rate-us question, and on the result waits for the applause and presses the home button.
// Every press is a pointer press and release on the control's place on the screen, so the bot
// goes through the same hit tests, fades and dialogs as a finger; it presses a control only once
// it has popped in to its full size, as a player would wait for it.
#include <cstdint>
#include <functional>
#include <string>

#include "game/stacking/AutoplayBot.h"
#include "game/stacking/StackRound.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Orvix {
class Subscene;
}
namespace Orvix::UI {
class UILayer;
}
namespace Platform {
class Selectable;
}

namespace Tavrin {

struct GameScene;

class GameBot : public BotRound {
public:
    // `scene` may still be empty (the intro): the bot plays once it is built.
    GameBot(const GameScene& scene, const AutoplayMix& mix, uint64_t seed);

    // Once per frame, after the engine's frame: queues the next frame's input.
    void Update();

    // Whether to take the continue offered in round `round` (1 based); default: always.
    std::function<bool(int round)> grantContinue;
    // Whether to rate the game when asked (the store page opens); default: later.
    bool m_rateWhenAsked = false;
    // Frames the bot looks at a screen before it presses anything there (a player's moment; the
    // pictures of the screens need one).
    int m_lookFrames = 0;
    // Each round's report, once its result dialog shows.
    std::function<void(const RoundReport& report)> onRoundEnd;
    // Each dialog the bot answered, by layer name, as it presses.
    std::function<void(const std::string& layer, const char* control)> onAnswer;

    int RoundsDone() const { return m_roundsDone; }
    const RoundReport& Report() const { return m_report; }
    // Presses that found no control where the bot looked for one.
    int MissedPresses() const { return m_missedPresses; }

    PlayStack& Board() override;
    bool IsOver() const override { return m_resultSeen; }
    void CountDrop(DropKind kind) override;

private:
    // The named control of the layer when a finger could press it now: shown, interactable and
    // at its full size; else null.
    Platform::Selectable* Pressable(Orvix::UI::UILayer& layer, const char* name) const;
    // Presses the named control of the layer; false when it is not there (a missed press).
    bool Press(Orvix::UI::UILayer& layer, const char* name);
    // Presses it when it can be pressed now; false while it cannot.
    bool PressWhenReady(Orvix::UI::UILayer& layer, const char* name);
    void Queue(bool down, const Platform::Vector2& position);
    void BackKey();
    void OnRoundStart();
    void OnResult(Orvix::UI::UILayer& result);
    // Answers the top dialog; false for one the bot leaves alone.
    void AnswerDialog(Orvix::UI::UILayer& top);
    // True once the layer has been looked at for m_lookFrames frames.
    bool Looked(Orvix::UI::UILayer& layer);

    const GameScene& m_scene;
    AutoplayBot m_bot;
    RoundReport m_report;
    int m_roundsDone = 0;
    int m_missedPresses = 0;
    bool m_inRound = false;
    bool m_resultSeen = false;
    bool m_declined = false;
    bool m_inFever = false;
    bool m_inContinue = false;
    bool m_pointerHeld = false;
    bool m_botHasInput = false;
    int m_looked = 0;
    Orvix::Subscene* m_lastSubscene = nullptr;
    Platform::Ref<Orvix::UI::UILayer> m_lookingAt;
    Platform::Vector2 m_pointerAt{0.f};
    Platform::Ref<Orvix::UI::UILayer> m_answered;
    Platform::Ref<Orvix::UI::UILayer> m_pressedLobby;
};

}  // namespace Tavrin
