// The UI pass on a real GL context (SDL's offscreen driver with Mesa): the stream is cut into one
// draw per run of a page, and each page's program samples its own atlas, the soft glyph page as a
// 5x5 box over the glyph's coverage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/FontLibrary.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UIRenderer.h"
#include "tests/framework/OffscreenGL.h"

using namespace Platform;

namespace {

void AddQuad(UIDrawPlan& plan, float x, float y, float w, float h, const Vector4& uv, UIPage page,
             uint32_t color = 0xffffffffu) {
    const float p = static_cast<float>(page);
    plan.vertices.push_back({x, y, uv.x, uv.y, color, p});
    plan.vertices.push_back({x, y + h, uv.x, uv.w, color, p});
    plan.vertices.push_back({x + w, y + h, uv.z, uv.w, color, p});
    plan.vertices.push_back({x + w, y, uv.z, uv.y, color, p});
}

TEST(UIDrawPlanSeal, CutsADrawAtEachChangeOfPageAndWhereAnIndexRangeEnds) {
    UIDrawPlan plan;
    const UIPage pages[] = {UIPage::Sprite, UIPage::Sprite, UIPage::GlyphSoft, UIPage::Glyph,
                            UIPage::Glyph,  UIPage::Sprite, UIPage::Glyph};
    for (const UIPage page : pages) AddQuad(plan, 0.f, 0.f, 1.f, 1.f, Vector4(0.f), page);
    plan.Seal();
    ASSERT_EQ(plan.batches.size(), 5u);
    const uint32_t firsts[] = {0, 2, 3, 5, 6}, counts[] = {2, 1, 2, 1, 1};
    const UIPage runs[] = {UIPage::Sprite, UIPage::GlyphSoft, UIPage::Glyph, UIPage::Sprite, UIPage::Glyph};
    for (size_t b = 0; b < plan.batches.size(); ++b) {
        EXPECT_EQ(plan.batches[b].firstQuad, firsts[b]) << b;
        EXPECT_EQ(plan.batches[b].quadCount, counts[b]) << b;
        EXPECT_EQ(plan.batches[b].page, runs[b]) << b;
    }

    plan.Clear();
    for (uint32_t q = 0; q < UIDrawPlan::MAX_QUADS_PER_BATCH + 3; ++q) AddQuad(plan, 0.f, 0.f, 1.f, 1.f, Vector4(0.f), UIPage::Glyph);
    plan.Seal();
    ASSERT_EQ(plan.batches.size(), 2u);
    EXPECT_EQ(plan.batches[0].quadCount, UIDrawPlan::MAX_QUADS_PER_BATCH);
    EXPECT_EQ(plan.batches[1].firstQuad, UIDrawPlan::MAX_QUADS_PER_BATCH);
    EXPECT_EQ(plan.batches[1].quadCount, 3u);
}

TEST(UIRendererGL, EachPageSamplesItsAtlasAndTheSoftPageIsAFiveByFiveBox) {
    constexpr int W = 192, H = 96;
    TestSupport::OffscreenGL gl(W, H);
    ASSERT_TRUE(gl.error.empty()) << gl.error;
    const GlyphInfo* glyph = FontLibrary::Shared().Glyph(FontStyle::Display, 48, 'W', true);
    ASSERT_TRUE(glyph && glyph->width > 8 && glyph->height > 8) << "no font for the test glyph";
    const Sprite* white = SpriteAtlas::Shared().White();
    ASSERT_NE(white, nullptr);
    std::unique_ptr<UIRenderer> renderer = UIRenderer::Create();
    ASSERT_NE(renderer, nullptr);

    // A white sprite square, the glyph plain, then the glyph soft: three pages in three draws.
    const int gw = glyph->width, gh = glyph->height, plainX = 30, softX = 110, glyphY = 20;
    UIDrawPlan plan;
    plan.screenWidth = W;
    plan.screenHeight = H;
    AddQuad(plan, 4.f, 4.f, 12.f, 12.f, white->uv, UIPage::Sprite);
    const Vector4 uv(glyph->u0, glyph->v0, glyph->u1, glyph->v1);
    AddQuad(plan, plainX, glyphY, static_cast<float>(gw), static_cast<float>(gh), uv, UIPage::Glyph);
    AddQuad(plan, softX, glyphY, static_cast<float>(gw), static_cast<float>(gh), uv, UIPage::GlyphSoft);
    plan.Seal();
    ASSERT_EQ(plan.batches.size(), 3u);

    glViewport(0, 0, W, H);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->Draw(plan);
    std::vector<uint8_t> rgba(static_cast<size_t>(W) * H * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    auto red = [&](int x, int y) { return static_cast<int>(rgba[(static_cast<size_t>(y) * W + x) * 4]); };

    EXPECT_EQ(red(10, 10), 255) << "the sprite page draws the sprite atlas";
    // The plain glyph is its coverage, texel for pixel; outside its quad nothing was drawn, and
    // around the glyph the atlas is padded empty, so the blur sees zeros there too.
    auto plain = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= gw || y >= gh) return 0;
        return red(plainX + x, glyphY + y);
    };
    int covered = 0, largestGap = 0;
    bool softer = false;
    for (int y = 0; y < gh; ++y) {
        for (int x = 0; x < gw; ++x) {
            covered += plain(x, y) > 128;
            int sum = 0;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) sum += plain(x + dx, y + dy);
            }
            const int soft = red(softX + x, glyphY + y);
            largestGap = std::max(largestGap, std::abs(soft - (sum + 12) / 25));
            softer = softer || soft != plain(x, y);
        }
    }
    EXPECT_GT(covered, gw * gh / 10) << "the glyph page draws the glyph's coverage";
    EXPECT_TRUE(softer);
    EXPECT_LE(largestGap, 3) << "the soft page is a 5x5 box over the glyph's coverage";
}

}  // namespace
