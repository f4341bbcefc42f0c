#pragma once
// Draws the pet's speech bubble in front of the main camera until the on-screen UI draws it: a
// light panel with the line in near-black, at the canvas point where the pet manager put the
// bubble anchor, scaled with the anchor's pop-in and pop-out. It goes on the bubble anchor and
// shows only while the anchor is active.
#include <string>

#include "game/progression/SpeechBubbleText.h"
#include "platform/core/Ref.h"

namespace Platform {
class Object;
class TextMesh;
}  // namespace Platform

namespace Tavrin {

class SpeechBubbleWorldLabel : public SpeechBubbleText {
public:
    // How far in front of the camera the bubble floats, in world units.
    static constexpr float DISTANCE = 6.f;
    static constexpr float CHARACTER_SIZE = 0.14f;

    SpeechBubbleWorldLabel() : SpeechBubbleText(LATE_UPDATE) {}

    void SetText(std::string text) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void EnsureVisual();

    Platform::Ref<Platform::Object> m_visual;
    Platform::Ref<Platform::Object> m_panel;
    Platform::Ref<Platform::TextMesh> m_label;
};

}  // namespace Tavrin
