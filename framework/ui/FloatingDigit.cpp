/*
 * Takes one label through pop, rest and fade with a single time stamp and one flag. Both Activate
 * overloads of the label fill m_text first and then call Start, which places the label, writes its
 * text and resets the stamp and the flag. OnLateUpdate picks the phase from the time since the
 * stamp, which moves forward once, when the pop ends. The driver's overloads get a label from the
 * pool and pass the request on to it.
 */
#include "framework/ui/FloatingDigit.h"

#include <charconv>

#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"

namespace Orvix::UI {

void FloatingDigit::RegisterDefaultTemplate() {
    if (Platform::Templates::Has(DEFAULT_TEMPLATE)) return;
    Platform::Templates::Register(DEFAULT_TEMPLATE, [](Platform::Object& root) {
        auto* label = root.AddComponent<Platform::Label>();
        label->SetStyle(Platform::FontStyle::Display);
        label->SetFontSize(56.f);
        label->SetBestFit(false);
        label->SetShadow(true);
        label->SetRaycastTarget(false);
        label->Rect().SetSize(Platform::Vector2(360.f, 96.f));
        auto* digit = root.AddComponent<FloatingDigit>();
        digit->m_valueText = label;
    });
}

void FloatingDigit::Start(const Platform::Vector3& position, const Platform::Color& color, float baseScale) {
    Floating::Activate(position);
    // The label gets this opaque colour back on every start, which also undoes the alpha that an
    // earlier fade left on a reused label.
    m_color = Platform::Color(color.r, color.g, color.b, 1.f);
    m_baseScale = baseScale;
    if (Platform::Label* label = m_valueText.Get()) {
        label->SetColor(m_color);
        label->SetText(m_text);
    }
    // Matches the pop's first value: at t = 0, v is -1 and the factor is 3, so there is no jump
    // when the first late update runs.
    CachedTransform().SetLocalScale(Platform::Vector3(3.f * m_baseScale));
    m_disappear = false;
    m_activateTime = Platform::Time::Elapsed();
}

void FloatingDigit::Activate(const Platform::Vector3& position, std::string_view text, const Platform::Color& color,
                             float baseScale, int32_t depth) {
    m_text.assign(text.data(), text.size());
    Start(position, color, baseScale);
}

void FloatingDigit::Activate(const Platform::Vector3& position, int64_t number, const Platform::Color& color,
                             float baseScale, int32_t depth) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), number);
    // to_chars writes no terminator, so its end pointer marks the length. The longest value, the
    // lowest int64_t, takes 20 characters and fits in the 24.
    m_text.assign(digits, result.ptr);
    Start(position, color, baseScale);
}

void FloatingDigit::OnLateUpdate() {
    if (!IsValid()) return;
    const float now = Platform::Time::Elapsed();
    float t = now - m_activateTime;
    if (!m_disappear) {
        float factor = 1.f;
        if (t > POP_SECONDS) {
            m_disappear = true;
            // Rest and fade count from here. The factor stays 1 on this frame, so the label lands
            // on its base scale.
            m_activateTime = now;
        } else {
            // OutBack from 3 to 1 over the pop.
            const float v = t / POP_SECONDS - 1.f;
            // Halfway, at t = 0.125, v is -0.5 and the factor about 0.82: the label dips below its
            // base size before it settles at 1.
            factor = (1.f - 3.f) * (v * v * (2.70158f * v + 1.70158f) + 1.f) + 3.f;
        }
        CachedTransform().SetLocalScale(Platform::Vector3(m_baseScale * factor));
    } else {
        if (t > REST_SECONDS + FADE_SECONDS) {
            Release();
            return;
        }
        if (t > REST_SECONDS) {
            // At t = 0.75 the fade is half done and alpha is 0.5.
            if (Platform::Label* label = m_valueText.Get()) label->SetAlpha(1.f - (t - REST_SECONDS) / FADE_SECONDS);
            Nudge(Platform::Vector3(0.f, Platform::Time::DeltaTime(), 0.f));
        }
    }
    Floating::OnLateUpdate();
}

FloatingDigit* FloatingDigitDriver::Activate(const Platform::Vector3& position, int64_t number,
                                             const Platform::Color& color, float scale) {
    FloatingDigit* label = Activate();
    if (label) label->Activate(position, number, color, scale, ++m_depth);
    return label;
}

FloatingDigit* FloatingDigitDriver::Activate(const Platform::Vector3& position, std::string_view text,
                                             const Platform::Color& color, float scale) {
    FloatingDigit* label = Activate();
    if (label) label->Activate(position, text, color, scale, ++m_depth);
    return label;
}

}  // namespace Orvix::UI
