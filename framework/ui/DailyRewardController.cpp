/*
 * Compares the day of the last claim with today's and shows either the reward group or the
 * countdown group. Refresh makes that choice, when the claim day is set and when the date changes
 * during a countdown; in between, OnUpdate only renews the remaining time.
 */
#include "framework/ui/DailyRewardController.h"

#include "platform/runtime/Format.h"
#include "platform/runtime/LocalClock.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"

namespace Orvix::UI {

void DailyRewardController::SetDayOfYear(int32_t day) {
    m_day = day;
    Refresh();
}

void DailyRewardController::Refresh() {
    const int64_t now = Platform::LocalClock::NowSeconds();
    m_countdown = Platform::LocalClock::ToLocal(now).day == m_day;
    if (Platform::Button* button = m_rewardButton.Get()) button->SetInteractable(!m_countdown);
    if (Platform::Object* group = m_rewardGroup.Get()) {
        group->SetActive(!m_countdown);
        if (!m_countdown) {
            Platform::Transform& t = group->GetTransform();
            // An earlier pop still running would fight the new one over the scale, which restarts
            // from 0.
            Platform::Tween::Kill(t);
            t.SetLocalScale(Platform::Vector3(0.f));
            Platform::Tween::Scale(t, 1.f, 0.5f).SetEase(Platform::Ease::OutBack);
        }
    }
    if (Platform::Object* group = m_countdownGroup.Get()) group->SetActive(m_countdown);
    // No real wait is -1, so the next ShowRemaining writes the text even if the seconds equal
    // those shown before.
    m_shownSeconds = -1;
    if (m_countdown) ShowRemaining(Platform::LocalClock::SecondsToNextMidnight(now));
}

void DailyRewardController::OnUpdate() {
    Behaviour::OnUpdate();
    if (!m_countdown) return;
    const int64_t now = Platform::LocalClock::NowSeconds();
    // The day is read again each frame instead of counting down to a midnight fixed earlier: a
    // clock set back (or forward) by the player shows the right wait at once.
    if (Platform::LocalClock::ToLocal(now).day != m_day) {
        Refresh();
        return;
    }
    ShowRemaining(Platform::LocalClock::SecondsToNextMidnight(now));
}

void DailyRewardController::ShowRemaining(int64_t seconds) {
    // Called every frame of a countdown, yet the text is rebuilt only when the whole second
    // changes.
    if (seconds == m_shownSeconds) return;
    m_shownSeconds = seconds;
    // 3725 seconds give 1 hour, 3725 / 60 % 60 = 2 minutes and 5 seconds, shown as 01:02:05.
    const int64_t hours = seconds / 3600;
    const int64_t minutes = seconds / 60 % 60;
    const int64_t secs = seconds % 60;
    const Platform::FormatArg args[] = {hours, minutes, secs};
    m_remainedText.clear();
    Platform::FormatTo(m_remainedText, Platform::Culture::Current(), "{0:00}:{1:00}:{2:00}", args, 3);
    if (Platform::Label* label = m_remainedTimeText.Get()) label->SetText(m_remainedText);
}

}  // namespace Orvix::UI
