#pragma once
// The text of the pet's speech bubble, as the pet manager sets it. On its own it only holds the
// line; a screen that draws the bubble derives from it (or reads Text() each frame), so the pet
// rules stay the same whatever draws them.
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Component.h"

namespace Tavrin {

class SpeechBubbleText : public Platform::Component {
public:
    explicit SpeechBubbleText(uint8_t frameHooks = NONE) : Platform::Component(frameHooks) {}

    // Kept in the label's own storage, which grows only for a longer text.
    virtual void SetText(std::string_view text) { m_text.assign(text.data(), text.size()); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace Tavrin
