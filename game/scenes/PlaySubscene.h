#pragma once
// The sub-scene "play": one round on the play board. It is the one owner of the board's three
// callbacks: it fills the fever gauge, follows the round's missions, drives the play HUD,
// offers one continue after a miss and, at the end, records the round (record towers, profile,
// leaderboards, save), shows an interstitial and opens the result.
#include <functional>
#include <string>
#include <vector>

#include "framework/core/Subscene.h"
#include "game/progression/Mission.h"
#include "platform/core/Routine.h"

namespace Tavrin {

class HudPlay;
class PlayStack;

class PlaySubscene : public Orvix::Subscene {
public:
    bool Initialize() override;
    void OnActive(const Orvix::SubsceneArgs& args) override;
    void OnInactive() override;

    void OnPlay();
    void OnRetry() { OnPlay(); }
    void PrepareMissions();
    void OnUpdateScore(int score, int points);
    void OnDropBlock(bool isPerfect);
    void OnGameOver();
    void OnContinue(bool isContinue);
    void ShowResult();
    void OpenResultDialog();

    // What a round did, for the bot's report and the tests.
    int RetryCount() const { return m_retryCount; }
    bool IsRoundOver() const { return m_roundOver; }
    // Each step of the end of a round, in order, as it runs.
    std::function<void(const char* step)> onResultStep;

    PlayStack* m_playBoard = nullptr;

private:
    const Mission* UpdateNormalMission(bool isPerfectDrop);
    const Mission* UpdateCumulativeMission(bool isPerfectDrop);
    Platform::Routine PrepareMissionsLater();
    void Step(const char* step);

    HudPlay* m_hudPlay = nullptr;
    int m_retryCount = 0;
    int m_beforePoints = 0;
    int m_beforeHighScore = 0;
    const Mission* m_normalMission = nullptr;
    const Mission* m_cumulativeMission = nullptr;
    bool m_listening = false;
    bool m_roundOver = false;
};

}  // namespace Tavrin
