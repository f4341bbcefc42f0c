#pragma once
// A number label that counts to a target over time, with tick sounds on the way. The number is
// written with the current culture's thousands separators ("1,100", "1.100", "1 100").
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace Platform {
class Label;
}

namespace Orvix::UI::Helper {

class ProgressivePoint : public Platform::Behaviour {
public:
    float m_duration = 1.f;
    Platform::Ref<Platform::Label> m_text;  // the label on the same object unless set
    std::string m_sfxClipName;
    float m_tickSfxInterval = 0.1f;

    bool EnableTickSound = true;

    void InitValue(int32_t value);
    void SetValue(int32_t curValue, int32_t dstValue, float duration);
    void SetValue(int32_t dstValue, float duration) { SetValue(m_curValue, dstValue, duration); }

    int32_t CurrentValue() const { return m_curValue; }
    int32_t TargetValue() const { return m_dstValue; }
    bool IsProgressing() const { return m_progressing; }
    // What the label shows.
    const std::string& ShownText() const { return m_stringBuilder; }

    void OnCreate() override;
    void OnUpdate() override;

private:
    void Show();
    void Tick(float dt);

    bool m_progressing = false;
    int32_t m_curValue = 0;
    int32_t m_dstValue = 0;
    int64_t m_diffValue = 0;  // 64 bits: the distance between two 32-bit values may not fit in 32
    float m_deltaPoint = 0.f;
    float m_latestSfxTime = 0.f;
    std::string m_stringBuilder;
};

}  // namespace Orvix::UI::Helper
