#pragma once
// The play sub-scene's part of a round, for the demo and the bot until the play sub-scene
// exists: it fills the fever gauge on every drop (2 for a perfect one, 1 otherwise), offers one
// continue per round after a miss once the round passed the minimum continuable floor, and at
// the end of the round records the result (record towers, profile) and readies the next round.
#include <cstdint>
#include <string>

#include "game/stacking/StackBoard.h"

namespace Tavrin {

struct RoundReport {
    int round = 0;
    int floors = 0;
    int perfect = 0;
    int combo = 0;  // the longest run of perfect drops
    int fevers = 0;
    int continues = 0;
    int points = 0;
    uint64_t frames = 0;
    std::string ToJson() const;
};

class StackRound {
public:
    struct Settings {
        // Write "highest" / "recent" and save the profile at the end of each round.
        bool saveFiles = true;
    };

    StackRound(const StackBoard& scene, const Settings& settings);
    StackRound(const StackRound&) = delete;
    StackRound& operator=(const StackRound&) = delete;

    // Starts a round.
    void Begin();
    // Once per frame, after the engine's frame.
    void Update();
    // A continue is on offer (the round missed and may go on).
    bool ContinueOffered() const { return m_continueOffered; }
    // The player's answer; yes resumes the round with the bonus blocks.
    void AnswerContinue(bool yes);
    // The round ended and its result was recorded.
    bool IsOver() const { return m_over; }
    const RoundReport& Report() const { return m_report; }
    // Rebuilds the record towers that changed, resets the board and starts the next round.
    void Next();
    // Rebuilds each record tower marked for it.
    void LoadRecords();
    const StackBoard& Scene() const { return m_scene; }

private:
    void OnGameOver();
    void ShowResult();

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
