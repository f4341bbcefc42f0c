#pragma once
// The desktop's reward break on screen: a full-screen card over everything (the game's tower
// artwork, a countdown ring, a close button) shown while the desktop ads SDK runs a break. It
// only shows the break and passes the close on; the SDK decides the reward and the advertising
// manager silences the audio and hands the result to the game on the next frame.
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace Platform {
class DesktopAdsSdk;
class Image;
class Label;
class Object;
}  // namespace Platform

namespace Tavrin {

class RewardBreakCard : public Platform::Behaviour {
public:
    // Drawn above every other canvas.
    static constexpr int SORTING_ORDER = 1000;

    // Makes the desktop ads SDK show this card for every break from now on.
    static void Install();
    // The card showing now, or null.
    static RewardBreakCard* Current();

    // Builds the card on a canvas of its own for the break `ads` is running.
    static RewardBreakCard* Show(Platform::DesktopAdsSdk& ads);
    static void Hide();

    // The close button: ends the break early (no reward).
    void Close();
    int ShownSeconds() const { return m_shownSeconds; }

    // True while the overlay is up and in the frame the back key closed it: the UI manager's own
    // back key must then leave the dialogs below alone.
    static bool HoldsBackKey();

    void OnUpdate() override;

private:
    void Build();
    void Refresh();

    Platform::DesktopAdsSdk* m_ads = nullptr;
    Platform::Label* m_countdown = nullptr;
    Platform::Image* m_ring = nullptr;
    int m_shownSeconds = -1;
};

}  // namespace Tavrin
