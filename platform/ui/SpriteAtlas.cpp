/*
 * Packs images into one RGBA buffer and hands out Sprite records that say where each one lies. The
 * constructor draws the built-in shapes by turning a distance to an outline into alpha for each
 * texel, then stores them through the same Add that takes outside pictures. Add looks up the name,
 * reserves space with Allocate, copies the rows and raises m_version, which lets a holder of a
 * copy notice new content.
 */
#include "platform/ui/SpriteAtlas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Debug.h"
#include "platform/render/Texture.h"

namespace Platform {

namespace {

// Empty texels to the right of and above each image, so filtering at an edge doesn't mix in a
// neighbour.
constexpr int PADDING = 2;

// Signed distance from a point to a rounded box centred at the origin: negative inside.
float RoundedBoxDistance(float px, float py, float halfWidth, float halfHeight, float radius) {
    // Measures how far the point lies past the corner circle's centre on each axis. With half
    // sizes 10 and radius 4, the point (10, 0) gives qx 4 and qy -6, so the result is 4 + 0 - 4 =
    // 0, right on the edge.
    const float qx = std::abs(px) - (halfWidth - radius);
    const float qy = std::abs(py) - (halfHeight - radius);
    const float outside = std::sqrt(std::max(qx, 0.f) * std::max(qx, 0.f) + std::max(qy, 0.f) * std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

// A white shape whose coverage comes from `alpha(x, y)` at texel centres relative to the middle.
template <class F>
std::vector<uint8_t> Shape(int width, int height, F alpha) {
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = static_cast<float>(x) + 0.5f - static_cast<float>(width) * 0.5f;
            const float py = static_cast<float>(y) + 0.5f - static_cast<float>(height) * 0.5f;
            uint8_t* t = &texels[(static_cast<size_t>(y) * width + x) * 4];
            // Colour stays white even where alpha is 0, so filtered edges don't darken.
            t[0] = t[1] = t[2] = 255;
            t[3] = static_cast<uint8_t>(std::clamp(alpha(px, py), 0.f, 1.f) * 255.f + 0.5f);
        }
    }
    return texels;
}

// The two limits must differ, as their difference is the divisor.
float Smoothstep(float lo, float hi, float v) {
    const float t = std::clamp((v - lo) / (hi - lo), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

}  // namespace

SpriteAtlas& SpriteAtlas::Shared() {
    static SpriteAtlas s_atlas;
    return s_atlas;
}

// The buffer needs its full size before Generate copies into it; zero bytes leave unused texels
// transparent.
SpriteAtlas::SpriteAtlas() : m_pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4, 0) { Generate(); }

void SpriteAtlas::Generate() {
    const std::vector<uint8_t> white(8 * 8 * 4, 255);
    m_white = Add("White", 8, 8, white.data());
    // Sample only the middle of the block so filtering never reaches its neighbours.
    const_cast<Sprite*>(m_white)->uv = Vector4((m_white->x + 3.f) / WIDTH, (m_white->y + 3.f) / HEIGHT,
                                                (m_white->x + 5.f) / WIDTH, (m_white->y + 5.f) / HEIGHT);

    const float r = static_cast<float>(ROUNDED_RADIUS);
    const int side = ROUNDED_RADIUS * 2 + 4;
    // The side is 132 and the half size 65, which leaves one clear texel around the shape. Alpha
    // is 0.5 on the outline and fades over one texel.
    const float half = static_cast<float>(side) * 0.5f - 1.f;
    const auto rounded = Shape(side, side, [=](float x, float y) { return 0.5f - RoundedBoxDistance(x, y, half, half, r); });
    // Corner radius plus the clear texel: borders of 65 on both sides leave 2 of the 132 texels to
    // stretch.
    const float edge = static_cast<float>(ROUNDED_RADIUS + 1);
    m_rounded = Add("Rounded", side, side, rounded.data(), Vector4(edge, edge, edge, edge));

    const float blur = static_cast<float>(SHADOW_BLUR);
    const int shadowSide = (ROUNDED_RADIUS + SHADOW_BLUR) * 2 + 4;
    // The box reaches 66 from the centre and the image 106, leaving 40 texels for the blur. Alpha
    // is full 20 texels inside the box edge and falls to zero 40 texels outside it, at the image
    // border.
    const float shadowHalf = r + 2.f;
    const auto shadow = Shape(shadowSide, shadowSide, [=](float x, float y) {
        const float d = RoundedBoxDistance(x, y, shadowHalf, shadowHalf, r);
        return 1.f - Smoothstep(-blur * 0.5f, blur, d);
    });
    const float shadowEdge = static_cast<float>(ROUNDED_RADIUS + SHADOW_BLUR + 1);
    m_shadow = Add("Shadow", shadowSide, shadowSide, shadow.data(), Vector4(shadowEdge, shadowEdge, shadowEdge, shadowEdge));

    const auto circle = Shape(side, side, [=](float x, float y) { return 0.5f - (std::sqrt(x * x + y * y) - r); });
    m_circle = Add("Circle", side, side, circle.data());
    const float thickness = r * 0.22f;
    const auto ring = Shape(side, side, [=](float x, float y) {
        // Distance to the middle line of the band, less half its thickness. With radius 64 the
        // band is about 14 texels thick, and its outer edge matches the disc.
        const float d = std::abs(std::sqrt(x * x + y * y) - (r - thickness * 0.5f)) - thickness * 0.5f;
        return 0.5f - d;
    });
    m_ring = Add("Ring", side, side, ring.data());
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    for (const auto& s : m_sprites) {
        if (s->name == name) return s.get();
    }
    return nullptr;
}

bool SpriteAtlas::Allocate(int width, int height, int& x, int& y) {
    // Also ensures that the image fits the width of a fresh shelf after the wrap below.
    if (width + PADDING > WIDTH || height + PADDING > HEIGHT) return false;
    // Images fill a shelf from left to right; a new shelf starts above the tallest image of the
    // last one. The white block takes x 0, so the rounded shape starts at 10 and the shadow at
    // 144.
    if (m_shelfX + width + PADDING > WIDTH) {
        m_shelfY += m_shelfHeight;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    if (m_shelfY + height + PADDING > HEIGHT) return false;
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += width + PADDING;
    m_shelfHeight = std::max(m_shelfHeight, height + PADDING);
    return true;
}

const Sprite* SpriteAtlas::Add(const std::string& name, int width, int height, const uint8_t* rgba, const Vector4& border) {
    // The new texels are ignored when the name is taken.
    if (const Sprite* existing = Find(name)) return existing;
    int x = 0, y = 0;
    // Allocate is tested last, so bad arguments use up no space.
    if (width <= 0 || height <= 0 || !rgba || !Allocate(width, height, x, y)) {
        Debug::LogError(fmt::format("The UI sprite atlas has no room for '{}' ({} x {}); it draws as a plain colour", name,
                                    width, height));
        return nullptr;
    }
    for (int row = 0; row < height; ++row) {
        // Source rows are packed tightly while atlas rows are WIDTH texels apart, hence one copy
        // per row.
        std::memcpy(&m_pixels[(static_cast<size_t>(y + row) * WIDTH + x) * 4], rgba + static_cast<size_t>(row) * width * 4,
                    static_cast<size_t>(width) * 4);
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->name = name;
    sprite->x = x;
    sprite->y = y;
    sprite->width = width;
    sprite->height = height;
    sprite->border = border;
    constexpr float ku = 1.f / static_cast<float>(WIDTH), kv = 1.f / static_cast<float>(HEIGHT);
    sprite->uv = Vector4(static_cast<float>(x) * ku, static_cast<float>(y) * kv, static_cast<float>(x + width) * ku,
                         static_cast<float>(y + height) * kv);
    m_sprites.push_back(std::move(sprite));
    ++m_version;
    // Each sprite has its own heap allocation, so this pointer stays valid when m_sprites grows.
    return m_sprites.back().get();
}

const Sprite* SpriteAtlas::Add(const std::string& name, const Texture& texture, const Vector4& border) {
    return Add(name, texture.Width(), texture.Height(), texture.Pixels().data(), border);
}

}  // namespace Platform
