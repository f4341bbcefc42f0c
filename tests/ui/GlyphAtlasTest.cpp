// The glyph atlas when it runs out of room: it grows to the largest side first and then empties
// itself at that side; every glyph placed after either still has its coverage where its UVs
// point, and a label drawn before rebuilds from the new atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/ui/UIFixture.h"

using namespace Platform;
using TestSupport::UIFixture;

namespace {

// Strongest coverage inside the glyph's rectangle in the atlas.
int CoverageUnder(const FontLibrary& fonts, const GlyphInfo& glyph) {
    const int side = fonts.AtlasSize();
    const int x0 = static_cast<int>(std::lround(glyph.u0 * static_cast<float>(side)));
    const int y0 = static_cast<int>(std::lround(glyph.v0 * static_cast<float>(side)));
    int strongest = 0;
    for (int y = y0; y < y0 + glyph.height; ++y) {
        for (int x = x0; x < x0 + glyph.width; ++x) {
            strongest = std::max<int>(strongest, fonts.AtlasPixels()[static_cast<size_t>(y) * side + x]);
        }
    }
    return strongest;
}

}  // namespace

TEST(UIGlyphAtlas, RunningOutGrowsOnceThenEmptiesAtTheLargestSide) {
    UIFixture ui;
    ui.UI().KeepStatistics();  // frames plan their quads, as drawn frames do
    FontLibrary& fonts = FontLibrary::Shared();
    fonts.SetLanguage("ko");
    Label* label = UI::CreateLabel(ui.Root(), "\xed\x83\x91 \xd0\x91", 48.f);  // a Korean and a Cyrillic letter
    ui.host.Step(2);
    ASSERT_FALSE(label->Geometry(1.f).empty());
    const uint32_t built = label->RebuildCount();

    const int startSide = fonts.AtlasSize();
    ASSERT_GE(startSide, FontLibrary::MIN_ATLAS_SIZE);
    std::vector<int> sidesAtEachEmptying;
    bool reachedFarCorner = false;
    uint32_t generation = fonts.Generation();
    // Large Korean syllables, every one new, until the atlas has emptied itself at its largest side.
    for (uint32_t codepoint = 0xAC00; codepoint < 0xD7A3; ++codepoint) {
        const GlyphInfo* glyph = fonts.Glyph(FontStyle::Body, FontLibrary::MAX_PIXELS, codepoint, true);
        ASSERT_NE(glyph, nullptr);
        ASSERT_TRUE(glyph->rasterized);
        ASSERT_GT(glyph->width, 0);
        EXPECT_FALSE(glyph->missing) << std::hex << codepoint;
        EXPECT_GE(glyph->u0, 0.f);
        EXPECT_GE(glyph->v0, 0.f);
        EXPECT_LE(glyph->u1, 1.f);
        EXPECT_LE(glyph->v1, 1.f);
        EXPECT_GT(CoverageUnder(fonts, *glyph), 128) << std::hex << codepoint << " at side " << fonts.AtlasSize();
        if (fonts.Generation() != generation) {
            generation = fonts.Generation();
            sidesAtEachEmptying.push_back(fonts.AtlasSize());
            if (sidesAtEachEmptying.size() == 1 && startSide < FontLibrary::MAX_ATLAS_SIZE) {
                // A label drawn before rebuilds from the new atlas at the next frame.
                ui.host.Step();
                EXPECT_EQ(label->RebuildCount(), built + 1);
                EXPECT_FALSE(label->Geometry(1.f).empty());
                EXPECT_FALSE(label->HasMissingGlyphs());
            }
            if (fonts.AtlasSize() == FontLibrary::MAX_ATLAS_SIZE && sidesAtEachEmptying.size() >= 2) break;
        }
        // Growing is only worth it when the new room is used: glyphs reach past the old side.
        if (fonts.AtlasSize() > startSide && glyph->u1 > 0.5f && glyph->v1 > 0.5f) reachedFarCorner = true;
    }
    ASSERT_GE(sidesAtEachEmptying.size(), 2u) << "the atlas never ran out";
    EXPECT_EQ(sidesAtEachEmptying.front(), std::min(startSide * 2, FontLibrary::MAX_ATLAS_SIZE));
    EXPECT_EQ(sidesAtEachEmptying.back(), FontLibrary::MAX_ATLAS_SIZE);
    EXPECT_EQ(fonts.AtlasPixels().size(), static_cast<size_t>(FontLibrary::MAX_ATLAS_SIZE) * FontLibrary::MAX_ATLAS_SIZE);
    if (startSide < FontLibrary::MAX_ATLAS_SIZE) {
        EXPECT_TRUE(reachedFarCorner);
    }
    fonts.SetLanguage("en");
}
