#pragma once
// A whole number drawn with digit images, one image per decimal place, laid out right to left
// and re-centred on the text's base position. The digits come from the UI's sprite atlas
// (DigitSprites makes them from the display face once). Places beyond the images available are
// not shown (the lowest ones are); a negative number shows a minus sign in the next place; 0
// shows nothing, like an empty counter.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Platform {
class Image;
struct Sprite;
}  // namespace Platform

namespace Orvix::UI {

// "digit_0" .. "digit_9" and "digit_minus" in the shared sprite atlas, rendered once from the
// display face at a size that stays crisp on a 1080-wide canvas.
class DigitSprites {
public:
    static constexpr int PIXELS = 96;
    // The ten digits, index = digit.
    static const std::vector<const Platform::Sprite*>& Digits();
    static const Platform::Sprite* Minus();
};

class SpriteText : public Platform::Behaviour {
public:
    int32_t m_maxPlace = 4;
    Platform::Ref<Platform::Image> m_refRenderer;       // the first place; the others copy it
    std::vector<const Platform::Sprite*> m_refSprites;  // digits 0 to 9; DigitSprites unless set
    const Platform::Sprite* m_minusSprite = nullptr;    // DigitSprites' minus unless set
    // Canvas units per texel of a digit image in the layout's spacing.
    float m_unitsPerTexel = 1.f;

    const Platform::Color& Color() const { return m_color; }
    void SetColor(const Platform::Color& color);

    void SetNumber(int64_t number);
    // Decimal digits of the number, 0 for 0 (the sign does not count).
    static int GetPlaceCount(int64_t number);
    // UI images draw in sibling order: the places follow the first one directly.
    void UpdateRenderOrder(int baseOrder);

    // After SetNumber: the places shown, and the image of each (0: least significant).
    int ShownPlaces() const { return m_count; }
    const Platform::Sprite* ShownSprite(int place) const;
    Platform::Image* Place(int place) const;

    void OnCreate() override;

private:
    Platform::Vector3 m_basePosition{0.f};
    Platform::Color m_color{1.f};
    std::vector<Platform::Ref<Platform::Image>> m_renderers;
    std::vector<const Platform::Sprite*> m_shown;  // scratch, kept to avoid allocating per call
    int m_count = 0;
};

}  // namespace Orvix::UI
