#pragma once
// The play sub-scene's part of a round, for the demo and the bot until the play sub-scene
// exists: it fills the fever gauge on every drop (2 for a perfect one, 1 otherwise), offers one
// continue per round after a miss once the round passed the minimum continuable floor, and at
// the end of the round records the result (record towers, profile) and readies the next round.
#include <cstdint>
#include <string>

#include "game/stacking/StackBoard.h"

namespace Tavrin {

class PlayStack;

// What a drop aimed at: a perfect landing, a trim that cuts off a little, or a drop far off the
// block below (a deep cut or a miss).
enum class DropKind { Perfect, Slight, Far };

enum class RoundEnd {
    None,              // still running
    Miss,              // a miss with no continue on offer (or after the continue)
    DeclinedContinue,  // a miss whose continue was declined
    FrameLimit,        // cut off after the round's frame limit
};

struct RoundReport {
    int round = 0;
    int floors = 0;
    int perfect = 0;
    int combo = 0;  // the longest run of perfect drops
    int fevers = 0;
    int continues = 0;
    int points = 0;
    uint64_t frames = 0;
    // Drops by the kind the player (the bot) made them.
    int perfectDrops = 0;
    int slightDrops = 0;
    int farDrops = 0;
    RoundEnd end = RoundEnd::None;

    int Drops() const { return perfectDrops + slightDrops + farDrops; }
    // One line: {"round":1,...,"frames":n,"drops":{"perfect":a,"slight":b,"far":c},"end":"miss"}.
    std::string ToJson() const;
    static const char* EndName(RoundEnd end);
};

// What the bot plays: a board, whether its round is over, where its drops are counted and how a
// continue on offer is answered (where the game asks through a dialog, the bot's driver answers
// it there instead).
class BotRound {
public:
    virtual ~BotRound() = default;
    virtual PlayStack& Board() = 0;
    virtual bool IsOver() const = 0;
    virtual void CountDrop(DropKind kind) = 0;
    virtual bool ContinueOffered() const { return false; }
    virtual void AnswerContinue(bool yes) {}
};

class StackRound : public BotRound {
public:
    struct Settings {
        // Write "highest" / "recent" and save the profile at the end of each round.
        bool saveFiles = true;
        // A round still running after this many frames ends as cut off; 0: no limit.
        uint64_t frameLimit = 0;
    };

    StackRound(const StackBoard& scene, const Settings& settings);
    StackRound(const StackRound&) = delete;
    StackRound& operator=(const StackRound&) = delete;

    // Starts a round.
    void Begin();
    // Once per frame, after the engine's frame.
    void Update();
    // A continue is on offer (the round missed and may go on).
    bool ContinueOffered() const override { return m_continueOffered; }
    // The player's answer; yes resumes the round with the bonus blocks.
    void AnswerContinue(bool yes) override;
    // The round ended and its result was recorded.
    bool IsOver() const override { return m_over; }
    const RoundReport& Report() const { return m_report; }
    // A drop made in this round, counted by what it aimed at.
    void CountDrop(DropKind kind) override;
    PlayStack& Board() override { return *m_scene.board; }
    // Rebuilds the record towers that changed, resets the board and starts the next round.
    void Next();
    // Rebuilds each record tower marked for it.
    void LoadRecords();
    const StackBoard& Scene() const { return m_scene; }

private:
    void OnGameOver();
    void ShowResult(RoundEnd end);

    StackBoard m_scene;
    Settings m_settings;
    RoundReport m_report;
    int m_retryCount = 0;
    bool m_continueOffered = false;
    bool m_over = false;
    bool m_inFever = false;
    bool m_running = false;
};

}  // namespace Tavrin
