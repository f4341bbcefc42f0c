#pragma once
// A floating number or text: it grows from three times its size with an overshoot in 0.25 s,
// rests for 0.5 s, then fades out while rising one world unit a second for 0.5 s, and ends.
// FloatingDigitDriver hands them out.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/ui/Floating.h"
#include "framework/ui/FloatingDriver.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Platform {
class Label;
}

namespace Orvix::UI {

class FloatingDigit : public Floating {
public:
    static constexpr float POP_SECONDS = 0.25f;
    static constexpr float REST_SECONDS = 0.5f;
    static constexpr float FADE_SECONDS = 0.5f;
    // The template FloatingDigitDriver makes labels from unless told otherwise: a rounded
    // display face with a soft shadow, as numbers over the sky are drawn.
    static constexpr const char* DEFAULT_TEMPLATE = "UI/FloatingDigit";
    static void RegisterDefaultTemplate();

    Platform::Ref<Platform::Label> m_valueText;

    // The colour's alpha is ignored: the label is opaque until it fades.
    void Activate(const Platform::Vector3& position, std::string_view text, const Platform::Color& color,
                  float baseScale, int32_t depth = 0);
    // The number in plain decimal digits, no group separators.
    void Activate(const Platform::Vector3& position, int64_t number, const Platform::Color& color, float baseScale,
                  int32_t depth = 0);

    const std::string& Text() const { return m_text; }
    bool IsDisappearing() const { return m_disappear; }

    int32_t UpdateDepth(int32_t depth) override { return 0; }
    void OnLateUpdate() override;

private:
    void Start(const Platform::Vector3& position, const Platform::Color& color, float baseScale);

    std::string m_stringBuilder;
    float m_activateTime = 0.f;
    Platform::Color m_color{1.f};
    float m_baseScale = 1.f;
    bool m_disappear = false;
    std::string m_text;
};

class FloatingDigitDriver : public FloatingDriver<FloatingDigitDriver, FloatingDigit> {
public:
    FloatingDigitDriver() { m_templatePathName = FloatingDigit::DEFAULT_TEMPLATE; }

    using FloatingDriver::Activate;
    FloatingDigit* Activate(const Platform::Vector3& position, int64_t number, const Platform::Color& color, float scale);
    FloatingDigit* Activate(const Platform::Vector3& position, std::string_view text, const Platform::Color& color,
                            float scale);
};

}  // namespace Orvix::UI
