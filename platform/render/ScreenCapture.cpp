/*
 * Turns a rectangle of the rendered frame into an image file. A request runs at once in the
 * end-of-frame phase and is queued for that phase otherwise; it then clips the rectangle, reads
 * the pixels back, encodes them in memory and writes the result to disk. One integer, the quality,
 * travels the whole path and also picks the format: above 0 means JPEG, 0 means PNG. A failing
 * step logs its reason and returns false, which ends up in the caller's callback.
 */
#include "platform/render/ScreenCapture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/services/AtomicFile.h"

namespace Platform {

namespace {

// An SDL stream that appends everything written to a string.
SDL_RWops* StringWriter(std::string& out) {
    // The stream borrows `out`, so the string has to outlive it.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size()); };
    // Offset and origin are ignored and the end is reported, since output can only be appended.
    // This suits encoders that write front to back.
    rw->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // SDL expects the number of objects written here, not the number of bytes.
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

// Clamps both corners rather than the size, so a part hanging off the screen is cut away: on a
// 1920 wide screen, x = -10 with width 100 becomes x = 0 with width 90. A rectangle wholly outside
// collapses to zero width or height, which CaptureNow rejects.
PixelRect ClampToScreen(const PixelRect& rect) {
    const Engine& engine = Engine::Current();
    const int x0 = std::clamp(rect.x, 0, engine.ScreenWidth());
    const int y0 = std::clamp(rect.y, 0, engine.ScreenHeight());
    const int x1 = std::clamp(rect.x + rect.width, 0, engine.ScreenWidth());
    const int y1 = std::clamp(rect.y + rect.height, 0, engine.ScreenHeight());
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

PixelRect ScreenCapture::FullScreen() {
    const Engine& engine = Engine::Current();
    return {0, 0, engine.ScreenWidth(), engine.ScreenHeight()};
}

namespace {

bool Encode(const std::vector<uint8_t>& rgbTopDown, int width, int height, int quality, std::string& out) {
    const char* kind = quality > 0 ? "JPEG" : "PNG";
    // Three bytes per pixel, so 640x480 needs 921600. Widening to size_t first keeps the product
    // from overflowing an int.
    if (width <= 0 || height <= 0 || rgbTopDown.size() < static_cast<size_t>(width) * height * 3) {
        Debug::LogError(fmt::format("Cannot encode a {}x{} picture from {} bytes", width, height, rgbTopDown.size()));
        return false;
    }
    // The surface points into the vector without copying, hence the const_cast and the tightly
    // packed pitch of width * 3. Freeing the surface leaves the pixels alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgbTopDown.data()), width, height, 24,
                                                              width * 3, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        Debug::LogError(fmt::format("Cannot wrap the captured pixels: {}", SDL_GetError()));
        return false;
    }
    out.clear();
    SDL_RWops* rw = StringWriter(out);
    // Starting at failure sends a stream that could not be created down the same error path as a
    // failed encode.
    int result = -1;
    // The argument 1 hands the stream to SDL_image, which closes it and so frees it through the
    // close callback.
    if (rw) result = quality > 0 ? IMG_SaveJPG_RW(surface, rw, 1, std::clamp(quality, 1, 100)) : IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (result != 0 || out.empty()) {
        Debug::LogError(fmt::format("{} encoding failed: {}", kind, IMG_GetError()));
        return false;
    }
    return true;
}

}  // namespace

bool ScreenCapture::EncodeJpeg(const std::vector<uint8_t>& rgbTopDown, int width, int height, int quality, std::string& out) {
    // Raised to at least 1, because 0 would select PNG in Encode.
    return Encode(rgbTopDown, width, height, std::max(quality, 1), out);
}

bool ScreenCapture::EncodePng(const std::vector<uint8_t>& rgbTopDown, int width, int height, std::string& out) {
    return Encode(rgbTopDown, width, height, 0, out);
}

bool ScreenCapture::CaptureNow(const std::string& path, const PixelRect& requested, int quality) {
    const PixelRect rect = ClampToScreen(requested);
    if (rect.width <= 0 || rect.height <= 0) {
        Debug::LogError(fmt::format("Screen capture to '{}' asked for an empty rectangle ({}, {}, {}x{})", path, requested.x,
                                    requested.y, requested.width, requested.height));
        return false;
    }
    std::vector<uint8_t> rgb;
    if (!Engine::Current().System<RenderSystem>().ReadPixels(rect, rgb)) {
        Debug::LogError(fmt::format("Screen capture to '{}' needs graphics; running without a GPU, nothing was written", path));
        return false;
    }
    std::string encoded;
    if (!Encode(rgb, rect.width, rect.height, quality, encoded)) return false;
    std::string error;
    // Reached only with a complete encoded picture, so a failed read or encode leaves an existing
    // file as it was.
    if (!WriteFileAtomically(path, encoded, &error)) {
        Debug::LogError(fmt::format("Screen capture could not be saved to '{}': {}", path, error));
        return false;
    }
    return true;
}

void ScreenCapture::CaptureJpeg(const std::string& path, const PixelRect& rect, std::function<void(bool)> done, int quality) {
    Capture(path, rect, std::move(done), std::max(quality, 1));
}

void ScreenCapture::Capture(const std::string& path, const PixelRect& rect, std::function<void(bool)> done, int quality) {
    Engine& engine = Engine::Current();
    if (engine.InEndOfFramePhase()) {
        const bool ok = CaptureNow(path, rect, quality);
        if (done) done(ok);
        return;
    }
    // Path and rectangle are captured by value because the caller's arguments may be gone when
    // this runs.
    engine.System<RenderSystem>().AtEndOfFrame([path, rect, done = std::move(done), quality] {
        const bool ok = CaptureNow(path, rect, quality);
        if (done) done(ok);
    });
}

void ScreenCapture::CapturePng(const std::string& path, std::function<void(bool)> done) {
    Capture(path, FullScreen(), std::move(done), 0);
}

}  // namespace Platform
