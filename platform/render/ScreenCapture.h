#pragma once
// Screen capture: a rectangle of the finished frame written as a JPEG file, atomically (the old
// file survives a failed write). The frame is finished at the end-of-frame step, so a capture
// asked for earlier in the frame waits until then; one asked for in that step runs at once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/RenderSystem.h"

namespace Platform {

class ScreenCapture {
public:
    static constexpr int DEFAULT_QUALITY = 90;

    // Writes the rectangle (pixels from the bottom left of the screen) to `path`. `done` learns
    // whether the file was written. Without a GPU (the headless twin) there is no picture: the
    // failure is logged and reported, and no file is written.
    static void CaptureJpeg(const std::string& path, const PixelRect& rect, std::function<void(bool)> done = {},
                            int quality = DEFAULT_QUALITY);
    // The whole screen.
    static PixelRect FullScreen();

    // The whole screen as a lossless PNG (pictures for comparing one build's frames with
    // another's), at the end of this frame like CaptureJpeg.
    static void CapturePng(const std::string& path, std::function<void(bool)> done = {});

    // Encodes RGB rows (top row first) as JPEG bytes. False (with a logged error) on failure.
    static bool EncodeJpeg(const std::vector<uint8_t>& rgbTopDown, int width, int height, int quality, std::string& out);
    static bool EncodePng(const std::vector<uint8_t>& rgbTopDown, int width, int height, std::string& out);

private:
    // quality 0 writes a PNG.
    static void Capture(const std::string& path, const PixelRect& rect, std::function<void(bool)> done, int quality);
    static bool CaptureNow(const std::string& path, const PixelRect& rect, int quality);
};

}  // namespace Platform
