// Images: the area a fill covers matches its amount for every method, origin and direction;
// nine-slice corners keep their size; preserve aspect fits the sprite.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/ui/UIFixture.h"

using namespace Platform;
using TestSupport::UIFixture;

namespace {

// Area of the geometry's quads (triangles repeat their last corner), by the shoelace formula.
float Area(const std::vector<UIVertex>& v) {
    float area = 0.f;
    for (size_t q = 0; q + 3 < v.size(); q += 4) {
        float a = 0.f;
        for (int i = 0; i < 4; ++i) {
            const UIVertex& p = v[q + i];
            const UIVertex& n = v[q + (i + 1) % 4];
            a += p.x * n.y - n.x * p.y;
        }
        area += std::abs(a) * 0.5f;
    }
    return area;
}

}  // namespace

TEST(UIImage, FillCoversItsShareForEveryMethodAndOrigin) {
    UIFixture ui;
    Image* image = UI::CreateImage(ui.Root(), Color(1.f), Vector2(300.f, 200.f));
    image->SetType(ImageType::Filled);
    const float full = 300.f * 200.f;
    for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
        image->SetFillMethod(method);
        for (int origin = 0; origin < 4; ++origin) {
            image->SetFillOrigin(origin);
            for (bool clockwise : {true, false}) {
                image->SetFillClockwise(clockwise);
                for (float amount : {0.f, 0.1f, 0.25f, 0.4f, 0.5f, 0.77f, 0.999f, 1.f}) {
                    image->SetFillAmount(amount);
                    const float area = Area(image->Geometry(1.f));
                    if (method == FillMethod::Radial360) {
                        // Radial shares are by angle; on a non-square box the area share differs,
                        // but it grows with the amount and ends full.
                        if (amount == 0.f) {
                            EXPECT_EQ(area, 0.f);
                        }
                        if (amount == 1.f) {
                            EXPECT_NEAR(area, full, 1.f);
                        }
                    } else {
                        EXPECT_NEAR(area, full * amount, 1.f)
                            << static_cast<int>(method) << " origin " << origin << " amount " << amount;
                    }
                }
            }
        }
    }
    // On a square, shares of whole eighths (centre to corner or edge middle) are area shares, and
    // a quarter from the top clockwise lies in the top-right quadrant.
    image->Rect().SetSizeDelta(Vector2(200.f));
    image->SetFillMethod(FillMethod::Radial360);
    for (float amount : {0.125f, 0.375f, 0.5f, 0.625f, 0.875f}) {
        image->SetFillAmount(amount);
        EXPECT_NEAR(Area(image->Geometry(1.f)), 40000.f * amount, 2.f) << amount;
    }
    image->SetFillOrigin(static_cast<int>(FillOrigin::Top));
    image->SetFillClockwise(true);
    image->SetFillAmount(0.25f);
    for (const UIVertex& v : image->Geometry(1.f)) {
        EXPECT_GE(v.x, -0.01f);
        EXPECT_GE(v.y, -0.01f);
    }
}

TEST(UIImage, SlicedCornersKeepTheirRadiusAndShrinkIntoCapsules) {
    UIFixture ui;
    Image* image = UI::CreateImage(ui.Root(), Color(1.f), Vector2(600.f, 200.f));
    image->SetRounded(40.f);
    const auto& big = image->Geometry(1.f);
    ASSERT_EQ(big.size(), 9u * 4u);
    EXPECT_NEAR(big[1].y - big[0].y, 40.f, 0.01f) << "the bottom-left corner piece is 40 units";
    image->Rect().SetSizeDelta(Vector2(600.f, 60.f));
    const auto& capsule = image->Geometry(1.f);
    float maxX = -1e9f, minX = 1e9f, maxY = -1e9f, minY = 1e9f;
    for (const UIVertex& v : capsule) {
        maxX = std::max(maxX, v.x), minX = std::min(minX, v.x);
        maxY = std::max(maxY, v.y), minY = std::min(minY, v.y);
    }
    EXPECT_NEAR(maxY - minY, 60.f, 0.01f);
    EXPECT_NEAR(maxX - minX, 600.f, 0.01f);
    EXPECT_NEAR(capsule[1].y - capsule[0].y, 30.f, 0.01f) << "corners shrink to half the height";
}

TEST(UIImage, PreserveAspectFitsTheSprite) {
    UIFixture ui;
    Image* image = UI::CreateImage(ui.Root(), Color(1.f), Vector2(400.f, 100.f));
    image->SetSprite(SpriteAtlas::Shared().Circle());
    image->SetPreserveAspect(true);
    const auto& v = image->Geometry(1.f);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[2].x - v[0].x, 100.f, 0.01f);
    EXPECT_NEAR(v[0].x, -50.f, 0.01f);
}
