// Runs "tavrin --demo ui" in a virtual X server with Mesa's software GL and checks its two
// pictures: the HUD alone, then the languages dialog over it. The dialog is drawn over the HUD
// (the panel covers the score where they overlap), the scrim dims the board around the panel,
// and every language's line has text in it (not a blank strip).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tests/support/DemoWindow.h"

namespace {

using TestSupport::Picture;

// Mean and spread of brightness over a rectangle (from the top left), every other pixel.
void Stats(const Picture& picture, const nlohmann::json& r, float& mean, float& deviation) {
    const int x0 = static_cast<int>(r["x"].get<float>()), y0 = static_cast<int>(r["y"].get<float>());
    const int x1 = static_cast<int>(r["x"].get<float>() + r["width"].get<float>());
    const int y1 = static_cast<int>(r["y"].get<float>() + r["height"].get<float>());
    double sum = 0.0, squares = 0.0;
    int n = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            const double l = picture.Pixel(x, y).Luma();
            sum += l;
            squares += l * l;
            ++n;
        }
    }
    mean = n ? static_cast<float>(sum / n) : 0.f;
    deviation = n ? static_cast<float>(std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)))) : 0.f;
}

class UIDemoCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::filesystem::temp_directory_path() / ("tavrin-ui-capture-" + std::to_string(::getpid()));
        std::filesystem::remove_all(s_dir);
        std::filesystem::create_directories(s_dir);
        s_status = TestSupport::RunDemoInXvfb(TAVRIN_EXE, "--demo ui --frames 600 --data-dir '" + s_dir.string() + "'",
                                              s_dir / "log.txt", 11);
        s_probes = TestSupport::ReadJson(s_dir / "ui-demo.json");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_dir); }
    static std::string Log() { return TestSupport::ReadText(s_dir / "log.txt"); }

    static inline std::filesystem::path s_dir;
    static inline int s_status = -1;
    static inline nlohmann::json s_probes;
};

TEST_F(UIDemoCapture, TheDemoWritesBothPicturesAndGraphicsShareDraws) {
    ASSERT_EQ(s_status, 0) << Log();
    ASSERT_TRUE(std::filesystem::exists(s_dir / "ui-hud.jpg")) << Log();
    ASSERT_TRUE(std::filesystem::exists(s_dir / "ui-dialog.jpg")) << Log();
    ASSERT_TRUE(s_probes.is_object()) << Log();
    // A draw per run of one atlas page: images and labels next to each other in drawing order
    // share their draws, so there are fewer draws than graphics.
    const int draws = s_probes["drawCalls"].get<int>(), graphics = s_probes["graphics"].get<int>();
    EXPECT_GE(draws, 2) << "images and labels sample different pages";
    EXPECT_LT(draws, graphics) << draws << " draws for " << graphics << " graphics";
}

TEST_F(UIDemoCapture, TheDialogIsDrawnOverTheHudAndTheScrimDimsTheBoard) {
    Picture hud((s_dir / "ui-hud.jpg").string()), dialog((s_dir / "ui-dialog.jpg").string());
    ASSERT_TRUE(hud.Ok() && dialog.Ok()) << Log();
    ASSERT_TRUE(s_probes.contains("panel") && s_probes.contains("score")) << Log();
    // Where the score lies under the panel's top margin (above the dialog's title), the second
    // picture shows the panel: bright and flat where the first had the score's digits.
    const auto& score = s_probes["score"];
    const auto& panel = s_probes["panel"];
    const float top = std::max(score["y"].get<float>(), panel["y"].get<float>() + 4.f);
    const float bottom = std::min(score["y"].get<float>() + score["height"].get<float>(), panel["y"].get<float>() + 12.f);
    ASSERT_GT(bottom - top, 4.f) << "the demo puts the languages panel over the score";
    nlohmann::json overlap = score;
    overlap["y"] = top;
    overlap["height"] = bottom - top;
    float hudMean = 0.f, hudSpread = 0.f, dialogMean = 0.f, dialogSpread = 0.f;
    Stats(hud, overlap, hudMean, hudSpread);
    Stats(dialog, overlap, dialogMean, dialogSpread);
    EXPECT_GT(hudSpread, 0.05f) << "the score's digits are drawn in the first picture";
    EXPECT_GT(dialogMean, 0.8f) << "the white panel covers the score";
    EXPECT_LT(dialogSpread, hudSpread * 0.6f);
    // Outside the panel (a strip at the bottom of the screen) the board is darker behind the scrim.
    const float w = s_probes["screen"]["width"].get<float>(), h = s_probes["screen"]["height"].get<float>();
    const nlohmann::json strip = {{"x", 0.f}, {"y", h * 0.95f}, {"width", w}, {"height", h * 0.04f}};
    float before = 0.f, after = 0.f, spread = 0.f;
    Stats(hud, strip, before, spread);
    Stats(dialog, strip, after, spread);
    EXPECT_LT(after, before * 0.7f) << "before " << before << ", after " << after;
    EXPECT_GT(after, 0.02f) << "dimmed, not blacked out";
}

TEST_F(UIDemoCapture, EveryLanguageLineHasText) {
    Picture dialog((s_dir / "ui-dialog.jpg").string());
    ASSERT_TRUE(dialog.Ok()) << Log();
    ASSERT_TRUE(s_probes.contains("languages")) << Log();
    const char* languages[] = {"en", "ko", "es", "de", "fr", "it", "ru", "pt"};
    for (const char* language : languages) {
        ASSERT_TRUE(s_probes["languages"].contains(language)) << language;
        float mean = 0.f, spread = 0.f;
        Stats(dialog, s_probes["languages"][language], mean, spread);
        // Dark glyphs on the white panel: a blank line would be one flat bright colour.
        EXPECT_GT(spread, 0.1f) << language;
        EXPECT_LT(mean, 0.97f) << language;
    }
}

}  // namespace
