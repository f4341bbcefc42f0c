/*
 * Holds pictures as RGBA bytes in memory, bottom row first, and fills them from image files, PNG
 * bytes or SDL surfaces. Loading goes through FromSurface into CopyFromSurface, which flips and
 * converts the rows and then calls Apply. Each constructed texture takes a number from a shared
 * counter; its destructor puts that number on a released list, which TakeReleasedIds empties for
 * its caller.
 */
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Debug.h"

namespace Platform {

namespace {

uint32_t s_nextTextureId = 1;

// Never destroyed: objects held in statics release their ids during exit, after ordinary
// statics are gone.
std::vector<uint32_t>& ReleasedIds() {
    static auto* s_released = new std::vector<uint32_t>();
    return *s_released;
}

// Adding 0.5 rounds to nearest instead of truncating: 0.5 gives 128 and 1.0 gives 255. Clamping
// first keeps out-of-range colours from wrapping.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// White with magenta on one diagonal; point filtering keeps the four squares sharp when enlarged.
std::shared_ptr<Texture> MissingTexture(const std::string& name) {
    auto texture = std::make_shared<Texture>(2, 2, Color(1.f));
    texture->SetPixel(0, 0, Color(1.f, 0.f, 1.f, 1.f));
    texture->SetPixel(1, 1, Color(1.f, 0.f, 1.f, 1.f));
    texture->SetFilter(TextureFilter::Point);
    texture->SetName(name + " (missing)");
    return texture;
}

}  // namespace

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* loaded, const std::string& name) {
    if (!loaded) return nullptr;
    // The 1x1 size is a placeholder that CopyFromSurface replaces. The surface still belongs to
    // the caller, who frees it.
    auto texture = std::make_shared<Texture>(1, 1);
    texture->SetName(name);
    if (!texture->CopyFromSurface(loaded)) return nullptr;
    return texture;
}

bool Texture::CopyFromSurface(SDL_Surface* surface) { return surface && CopyFromSurface(surface, surface->w, surface->h); }

bool Texture::CopyFromSurface(SDL_Surface* surface, int width, int height) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    // The requested size can add padding but cannot crop the picture.
    width = std::max(width, surface->w);
    height = std::max(height, surface->h);
    const size_t row = static_cast<size_t>(width) * 4;
    const size_t bytes = row * static_cast<size_t>(height);
    // Some room to spare, so text that grows by a digit does not reallocate every time.
    if (m_pixels.capacity() < bytes) m_pixels.reserve(bytes + bytes / 4);
    // Clears whatever an earlier picture left, so padding is transparent black. Within the
    // reserved capacity this does not allocate.
    m_pixels.assign(bytes, 0);
    SDL_LockSurface(surface);
    bool ok = true;
    // Row by row straight into place, bottom row first, without an intermediate surface.
    for (int y = 0; y < surface->h && ok; ++y) {
        const auto* src = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        // The picture sits in the lower left corner with padding above and to the right. With 20
        // rows in a 32 row texture, source row 0 lands in row 19, row 19 in row 0, and rows 20 to
        // 31 stay clear. TextMesh relies on this for its UVs.
        uint8_t* dst = m_pixels.data() + static_cast<size_t>(surface->h - 1 - y) * row;
        ok = SDL_ConvertPixels(surface->w, 1, surface->format->format, src, surface->pitch, SDL_PIXELFORMAT_ABGR8888, dst,
                               static_cast<int>(row)) == 0;
    }
    SDL_UnlockSurface(surface);
    // Set even when a conversion failed, because the pixel buffer already has the new size and the
    // indexing in SetPixel and GetPixel depends on the two agreeing.
    m_width = width;
    m_height = height;
    Apply();
    return ok;
}

// Sizes below 1 become 1, so a texture has at least one texel.
Texture::Texture(int width, int height, Color fill)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_id(s_nextTextureId++) {
    m_pixels.resize(static_cast<size_t>(m_width) * m_height * 4);
    const uint8_t texel[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < m_pixels.size(); i += 4) std::memcpy(&m_pixels[i], texel, 4);
}

Texture::~Texture() { ReleasedIds().push_back(m_id); }

void Texture::TakeReleasedIds(std::vector<uint32_t>& out) {
    out.clear();
    // Swapping hands over the pending ids and leaves the caller's emptied vector as the new list,
    // so its storage is reused.
    std::swap(out, ReleasedIds());
}

// Failure yields the checker instead of null, so callers can use the result unchecked.
std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Debug::LogError(fmt::format("Cannot load the texture '{}' ({}); a placeholder checker is used", path, IMG_GetError()));
        return MissingTexture(path);
    }
    auto texture = FromSurface(loaded, path);
    SDL_FreeSurface(loaded);
    if (!texture) {
        Debug::LogError(fmt::format("Cannot convert the texture '{}' to RGBA; a placeholder checker is used", path));
        return MissingTexture(path);
    }
    return texture;
}

std::shared_ptr<Texture> Texture::Decode(const void* bytes, size_t size, const std::string& nameForLog) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SDL_Surface* loaded = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    // IMG_LoadPNG_RW leaves the stream open, so it is closed here whether or not decoding worked.
    if (rw) SDL_RWclose(rw);
    if (!loaded) {
        Debug::LogError(fmt::format("'{}' is not a readable PNG ({})", nameForLog, IMG_GetError()));
        // Unlike Load, this gives null on failure, so callers must check.
        return nullptr;
    }
    auto texture = FromSurface(loaded, nameForLog);
    SDL_FreeSurface(loaded);
    return texture;
}

// One instance, built on first use and shared, so changing its pixels would affect everyone using
// it.
const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> s_white = [] {
        auto t = std::make_shared<Texture>(1, 1, Color(1.f));
        t->SetName("White");
        return t;
    }();
    return s_white;
}

void Texture::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    // Row 0 is the bottom. In a texture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

Color Texture::GetPixel(int x, int y) const {
    // Outside the texture the answer is all zeros; coordinates do not wrap or clamp.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color(0.f);
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f);
}

}  // namespace Platform
