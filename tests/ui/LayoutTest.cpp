// Rectangles on several canvas sizes: anchors, offsets, pivots and anchored positions land where
// their definition says, the scaler blends width and height matching, and hostile values are
// clamped with a log line instead of breaking the layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/ui/UIFixture.h"

using namespace Platform;
using TestSupport::UIFixture;

namespace {

// One rectangle to lay out, by its anchors as fractions of the parent and its offsets in canvas
// units. The pivot is stored as input only: Expected never reads it, so any effect of the pivot on
// the laid-out rectangle fails the comparison.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, offsetMin, offsetMax;
};

// The definition: the corners are the anchor points on the parent plus the offsets.
UIRect Expected(const LayoutCase& c, const Vector2& parent) {
    // Each anchor fraction scales the parent's matching axis. The top strip on a 1080 by 1920
    // parent runs from (0 + 24, 1920 - 200) = (24, 1720) to (1080 - 24, 1920 - 24) = (1056, 1896),
    // so it is 1032 wide and 176 high.
    const Vector2 lo = parent * c.anchorMin + c.offsetMin;
    const Vector2 hi = parent * c.anchorMax + c.offsetMax;
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Compares within 0.05 canvas units, which leaves room for float rounding when the scale factor is
// not a round number. A failure prints the given text, as the loops would otherwise not tell which
// case broke.
void ExpectRect(const UIRect& got, const UIRect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.05f) << what;
    EXPECT_NEAR(got.y, want.y, 0.05f) << what;
    EXPECT_NEAR(got.width, want.width, 0.05f) << what;
    EXPECT_NEAR(got.height, want.height, 0.05f) << what;
}

}  // namespace

TEST(UILayout, AnchorsOffsetsAndPivotsOnSeveralScreens) {
    const LayoutCase cases[] = {
        {"stretched", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}},
        {"inset", {0.f, 0.f}, {1.f, 1.f}, {0.2f, 0.9f}, {40.f, 60.f}, {-40.f, -120.f}},
        {"top strip", {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {24.f, -200.f}, {-24.f, -24.f}},
        {"bottom right corner", {1.f, 0.f}, {1.f, 0.f}, {1.f, 0.f}, {-300.f, 40.f}, {-40.f, 180.f}},
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {-200.f, -100.f}, {200.f, 100.f}},
        {"left third", {0.f, 0.25f}, {0.333f, 0.75f}, {0.f, 0.5f}, {8.f, 0.f}, {0.f, 16.f}},
    };
    const Vector2 screens[] = {{1080.f, 1920.f}, {720.f, 1280.f}, {1440.f, 1920.f}, {1080.f, 2340.f}, {1920.f, 1080.f}};
    for (const Vector2& screen : screens) {
        UIFixture ui(static_cast<int>(screen.x), static_cast<int>(screen.y));
        // Offsets are in canvas units, not pixels, so the parent size is the screen divided by the
        // scale: 720 by 1280 at a scale of 2/3 is 1080 by 1920 units.
        const Vector2 canvasSize = screen / ui.canvas->ScaleFactor();
        for (const LayoutCase& c : cases) {
            RectTransform* rect = UI::CreateRect(ui.Root(), c.name);
            rect->SetAnchors(c.anchorMin, c.anchorMax);
            rect->SetPivot(c.pivot);
            rect->SetOffsets(c.offsetMin, c.offsetMax);
            const std::string what = std::string(c.name) + " on " + std::to_string(static_cast<int>(screen.x)) + "x" +
                                     std::to_string(static_cast<int>(screen.y));
            ExpectRect(ui.CanvasRect(*rect), Expected(c, canvasSize), what);
            // The offsets read back as set, whatever the pivot.
            EXPECT_NEAR(rect->OffsetMin().x, c.offsetMin.x, 1e-3f) << what;
            EXPECT_NEAR(rect->OffsetMax().y, c.offsetMax.y, 1e-3f) << what;
        }
    }
}

TEST(UILayout, PlacedRectanglesNestAndFollowTheirParent) {
    UIFixture ui(720, 1280);
    RectTransform* panel = UI::CreateRect(ui.Root(), "Panel");
    panel->Place(Vector2(0.5f, 0.f), Vector2(0.f, 100.f), Vector2(800.f, 400.f), Vector2(0.5f, 0.f));
    RectTransform* badge = UI::CreateRect(&panel->GetTransform(), "Badge");
    badge->Place(Vector2(1.f, 1.f), Vector2(-10.f, -10.f), Vector2(60.f, 40.f), Vector2(1.f, 1.f));
    const float w = 720.f / ui.canvas->ScaleFactor();
    ExpectRect(ui.CanvasRect(*panel), {w * 0.5f - 400.f, 100.f, 800.f, 400.f}, "panel");
    // The panel's right top corner is at (940, 500) when w is 1080. The badge's own right top
    // corner sits 10 units inside that, so its left bottom corner is at (940 - 70, 500 - 50) =
    // (870, 450).
    ExpectRect(ui.CanvasRect(*badge), {w * 0.5f + 400.f - 70.f, 500.f - 50.f, 60.f, 40.f}, "badge");

    // Moving the parent's transform (a tween does this) moves the child and the anchored position.
    panel->GetTransform().SetLocalPosition(panel->GetTransform().LocalPosition() + Vector3(0.f, 30.f, 0.f));
    EXPECT_NEAR(panel->AnchoredPosition().y, 130.f, 1e-3f);
    ExpectRect(ui.CanvasRect(*badge), {w * 0.5f + 400.f - 70.f, 480.f, 60.f, 40.f}, "badge after the move");
    // A scaled parent scales the child about the parent's pivot.
    panel->GetTransform().SetLocalScale(Vector3(0.5f, 0.5f, 1.f));
    // The pivot is the middle of the panel's bottom edge, at (540, 130) after the move, and stays
    // put. The panel's right top corner comes in to (740, 330), and the badge's size and its 10
    // unit gap halve with it, which puts it at (705, 305).
    ExpectRect(ui.CanvasRect(*badge), {w * 0.5f + 200.f - 35.f, 130.f + 200.f - 25.f, 30.f, 20.f}, "badge of a half-size panel");
}

TEST(UILayout, ScalerBlendsWidthAndHeightMatching) {
    struct Case {
        int width, height;
        float match, expected;
    };
    // A match of 0 follows the width ratio to 1080, 1 follows the height ratio to 1920, and 0.5
    // gives their geometric mean, not the average. For 1080 by 2340 the ratios are 1 and 1.21875,
    // so the middle is about 1.104 rather than 1.109.
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.f},
        {540, 960, 0.f, 0.5f},
        {540, 960, 1.f, 0.5f},
        {1080, 2340, 0.f, 1.f},
        {1080, 2340, 1.f, 2340.f / 1920.f},
        {1080, 2340, 0.5f, std::sqrt(2340.f / 1920.f)},
        {1536, 2048, 0.5f, std::sqrt((1536.f / 1080.f) * (2048.f / 1920.f))},
    };
    for (const Case& c : cases) {
        UIFixture ui(c.width, c.height, c.match);
        ui.UI().Refresh();
        EXPECT_NEAR(ui.canvas->ScaleFactor(), c.expected, 1e-4f) << c.width << "x" << c.height << " match " << c.match;
        const UIRect root = ui.CanvasRect(ui.canvas->Rect());
        // The root times the scale must give the screen's pixels back, so the canvas spans the
        // full width whichever way the match leans.
        EXPECT_NEAR(root.width * ui.canvas->ScaleFactor(), static_cast<float>(c.width), 0.01f);
    }
}

TEST(UILayout, HostileValuesAreClampedAndLogged) {
    TestSupport::LogLines log;
    UIFixture ui;
    RectTransform* rect = UI::CreateRect(ui.Root(), "Hostile");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    rect->SetAnchors(Vector2(nan, 0.f), Vector2(1.f, nan));
    // One line for each bad component: the x of the first anchor and the y of the second.
    EXPECT_EQ(log.Count("not a number"), 2u);
    EXPECT_EQ(rect->AnchorMin(), Vector2(0.f, 0.f));
    // With anchors at 0 and 1 across, the width comes to the canvas width minus 5000, which is
    // negative here and must be laid out as 0.
    rect->SetOffsets(Vector2(0.f), Vector2(-5000.f, 0.f));  // right edge far left of the left one
    Image* image = rect->GetObject().AddComponent<Image>();
    for (int frame = 0; frame < 3; ++frame) ui.host.Step();
    const UIRect r = rect->Rect();
    EXPECT_EQ(r.width, 0.f);
    EXPECT_GE(r.height, 0.f);
    EXPECT_EQ(log.Count("negative size"), 1u) << "once, not every frame";
    EXPECT_TRUE(image->Geometry(1.f).empty());
    rect->SetSizeDelta(Vector2(std::numeric_limits<float>::infinity(), 10.f));
    EXPECT_TRUE(std::isfinite(rect->SizeDelta().x));
}

TEST(UILayout, LayoutOnlyRecomputesWhatChanged) {
    UIFixture ui;
    ui.UI().KeepStatistics();  // frames plan their quads, as drawn frames do
    Image* a = UI::CreateImage(ui.Root(), Color(1.f), Vector2(200.f));
    Image* b = UI::CreateImage(ui.Root(), Color(1.f), Vector2(200.f));
    ui.host.Step(2);
    // Baselines are taken after two frames, so the first builds are already counted and any later
    // increase comes from the changes below.
    const uint32_t builtA = a->RebuildCount(), builtB = b->RebuildCount();
    const uint32_t sizeB = b->Rect().SizeVersion();
    ui.host.Step(5);
    EXPECT_EQ(a->RebuildCount(), builtA);
    EXPECT_EQ(b->RebuildCount(), builtB);
    b->Rect().SetAnchoredPosition(Vector2(50.f, 0.f));  // a move is not a reshape
    ui.host.Step();
    EXPECT_EQ(b->RebuildCount(), builtB);
    a->Rect().SetSizeDelta(Vector2(300.f));
    ui.host.Step();
    EXPECT_EQ(a->RebuildCount(), builtA + 1);
    // Neither b's own move nor its sibling's resize may count as a change of b's size.
    EXPECT_EQ(b->Rect().SizeVersion(), sizeB);
}

TEST(UILayout, WithoutAGpuFramesPlanNoQuadsUntilSomeoneAsksForThem) {
    UIFixture ui;
    Image* image = UI::CreateImage(ui.Root(), Color(1.f), Vector2(200.f));
    Label* label = UI::CreateLabel(ui.Root(), "12", 60.f, Vector2(300.f, 100.f));
    // Raised clear of the image, so the ray through the middle of the screen can meet only the
    // image.
    label->Rect().SetAnchoredPosition(Vector2(0.f, 500.f));
    ui.host.Step(3);
    EXPECT_EQ(image->RebuildCount(), 0u);
    EXPECT_EQ(label->RebuildCount(), 0u);
    // The pointer's hit list is still laid out every frame.
    std::vector<RaycastHit> hits;
    ui.UI().Raycast(Vector2(540.f, 960.f), hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].graphic, image);
    // Asking plans the frame as it stands, and every frame from then on.
    EXPECT_EQ(ui.UI().LastStats().graphics, 2);
    EXPECT_GE(ui.UI().LastStats().quads, 3);  // the image and a quad per digit
    const uint32_t built = label->RebuildCount();
    EXPECT_EQ(built, 1u);
    label->SetText("13");
    ui.host.Step();
    // No new request is made before this step: the changed text alone has to cause exactly one
    // more build.
    EXPECT_EQ(label->RebuildCount(), built + 1);
}
