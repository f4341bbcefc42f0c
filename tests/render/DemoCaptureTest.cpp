// Runs "tavrin --demo render" in a virtual X server with Mesa's software GL and checks the frame it
// captured: the size, that something was drawn, the sky gradient's direction, and that the part
// of the plinth in the tower's shadow is darker than the part in the sun.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <sstream>

namespace {

struct Rgb {
    float r = 0.f, g = 0.f, b = 0.f;
    float Luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

class Picture {
public:
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    bool Ok() const { return m_surface != nullptr; }
    int Width() const { return m_surface->w; }
    int Height() const { return m_surface->h; }
    // The mean colour of a 5 x 5 patch (JPEG blurs single pixels), from the top left.
    Rgb At(int cx, int cy) const {
        Rgb sum;
        int n = 0;
        for (int y = cy - 2; y <= cy + 2; ++y) {
            for (int x = cx - 2; x <= cx + 2; ++x) {
                if (x < 0 || y < 0 || x >= Width() || y >= Height()) continue;
                const auto* p = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
                sum.r += p[0] / 255.f;
                sum.g += p[1] / 255.f;
                sum.b += p[2] / 255.f;
                ++n;
            }
        }
        return {sum.r / n, sum.g / n, sum.b / n};
    }

private:
    SDL_Surface* m_surface = nullptr;
};

class DemoCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::filesystem::temp_directory_path() / ("tavrin-demo-capture-" + std::to_string(::getpid()));
        std::filesystem::remove_all(s_dir);
        std::filesystem::create_directories(s_dir);
        // Start the search for a free display away from where other tests' servers start, and try
        // again once if another server took the number at the same moment.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::string display = std::to_string(200 + (::getpid() + attempt * 37) % 600);
            const std::string command = "LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -n " + display +
                                        " -s '-screen 0 1280x1024x24' '" + std::string(TAVRIN_EXE) +
                                        "' --demo render --frames 150 --data-dir '" + s_dir.string() + "' > '" +
                                        (s_dir / "log.txt").string() + "' 2>&1";
            s_status = std::system(command.c_str());
            if (s_status == 0 || Log().find("Xvfb failed to start") == std::string::npos) break;
        }
        std::ifstream probes(s_dir / "render-demo.json");
        std::stringstream text;
        text << probes.rdbuf();
        s_probes = nlohmann::json::parse(text.str(), nullptr, false);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_dir); }

    static std::string Log() {
        std::ifstream log(s_dir / "log.txt");
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }
    static Rgb Expected(const char* key) {
        const auto& c = s_probes[key];
        return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>()};
    }
    static Rgb Sample(const Picture& picture, const char* key) {
        const auto& p = s_probes[key];
        return picture.At(p[0].get<int>(), p[1].get<int>());
    }

    static inline std::filesystem::path s_dir;
    static inline int s_status = -1;
    static inline nlohmann::json s_probes;
};

TEST_F(DemoCapture, TheDemoRunsAndWritesItsCapture) {
    ASSERT_EQ(s_status, 0) << Log();
    ASSERT_TRUE(std::filesystem::exists(s_dir / "render-demo.jpg")) << Log();
    ASSERT_TRUE(s_probes.is_object()) << Log();
}

TEST_F(DemoCapture, ThePictureHasTheScreensSizeAndIsNotBlank) {
    Picture picture((s_dir / "render-demo.jpg").string());
    ASSERT_TRUE(picture.Ok()) << Log();
    EXPECT_EQ(picture.Width(), s_probes["width"].get<int>());
    EXPECT_EQ(picture.Height(), s_probes["height"].get<int>());
    // A blank frame is one colour; the scene spreads over many levels of brightness.
    float lo = 1.f, hi = 0.f;
    for (int y = 10; y < picture.Height(); y += 37) {
        for (int x = 10; x < picture.Width(); x += 29) {
            const float l = picture.At(x, y).Luma();
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    }
    EXPECT_GT(hi - lo, 0.3f);
}

TEST_F(DemoCapture, TheSkyRunsFromItsBottomColourToItsTopColour) {
    Picture picture((s_dir / "render-demo.jpg").string());
    ASSERT_TRUE(picture.Ok()) << Log();
    const Rgb top = Sample(picture, "sky_top_pixel"), bottom = Sample(picture, "sky_bottom_pixel");
    const Rgb wantTop = Expected("sky_top"), wantBottom = Expected("sky_bottom");
    constexpr float TOLERANCE = 0.06f;
    EXPECT_NEAR(top.r, wantTop.r, TOLERANCE);
    EXPECT_NEAR(top.g, wantTop.g, TOLERANCE);
    EXPECT_NEAR(top.b, wantTop.b, TOLERANCE);
    EXPECT_NEAR(bottom.r, wantBottom.r, TOLERANCE);
    EXPECT_NEAR(bottom.g, wantBottom.g, TOLERANCE);
    EXPECT_NEAR(bottom.b, wantBottom.b, TOLERANCE);
    // The way round matters: blue above, warm below.
    EXPECT_GT(top.b, bottom.b + 0.2f);
    EXPECT_GT(bottom.r, top.r + 0.3f);
}

TEST_F(DemoCapture, ThePlinthIsDarkerInTheTowersShadowThanInTheSun) {
    Picture picture((s_dir / "render-demo.jpg").string());
    ASSERT_TRUE(picture.Ok()) << Log();
    const Rgb shadowed = Sample(picture, "shadowed_pixel"), lit = Sample(picture, "lit_pixel");
    EXPECT_LT(shadowed.Luma(), lit.Luma() * 0.75f) << "shadowed " << shadowed.Luma() << ", lit " << lit.Luma();
    EXPECT_GT(shadowed.Luma(), 0.05f) << "ambient light still reaches the shadow";
}

}  // namespace
