#pragma once
// The HUD of a round: the floor reached, the player's game points with a pop-up of what the
// round collected, the perfect drops in a row, the fever gauge, a new-record badge and the
// mission strip. The play sub-scene drives it; game points collected in the round are credited
// to the profile (and saved) here as they come in.
#include <string>

#include "game/progression/Mission.h"
#include "framework/ui/UILayer.h"
#include "platform/core/Routine.h"

namespace Platform {
class AlphaGroup;
class Label;
class Transform;
}  // namespace Platform

namespace Orvix::UI::Helper {
class ProgressiveSlider;
}

namespace Tavrin {

enum class MissionNotificationMode { Suggest, Completed };

class HudPlay : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "Play";
    static void RegisterTemplate();

    void OnStartPlay();
    void UpdateScore(int score, int points);
    void OnDropBlock(bool isPerfect);
    void ShowMissionNotification(MissionNotificationMode mode, MissionType type, const Mission& mission);
    void HideMissionNotification();
    void OnEndGame();
    bool Back() override;

    // The round's collected points already credited, and the counts shown (tests read them).
    int AdditionalGamePoints() const { return m_additionalGamePoints; }
    int PerfectCount() const { return m_perpectCount; }
    bool NewRecordShown() const { return m_updatedNewRecord; }

    Platform::AlphaGroup* m_hideableGroup = nullptr;
    Platform::AlphaGroup* m_additionalPointGroup = nullptr;
    Platform::Label* m_additionalGamePointsText = nullptr;
    Platform::Transform* m_gamePointsIcon = nullptr;
    Platform::Label* m_gamePointsText = nullptr;
    Platform::Label* m_scoreText = nullptr;
    Platform::Transform* m_newRecordAnchor = nullptr;
    Orvix::UI::Helper::ProgressiveSlider* m_feverSlider = nullptr;
    Platform::Label* m_feverText = nullptr;
    Platform::AlphaGroup* m_perpectGroup = nullptr;
    Platform::Label* m_perpectText = nullptr;
    Platform::AlphaGroup* m_missionGroup = nullptr;
    Platform::Label* m_missionTitle = nullptr;
    Platform::Label* m_missionText = nullptr;

protected:
    void OnOpen() override;
    void OnClose() override;

private:
    void InitInfo();
    void UpdateInfo(int score, int points);
    void OnUpdateGamePoints();
    float FeverFraction() const;
    void ShowFever(float fraction);
    void ShowNumber(Platform::Label* label, int value, const char* prefix = "");
    Platform::Routine AdditionalGamePoints(int points);
    Platform::Routine IncPerpectCount(int count);
    Platform::Routine ShowNewRecord();

    int m_latestScore = 0;
    int m_latestGamePoints = 0;
    int m_additionalGamePoints = 0;
    int m_perpectCount = 0;
    bool m_updatedNewRecord = false;
    bool m_listening = false;
    std::string m_text;
};

}  // namespace Tavrin
