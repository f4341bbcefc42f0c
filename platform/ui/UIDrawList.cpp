/*
 * Cuts the frame's quad stream into draws and converts colours to and from packed 32-bit RGBA.
 */
#include "platform/ui/UIDrawList.h"

namespace Platform {

void UIDrawPlan::Seal() {
    batches.clear();
    const uint32_t quads = QuadCount();
    for (uint32_t q = 0; q < quads; ++q) {
        // The first vertex speaks for all four of its quad; adding 0.5 before truncating rounds
        // the float to its page number.
        const auto page = static_cast<UIPage>(static_cast<uint8_t>(vertices[static_cast<size_t>(q) * 4].page + 0.5f));
        // A run of 40000 quads of one page becomes batches of 16384, 16384 and 7232.
        if (batches.empty() || batches.back().page != page || batches.back().quadCount == MAX_QUADS_PER_BATCH) {
            batches.push_back({q, 0, page});
        }
        ++batches.back().quadCount;
    }
}

uint32_t PackColor(const Color& c) {
    // Clamps first, then rounds to nearest: 0.5 gives 128.
    auto byte = [](float v) { return static_cast<uint32_t>(Clamp01(v) * 255.f + 0.5f); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

Color UnpackColor(uint32_t p) {
    constexpr float k = 1.f / 255.f;
    return Color(static_cast<float>(p & 0xff) * k, static_cast<float>((p >> 8) & 0xff) * k,
                 static_cast<float>((p >> 16) & 0xff) * k, static_cast<float>(p >> 24) * k);
}

}  // namespace Platform
