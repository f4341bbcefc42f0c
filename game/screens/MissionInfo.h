#pragma once
// A mission row: the description, a progress bar with progress over goal, the claim button once
// the goal is reached, and while the track's next mission is still waiting, the time left with a
// button that unlocks it at once for a rewarded video. The missions dialog holds one per track.
#include <string>

#include "game/progression/Mission.h"
#include "framework/ui/UILayer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace Platform {
class Button;
class Image;
class Label;
class Object;
class Transform;
}  // namespace Platform

namespace Tavrin {

class MissionInfo : public Platform::Behaviour {
public:
    MissionInfo() : Behaviour(UPDATE) {}

    // A row of the standard look under `parent`, `size` canvas units.
    static MissionInfo* Create(Platform::Transform* parent, const Platform::Vector2& size, const char* name);
    // "{0:00}:{1:00}:{2:00}" of a wait in seconds; hours are not wrapped at a day.
    static std::string WaitingText(int32_t seconds);

    // Shows the current mission of that track; false when the track has none.
    bool SetMission(MissionType type);
    void OnClaim();
    void OnUnlock();

    bool IsWaiting() const { return m_waiting; }
    const Mission* CurrentMission() const { return m_mission; }

    Platform::Object* m_unlockGroup = nullptr;
    Platform::Object* m_lockGroup = nullptr;
    Platform::Image* m_completedImage = nullptr;
    Platform::Label* m_missionText = nullptr;
    Platform::Label* m_progressText = nullptr;
    Platform::Image* m_progressImage = nullptr;
    Platform::Button* m_claimButton = nullptr;
    Platform::Button* m_unlockButton = nullptr;

    void OnUpdate() override;

private:
    bool UpdateStatus();
    void ShowWaiting(int32_t seconds);

    MissionType m_type = MissionType::Normal;
    const Mission* m_mission = nullptr;
    bool m_waiting = false;
    bool m_unlocking = false;
};

// The missions dialog: the two tracks, one row each.
class UIMission : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "Mission";
    static void RegisterTemplate();

    MissionInfo* m_normalInfo = nullptr;
    MissionInfo* m_cumulativeInfo = nullptr;

protected:
    void OnOpen() override;
};

}  // namespace Tavrin
