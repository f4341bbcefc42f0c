/*
 * Computes the easing curves that need sines, powers, roots or bounces, and converts eases to and
 * from their names. EaseValue answers both ends and the other curves itself and passes the rest to
 * Curved, which therefore gets t strictly between 0 and 1. The name table is tied to the enum by
 * position alone.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace Platform {
namespace {

constexpr float PI = 3.14159265358979f;

// Four parabolas of equal steepness, each shifted and lifted so that neighbours meet at 1. At t =
// 1/2.75 the first gives 1, and the second gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float N = 7.5625f;
    constexpr float D = 2.75f;
    if (t < 1.f / D) return N * t * t;
    if (t < 2.f / D) {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D) {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

// Must keep the enum's order, since both lookups use the enumerator's value as the index.
constexpr std::string_view NAMES[EASE_COUNT] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

}  // namespace

namespace EaseDetail {

// The formulas rely on the caller for exact ends: InExpo at t = 0 would give 2^-10, about 0.001.
// Only InOutBack reads `s`.
float Curved(Ease ease, float t, float s) {
    switch (ease) {
        case Ease::InSine: return 1.f - std::cos(t * PI * 0.5f);
        case Ease::OutSine: return std::sin(t * PI * 0.5f);
        case Ease::InOutSine: return -(std::cos(PI * t) - 1.f) * 0.5f;
        case Ease::InExpo: return std::pow(2.f, 10.f * t - 10.f);
        case Ease::OutExpo: return 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) * 0.5f : (2.f - std::pow(2.f, -20.f * t + 10.f)) * 0.5f;
        case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) * 0.5f
                            : (std::sqrt(1.f - (-2.f * t + 2.f) * (-2.f * t + 2.f)) + 1.f) * 0.5f;
        case Ease::InElastic: {
            constexpr float C4 = 2.f * PI / 3.f;
            return -std::pow(2.f, 10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * C4);
        }
        case Ease::OutElastic: {
            constexpr float C4 = 2.f * PI / 3.f;
            // The 0.75 shift puts the sine at -1 for t = 0, so the curve starts at 1 - 1 = 0.
            return std::pow(2.f, -10.f * t) * std::sin((10.f * t - 0.75f) * C4) + 1.f;
        }
        case Ease::InOutElastic: {
            constexpr float C5 = 2.f * PI / 4.5f;
            // At t = 0.5 the angle is -1.125 * C5, a quarter turn back, so w = -1 and both halves
            // give 0.5.
            const float w = std::sin((20.f * t - 11.125f) * C5);
            return t < 0.5f ? -(std::pow(2.f, 20.f * t - 10.f) * w) * 0.5f : std::pow(2.f, -20.f * t + 10.f) * w * 0.5f + 1.f;
        }
        case Ease::InOutBack: {
            const float c = s * 1.525f;
            const float u = 2.f * t;
            // The halves meet at 0.5 whatever the overshoot, because c cancels out at u = 1.
            return t < 0.5f ? u * u * ((c + 1.f) * u - c) * 0.5f
                            : ((u - 2.f) * (u - 2.f) * ((c + 1.f) * (u - 2.f) + c) + 2.f) * 0.5f;
        }
        // The out curve run backwards and upside down.
        case Ease::InBounce: return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) * 0.5f : (1.f + OutBounce(2.f * t - 1.f)) * 0.5f;
        default: break;  // the polynomial curves are inline in the header
    }
    return t;
}

}  // namespace EaseDetail

std::string_view EaseName(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < EASE_COUNT ? NAMES[i] : std::string_view("Linear");
}

// Matches exactly, case included. `out` is left untouched on failure, so a caller can preset a
// fallback.
bool EaseFromName(std::string_view name, Ease& out) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        if (NAMES[i] == name) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

}  // namespace Platform
