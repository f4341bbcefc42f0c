#pragma once
// The daily reward button: usable when the last claim was on another day of the month than
// today, otherwise a countdown to the next local midnight. The wall clock is
// Platform::LocalClock, so tests and tools can move it.
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace Platform {
class Button;
class Label;
}  // namespace Platform

namespace Orvix::UI {

class DailyRewardController : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Label> m_remainedTimeText;
    Platform::Ref<Platform::Object> m_rewardGroup;
    Platform::Ref<Platform::Object> m_countdownGroup;
    Platform::Ref<Platform::Button> m_rewardButton;

    // The day of the month of the player's last claim (the name is historical).
    void SetDayOfYear(int32_t day);

    bool IsCountingDown() const { return m_countdown; }
    // "hh:mm:ss" left until midnight while counting down.
    const std::string& RemainedTimeText() const { return m_remainedText; }

    void OnUpdate() override;

private:
    void Refresh();
    void ShowRemaining(int64_t seconds);

    int32_t m_day = 0;
    bool m_countdown = false;
    int64_t m_shownSeconds = -1;
    std::string m_remainedText;
};

}  // namespace Orvix::UI
