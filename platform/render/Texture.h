#pragma once
// RGBA8 textures, loaded from PNG (SDL2_image) or made in code. The pixels stay on the CPU side;
// the GPU side uploads them when it first draws with the texture and again after Apply().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct SDL_Surface;

namespace Platform {

enum class TextureFilter : uint8_t { Point, Bilinear };
enum class TextureWrap : uint8_t { Repeat, Clamp };

class Texture {
public:
    Texture(int width, int height, Color fill = Color(1.f));
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The PNG at `path`, or (with a logged error naming the file) a 2x2 magenta and white
    // checker so a missing asset shows as obviously missing instead of crashing.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // Decodes a PNG already in memory; null with a logged error when it is not one.
    static std::shared_ptr<Texture> Decode(const void* bytes, size_t size, const std::string& nameForLog);
    // A copy of an SDL surface of any pixel format (rows flipped so row 0 is the bottom).
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, const std::string& name);
    // Replaces the size and pixels with the surface's (rows flipped), keeping this texture's
    // identity, so the GPU side refreshes one texture instead of making a new one. The pixel
    // storage only grows. False when the surface's format cannot be converted.
    bool CopyFromSurface(SDL_Surface* surface);
    // The same into the lower-left corner of a texture of at least `width` x `height` (the rest
    // cleared to transparent), so a texture can keep one size while its contents change.
    bool CopyFromSurface(SDL_Surface* surface, int width, int height);
    // A one-texel white texture: what a material without a main texture samples.
    static const std::shared_ptr<Texture>& White();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Out-of-range coordinates are ignored (set) or read as transparent black (get).
    void SetPixel(int x, int y, const Color& color);
    Color GetPixel(int x, int y) const;
    // Row-major from the bottom row up, four bytes per texel.
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    std::vector<uint8_t>& MutablePixels() { return m_pixels; }
    // Marks the pixels changed so the GPU copy is refreshed.
    void Apply() { ++m_version; }

    TextureFilter Filter() const { return m_filter; }
    void SetFilter(TextureFilter filter) { m_filter = filter; ++m_version; }
    TextureWrap Wrap() const { return m_wrap; }
    void SetWrap(TextureWrap wrap) { m_wrap = wrap; ++m_version; }

    uint64_t Version() const { return m_version; }
    uint32_t Id() const { return m_id; }
    static void TakeReleasedIds(std::vector<uint32_t>& out);

private:
    std::string m_name;
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
    TextureFilter m_filter = TextureFilter::Bilinear;
    TextureWrap m_wrap = TextureWrap::Repeat;
    uint64_t m_version = 1;
    uint32_t m_id;
};

}  // namespace Platform
