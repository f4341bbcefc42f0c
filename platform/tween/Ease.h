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

float EaseValue(Ease ease, float t, float overshoot = BACK_OVERSHOOT);

// "OutQuad" <-> Ease::OutQuad, for eases named in data files. Unknown names return false.
std::string_view EaseName(Ease ease);
bool EaseFromName(std::string_view name, Ease& out);

}  // namespace Platform
