#pragma once
// The one sprite atlas of the UI: every image region the UI draws lives in one RGBA texture, so
// images never break a draw. It starts with the shapes the screens are made of, generated at
// start-up at a size that stays crisp when scaled down: a white texel block (solid colour), a
// rounded rectangle and its soft shadow (nine-slice: corners keep their radius at any size), a
// disc and a ring. Pictures are added by name and copied in.
//
// Rows are stored bottom first, like every texture of the renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace Platform {

class Texture;

struct Sprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // texels in the atlas
    Vector4 border{0.f};                       // nine-slice border in texels: left, bottom, right, top
    Vector4 uv{0.f};                           // u0, v0, u1, v1
    Vector2 Size() const { return Vector2(static_cast<float>(width), static_cast<float>(height)); }
};

class SpriteAtlas {
public:
    // Wide enough for the generated shapes and a set of large digits side by side, and only as
    // tall as they need with room to spare: the atlas and its GPU copy are 4 bytes a texel.
    static constexpr int WIDTH = 1024;
    static constexpr int HEIGHT = 512;
    static constexpr int ROUNDED_RADIUS = 64;  // texels of the rounded rectangle's corner
    static constexpr int SHADOW_BLUR = 40;     // texels the shadow fades over beyond the corner

    static SpriteAtlas& Shared();

    const Sprite* Find(std::string_view name) const;
    // Copies RGBA texels (bottom row first). An existing name gives the sprite already there; a
    // full atlas gives null with a logged error.
    const Sprite* Add(const std::string& name, int width, int height, const uint8_t* rgba, const Vector4& border = Vector4(0.f));
    const Sprite* Add(const std::string& name, const Texture& texture, const Vector4& border = Vector4(0.f));

    const Sprite* White() const { return m_white; }
    const Sprite* Rounded() const { return m_rounded; }
    const Sprite* Shadow() const { return m_shadow; }
    const Sprite* Circle() const { return m_circle; }
    const Sprite* Ring() const { return m_ring; }

    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    uint64_t Version() const { return m_version; }

private:
    SpriteAtlas();
    bool Allocate(int width, int height, int& x, int& y);
    void Generate();

    std::vector<uint8_t> m_pixels;
    std::vector<std::unique_ptr<Sprite>> m_sprites;
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
    uint64_t m_version = 1;
    const Sprite* m_white = nullptr;
    const Sprite* m_rounded = nullptr;
    const Sprite* m_shadow = nullptr;
    const Sprite* m_circle = nullptr;
    const Sprite* m_ring = nullptr;
};

}  // namespace Platform
