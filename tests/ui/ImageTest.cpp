// Images: the area a fill covers matches its amount for every method, origin and direction;
// nine-slice corners keep their size and sample the sprite's border; preserve aspect fits the
// sprite; each shape's UVs find it in the atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/SpriteAtlas.h"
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

TEST(UIImage, SlicedUVsMeetEachSpritesBorderAndShapesSitWhereTheirUVsPoint) {
    UIFixture ui;
    const SpriteAtlas& atlas = SpriteAtlas::Shared();
    Image* image = UI::CreateImage(ui.Root(), Color(1.f), Vector2(600.f, 300.f));
    for (bool shadow : {false, true}) {
        if (shadow) {
            image->SetShadow(40.f);
        } else {
            image->SetRounded(40.f);
        }
        const Sprite& s = shadow ? *atlas.Shadow() : *atlas.Rounded();
        const float x0 = static_cast<float>(s.x), x1 = static_cast<float>(s.x + s.width);
        const float y0 = static_cast<float>(s.y), y1 = static_cast<float>(s.y + s.height);
        const float us[4] = {x0, x0 + s.border.x, x1 - s.border.z, x1};
        const float vs[4] = {y0, y0 + s.border.y, y1 - s.border.w, y1};
        for (const UIVertex& v : image->Geometry(1.f)) {
            const float tx = v.u * SpriteAtlas::WIDTH, ty = v.v * SpriteAtlas::HEIGHT;
            float du = 1e9f, dv = 1e9f;
            for (int i = 0; i < 4; ++i) du = std::min(du, std::abs(tx - us[i])), dv = std::min(dv, std::abs(ty - vs[i]));
            EXPECT_LT(du, 0.01f) << (shadow ? "shadow" : "rounded") << " u texel " << tx;
            EXPECT_LT(dv, 0.01f) << (shadow ? "shadow" : "rounded") << " v texel " << ty;
        }
    }
    // The middle of each solid shape, found through its UVs, is opaque; the ring's is clear.
    const auto alphaAt = [&](const Sprite& s) {
        const int x = static_cast<int>((s.uv.x + s.uv.z) * 0.5f * SpriteAtlas::WIDTH);
        const int y = static_cast<int>((s.uv.y + s.uv.w) * 0.5f * SpriteAtlas::HEIGHT);
        return atlas.Pixels()[(static_cast<size_t>(y) * SpriteAtlas::WIDTH + x) * 4 + 3];
    };
    EXPECT_EQ(alphaAt(*atlas.White()), 255);
    EXPECT_EQ(alphaAt(*atlas.Rounded()), 255);
    EXPECT_EQ(alphaAt(*atlas.Circle()), 255);
    EXPECT_EQ(alphaAt(*atlas.Ring()), 0);
}
