#pragma once
// The bot as a player of the whole game: in the lobby it presses the play button, in a round the
// board bot drops the blocks, on the continue dialog it presses continue (and sits through the
// video) or "No thanks", and on the result it waits for the applause and presses the home button.
// Every press is a pointer press and release on the button's place on the screen, so the bot goes
// through the same hit tests, fades and dialogs as a finger.
#include <cstdint>
#include <functional>

#include "game/stacking/AutoplayBot.h"
#include "game/stacking/StackRound.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Orvix::UI {
class UILayer;
}

namespace Tavrin {

struct GameScene;

class GameBot : public BotRound {
public:
    GameBot(const GameScene& scene, const AutoplayMix& mix, uint64_t seed);

    // Once per frame, after the engine's frame: queues the next frame's input.
    void Update();

    // Whether to take the continue offered in round `round` (1 based); default: always.
    std::function<bool(int round)> grantContinue;
    // Frames the bot looks at a screen before it presses anything there (a player's moment; the
    // pictures of the screens need one).
    int m_lookFrames = 0;
    // Each round's report, once its result dialog shows.
    std::function<void(const RoundReport& report)> onRoundEnd;

    int RoundsDone() const { return m_roundsDone; }
    const RoundReport& Report() const { return m_report; }
    // Presses that found no button where the bot looked for one.
    int MissedPresses() const { return m_missedPresses; }

    PlayStack& Board() override;
    bool IsOver() const override { return m_resultSeen; }
    void CountDrop(DropKind kind) override;

private:
    // Presses the named button of the layer; false when it is not there.
    bool Press(Orvix::UI::UILayer& layer, const char* buttonName);
    void Queue(bool down, const Platform::Vector2& position);
    void OnRoundStart();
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
    Platform::Ref<Orvix::UI::UILayer> m_lookingAt;
    Platform::Vector2 m_pointerAt{0.f};
    Platform::Ref<Orvix::UI::UILayer> m_answered;
    Platform::Ref<Orvix::UI::UILayer> m_pressedLobby;
};

}  // namespace Tavrin
