#pragma once
// What the UI hands the GPU: one stream of quads for every canvas of the frame, in drawing order.
// Each vertex says which atlas it samples (the sprite atlas, or the glyph atlas plain or blurred
// for soft shadows). A draw covers one run of quads of the same page, so each pixel runs only the
// shader its page needs: a software rasteriser runs every branch of a shader for every pixel, and
// the blur's taps would otherwise be paid by every image and letter.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace Platform {

enum class UIPage : uint8_t { Sprite = 0, Glyph = 1, GlyphSoft = 2 };

struct UIVertex {
    float x, y;    // local units while a graphic keeps it; screen pixels in the frame's stream
    float u, v;    // into the atlas of `page`
    uint32_t color;  // RGBA8, red in the lowest byte
    float page;
};

struct UIBatch {
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
    UIPage page = UIPage::Sprite;
};

struct UIDrawPlan {
    // 16-bit indices reach 65536 vertices: 16384 quads per draw.
    static constexpr uint32_t MAX_QUADS_PER_BATCH = 16384;

    std::vector<UIVertex> vertices;  // four per quad: bottom left, top left, top right, bottom right
    std::vector<UIBatch> batches;
    int screenWidth = 0;
    int screenHeight = 0;

    uint32_t QuadCount() const { return static_cast<uint32_t>(vertices.size() / 4); }
    void Clear() {
        vertices.clear();
        batches.clear();
    }
    // Cuts the stream into draws: at each change of page, and where a run outgrows one index range.
    void Seal();
};

uint32_t PackColor(const Color& c);
Color UnpackColor(uint32_t packed);

}  // namespace Platform
