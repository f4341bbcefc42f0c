#pragma once
// The two dialogs that end a round. "Continue" offers, once a round, to go on after a miss by
// watching a video; it counts down and closes by itself, and tells its opener once whether the
// player chose to go on. "Result" shows the missions followed, plays applause, lets the pet
// comment, offers rating, the fan page, the rankings, sharing a screenshot and a video, and
// switches back to the lobby when it closes.
#include <functional>

#include "game/progression/Mission.h"
#include "framework/ui/UILayer.h"
#include "platform/core/Routine.h"

namespace Platform {
class Image;
class Label;
class Transform;
}  // namespace Platform

namespace Tavrin {

class MissionInfo;

class UIContinue : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "Continue";
    static void RegisterTemplate();

    void OnContinue();
    // Closing without the continue button (time out, "No thanks", back key) reports false.
    std::function<void(bool isContinue)> OnContinueCallback;

    float m_duration = 5.f;
    Platform::Transform* m_emphasisTarget = nullptr;
    Platform::Image* m_progressImage = nullptr;
    Platform::Label* m_secondsText = nullptr;

    float RemainedTime() const { return m_remainedTime; }
    void OnUpdate() override;

protected:
    void OnOpen() override;
    void OnClose() override;

public:
    UIContinue();

private:
    float m_remainedTime = 0.f;
    bool m_isContinue = false;
    int m_remainedSeconds = -1;
};

class UIResult : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "Result";
    static constexpr const char* SHARE_FILE = "share.jpg";
    static void RegisterTemplate();

    void OnReview();
    void OnFanPage();
    void OnLeaderboard();
    void OnShare();
    void OnRewardAdvertising();

    Platform::Transform* m_adAnchor = nullptr;
    Platform::Transform* m_panel = nullptr;
    MissionInfo* m_normalMission = nullptr;
    MissionInfo* m_cumulativeMission = nullptr;
    Platform::Label* m_scoreText = nullptr;
    Platform::Label* m_bestText = nullptr;

protected:
    void OnOpen() override;
    void OnClose() override;

private:
    Platform::Routine ResultRoutine();
};

}  // namespace Tavrin
