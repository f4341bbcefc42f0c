#pragma once
// Moves a 0..1 gauge to a target value over time and stops exactly on it, from either side.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace Platform {
class Slider;
}

namespace Orvix::UI::Helper {

class ProgressiveSlider : public Platform::Behaviour {
public:
    float m_duration = 1.f;
    Platform::Ref<Platform::Slider> m_slider;  // the slider on the same object unless set

    void InitValue(float value);
    void SetValue(float curValue, float dstValue, float duration);
    void SetValue(float dstValue, float duration) { SetValue(m_curValue, dstValue, duration); }

    float CurrentValue() const { return m_curValue; }
    bool IsProgressing() const { return m_progressing; }

    void OnCreate() override;
    void OnUpdate() override;

protected:
    // Puts the current value on the gauge: the slider's value unless a subclass draws it.
    virtual void Show();

private:

    bool m_progressing = false;
    float m_curValue = 0.f;
    float m_dstValue = 0.f;
    float m_diffValue = 0.f;
};

}  // namespace Orvix::UI::Helper
