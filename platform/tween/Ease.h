#pragma once
// Easing curves by their standard names. Each maps progress t in 0..1 to an eased progress that
// is exactly 0 at t = 0 and exactly 1 at t = 1 (the Back and Elastic families overshoot in
// between). Input outside 0..1 is clamped, so a tween sampled past its end stays at its end.
#include <cstdint>
#include <string_view>

namespace Platform {

enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;
// The usual overshoot of the Back family (about 10 % past the end).
constexpr float BACK_OVERSHOOT = 1.70158f;
// What every tween uses unless told otherwise.
constexpr Ease DEFAULT_EASE = Ease::OutQuad;

namespace EaseDetail {
// The curves with sines, powers of two, roots and bounces.
float Curved(Ease ease, float t, float overshoot);
inline float Power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
inline float InOutPower(float t, int n) {
    return t < 0.5f ? Power(2.f, n - 1) * Power(t, n) : 1.f - Power(-2.f * t + 2.f, n) * 0.5f;
}
}  // namespace EaseDetail

// Inline because every tween step calls it; the polynomial curves need no call at all.
inline float EaseValue(Ease ease, float t, float overshoot = BACK_OVERSHOOT) {
    // The ends are exact for every curve, so a finished tween lands on its end value.
    if (!(t > 0.f)) return 0.f;
    if (t >= 1.f) return 1.f;
    using EaseDetail::Power;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return Power(t, 2);
        case Ease::OutQuad: return 1.f - Power(1.f - t, 2);
        case Ease::InOutQuad: return EaseDetail::InOutPower(t, 2);
        case Ease::InCubic: return Power(t, 3);
        case Ease::OutCubic: return 1.f - Power(1.f - t, 3);
        case Ease::InOutCubic: return EaseDetail::InOutPower(t, 3);
        case Ease::InQuart: return Power(t, 4);
        case Ease::OutQuart: return 1.f - Power(1.f - t, 4);
        case Ease::InOutQuart: return EaseDetail::InOutPower(t, 4);
        case Ease::InQuint: return Power(t, 5);
        case Ease::OutQuint: return 1.f - Power(1.f - t, 5);
        case Ease::InOutQuint: return EaseDetail::InOutPower(t, 5);
        case Ease::InBack: return (overshoot + 1.f) * t * t * t - overshoot * t * t;
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + (overshoot + 1.f) * u * u * u + overshoot * u * u;
        }
        default: return EaseDetail::Curved(ease, t, overshoot);
    }
}

// "OutQuad" <-> Ease::OutQuad, for eases named in data files. Unknown names return false.
std::string_view EaseName(Ease ease);
bool EaseFromName(std::string_view name, Ease& out);

}  // namespace Platform
