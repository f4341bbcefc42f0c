#include "platform/ui/UIDrawList.h"

#include <algorithm>

namespace Platform {

void UIDrawPlan::Seal() {
    batches.clear();
    const uint32_t quads = QuadCount();
    for (uint32_t first = 0; first < quads; first += MAX_QUADS_PER_BATCH) {
        batches.push_back({first, std::min(MAX_QUADS_PER_BATCH, quads - first)});
    }
}

uint32_t PackColor(const Color& c) {
    auto byte = [](float v) { return static_cast<uint32_t>(Clamp01(v) * 255.f + 0.5f); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

Color UnpackColor(uint32_t p) {
    constexpr float k = 1.f / 255.f;
    return Color(static_cast<float>(p & 0xff) * k, static_cast<float>((p >> 8) & 0xff) * k,
                 static_cast<float>((p >> 16) & 0xff) * k, static_cast<float>(p >> 24) * k);
}

}  // namespace Platform
