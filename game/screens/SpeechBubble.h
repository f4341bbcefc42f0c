#pragma once
// The pet's speech bubble on screen: a light rounded panel sized to its line, in near-black body
// text, on an overlay canvas of its own beneath the HUD and dialogs. The pet manager places and scales the bubble's object; the panel follows the
// object's scale and is kept inside the screen so a pet near the edge is read in full.
#include <string>

#include "game/progression/SpeechBubbleText.h"

namespace Platform {
class Image;
class Label;
class Object;
}  // namespace Platform

namespace Tavrin {

class SpeechBubble : public SpeechBubbleText {
public:
    // Under the UI manager's canvas: the HUD keeps to the edges and leaves the pet free, and a
    // dialog covers the bubble (dimmed with the board) instead of the bubble covering the dialog.
    static constexpr int SORTING_ORDER = -10;
    static constexpr float FONT_SIZE = 40.f;
    static constexpr float MAX_TEXT_WIDTH = 620.f;  // canvas units; longer lines wrap
    static constexpr float PADDING = 28.f;

    SpeechBubble() : SpeechBubbleText(LATE_UPDATE) {}

    // The bubble's object with its canvas; hidden until the pet speaks.
    static SpeechBubble* Create();

    void SetText(std::string_view text) override;
    void OnLateUpdate() override;
    Platform::Image* Panel() const { return m_panel; }
    Platform::Label* Line() const { return m_label; }

private:
    void Fit();

    Platform::Image* m_panel = nullptr;
    Platform::Label* m_label = nullptr;
};

}  // namespace Tavrin
