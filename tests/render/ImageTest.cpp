// Textures from files and screen captures to JPEG, in the headless twin.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <unistd.h>

#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Texture.h"

using namespace Platform;

namespace {

// The process id in the folder name keeps test programs running side by side out of each other's
// files. Whatever already sits under that name is deleted first, so the caller starts with an
// empty directory. Removing it afterwards is the caller's job.
std::filesystem::path TempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("tavrin-render-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Collects the text of Error messages for as long as it is in scope. The sink captures this
// object's address, so a log has to stay where it was built, and the destructor unhooks the sink
// before the lines it writes to are gone.
struct ErrorLog {
    std::vector<std::string> lines;
    int sink;
    ErrorLog() {
        sink = Debug::AddSink([this](Debug::Severity s, std::string_view text) {
            // The view is turned into a string of its own here, so a stored line does not depend
            // on the logger's buffer after the call.
            if (s == Debug::Severity::Error) lines.emplace_back(text);
        });
    }
    ~ErrorLog() { Debug::RemoveSink(sink); }
};

TEST(Texture, APngLoadsWithItsBottomRowFirst) {
    const auto dir = TempDir("png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    auto* px = static_cast<uint32_t*>(s->pixels);
    // Top row red, bottom row blue (ABGR8888 in memory is R, G, B, A).
    const uint32_t red = SDL_MapRGBA(s->format, 255, 0, 0, 255), blue = SDL_MapRGBA(s->format, 0, 0, 255, 255);
    px[0] = px[1] = red;
    // SDL gives the pitch in bytes and px counts 32-bit pixels, hence the division by 4. Going by
    // the pitch rather than the width finds the second row even when rows are padded.
    px[s->pitch / 4] = px[s->pitch / 4 + 1] = blue;
    const std::string path = (dir / "t.png").string();
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);

    auto texture = Texture::Load(path);
    ASSERT_EQ(texture->Width(), 2);
    // Texture rows count from the bottom while surface rows count from the top, so y = 0 must give
    // the blue row that was written second.
    EXPECT_EQ(texture->GetPixel(0, 0), Color(0.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(texture->GetPixel(1, 1), Color(1.f, 0.f, 0.f, 1.f));
    std::filesystem::remove_all(dir);
}

// Text refills one texture on every change: size, pixels and row order must follow each new
// surface whatever its format, while the texture stays the same one for the GPU side.
TEST(Texture, RefilledFromSurfacesItKeepsItsIdentityAndTakesTheirSizeAndPixels) {
    auto texture = std::make_shared<Texture>(1, 1);
    const uint32_t id = texture->Id();
    struct Case {
        int w, h;
        uint32_t format;
    };
    // The sizes grow and then become narrower but taller, so neither old dimension can survive
    // unnoticed. The last case has three bytes per pixel: a row of 2 pixels fills 6 bytes, SDL
    // pads it to 8, and a copy that ignored the pitch would skew the rows.
    const Case cases[] = {{5, 3, SDL_PIXELFORMAT_ARGB8888}, {12, 7, SDL_PIXELFORMAT_ABGR8888}, {2, 9, SDL_PIXELFORMAT_RGB24}};
    for (const Case& c : cases) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, c.format);
        ASSERT_NE(s, nullptr);
        // Top row green, the rest dark red, in whatever layout the format has.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 100, 0, 0, 255));
        SDL_Rect top{0, 0, c.w, 1};
        SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 0, 255, 0, 255));
        // Read again on each pass, so every single refill has to raise the version, not just the
        // first.
        const uint64_t version = texture->Version();
        ASSERT_TRUE(texture->CopyFromSurface(s));
        SDL_FreeSurface(s);
        EXPECT_EQ(texture->Id(), id);
        EXPECT_GT(texture->Version(), version) << "the GPU copy is refreshed";
        EXPECT_EQ(texture->Width(), c.w);
        EXPECT_EQ(texture->Height(), c.h);
        // The texture holds four bytes per pixel whatever the source had: the 2 by 9 RGB24 surface
        // becomes 72 bytes, not 54.
        EXPECT_EQ(texture->Pixels().size(), static_cast<size_t>(c.w) * c.h * 4);
        // The top right corner is the last pixel of the last texture row, so green here shows that
        // both the flip and the new width were applied.
        EXPECT_EQ(texture->GetPixel(c.w - 1, c.h - 1), Color(0.f, 1.f, 0.f, 1.f)) << c.w << "x" << c.h;
        // The bottom left pixel is dark red. Its byte 100 must come back as exactly 100/255, which
        // rules out any scaling or colour conversion on the way.
        EXPECT_EQ(texture->GetPixel(0, 0).r, 100.f / 255.f);
    }
}

TEST(Texture, AMissingFileIsLoggedAndShowsAsACheckerPlaceholder) {
    ErrorLog log;
    auto texture = Texture::Load("assets/render/no-such-texture.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->GetPixel(0, 0), Color(1.f, 0.f, 1.f, 1.f));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no-such-texture.png"), std::string::npos);
}

// Unlike Load, Decode gives null on bad input and leaves the choice of a replacement to its
// caller. The size passed includes the string's closing zero, 25 bytes in all.
TEST(Texture, BytesThatAreNotAPngAreRefused) {
    ErrorLog log;
    const char junk[] = "definitely not a picture";
    EXPECT_EQ(Texture::Decode(junk, sizeof junk, "junk"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(ScreenCapture, EncodedJpegDecodesToThePictureSize) {
    const int w = 40, h = 24;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = y < h / 2 ? 250 : 10;  // top half red
            p[1] = 20;
            p[2] = y < h / 2 ? 10 : 240;  // bottom half blue
        }
    }
    std::string jpeg;
    ASSERT_TRUE(ScreenCapture::EncodeJpeg(rgb, w, h, 90, jpeg));
    ASSERT_GT(jpeg.size(), 4u);
    // FF D8 is the marker that opens a JPEG stream.
    EXPECT_EQ(static_cast<uint8_t>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(jpeg[1]), 0xD8);
    SDL_RWops* rw = SDL_RWFromConstMem(jpeg.data(), static_cast<int>(jpeg.size()));
    // The 1 makes SDL_image close the reader. The reader points straight into the encoded string,
    // which therefore has to outlive the decoding.
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->w, w);
    EXPECT_EQ(decoded->h, h);
    Uint8 r, g, b;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    // Pixel 2 * 40 + 5 = 85 is row 2, column 5, well above the colour edge at row 12. JPEG is
    // lossy, so the checks below use wide limits instead of the exact 250 and 10.
    SDL_GetRGB(static_cast<uint32_t*>(rgba->pixels)[2 * w + 5], rgba->format, &r, &g, &b);
    EXPECT_GT(r, 200) << "the top row stays on top";
    EXPECT_LT(b, 60);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(decoded);
}

TEST(ScreenCapture, EncodedPngDecodesToTheSamePixels) {
    const int w = 7, h = 5;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    // 251 is prime, so the 105 bytes of this picture all differ: byte 7 is 259 % 251 = 8. Swapped
    // channels, pixels or rows cannot go unnoticed.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37 % 251);
    std::string png;
    ASSERT_TRUE(ScreenCapture::EncodePng(rgb, w, h, png));
    SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    ASSERT_NE(decoded, nullptr);
    SDL_Surface* rgbSurface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB24, 0);
    ASSERT_NE(rgbSurface, nullptr);
    ASSERT_EQ(rgbSurface->w, w);
    ASSERT_EQ(rgbSurface->h, h);
    for (int y = 0; y < h; ++y) {
        // A row holds 21 bytes of pixels but the pitch may be larger, so rows are compared one at
        // a time and padding is left out.
        const auto* row = static_cast<const uint8_t*>(rgbSurface->pixels) + static_cast<size_t>(y) * rgbSurface->pitch;
        EXPECT_EQ(std::vector<uint8_t>(row, row + w * 3),
                  std::vector<uint8_t>(rgb.begin() + y * w * 3, rgb.begin() + (y + 1) * w * 3))
            << "row " << y << " (lossless, top row first)";
    }
    SDL_FreeSurface(rgbSurface);
    SDL_FreeSurface(decoded);
}

TEST(ScreenCapture, TooFewBytesAreRefused) {
    ErrorLog log;
    std::string jpeg;
    // A 40 by 24 picture needs 2880 bytes and gets 10; the encoder has to notice before reading
    // past the end.
    EXPECT_FALSE(ScreenCapture::EncodeJpeg(std::vector<uint8_t>(10), 40, 24, 90, jpeg));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(ScreenCapture, WithoutAGpuNothingIsWrittenAndTheFailureIsReported) {
    const auto dir = TempDir("capture");
    HeadlessHost host;
    ErrorLog log;
    const std::string path = (dir / "share.jpg").string();
    int calls = 0;
    // Starts as true so that the false expected below can only have come from the callback.
    bool result = true;
    // The callback holds references to locals of this test, which works because it runs inside the
    // Step below, while they still exist.
    ScreenCapture::CaptureJpeg(path, ScreenCapture::FullScreen(), [&](bool ok) {
        ++calls;
        result = ok;
    });
    EXPECT_EQ(calls, 0) << "the capture waits for the frame to be finished";
    host.Step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(log.lines.size(), 1u);
    std::filesystem::remove_all(dir);
}

}  // namespace
