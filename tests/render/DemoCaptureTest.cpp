// Runs "tavrin --demo render" in a virtual X server with Mesa's software GL and checks the frame it
// captured: the size, that something was drawn, the sky gradient's direction, and that the part
// of the plinth in the tower's shadow is darker than the part in the sun.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tests/support/DemoWindow.h"

namespace {

using TestSupport::Picture;
using TestSupport::Rgb;

class DemoCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::filesystem::temp_directory_path() / ("tavrin-demo-capture-" + std::to_string(::getpid()));
        std::filesystem::remove_all(s_dir);
        std::filesystem::create_directories(s_dir);
        s_status = TestSupport::RunDemoInXvfb(TAVRIN_EXE, "--demo render --frames 150 --data-dir '" + s_dir.string() + "'",
                                              s_dir / "log.txt");
        s_probes = TestSupport::ReadJson(s_dir / "render-demo.json");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_dir); }

    static std::string Log() { return TestSupport::ReadText(s_dir / "log.txt"); }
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
