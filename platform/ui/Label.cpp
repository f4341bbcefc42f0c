/*
 * Decodes text to code points, lays them out in pixels, and emits glyph quads in local units.
 * Setters mark the geometry dirty; BuildGeometry then scales the size and box to pixels, tries
 * smaller sizes if best fit needs them, lays out once more for drawing, and places the lines by
 * alignment. LayoutAt leaves its result in members that each call overwrites, so the layout meant
 * for drawing has to be the last one run before the quads are made.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Utf8.h"

namespace Platform {

void Label::DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
    out.clear();
    // The loop has no step of its own: NextCodePoint moves `at` past what it read.
    for (size_t at = 0; at < text.size();) out.push_back(NextCodePoint(text, at));
}

Label::Label() {
    SetRaycastTarget(false);
    m_codepoints.reserve(64);
    m_penX.reserve(64);
    m_glyphs.reserve(64);
    m_lines.reserve(8);
}

void Label::SetText(std::string_view text) {
    // Setting the same text again, for instance each frame, keeps the built quads.
    if (text == m_text) return;
    m_text.assign(text.data(), text.size());
    DecodeUtf8(m_text, m_codepoints);
    SetGeometryDirty();
}

void Label::SetStyle(FontStyle style) {
    m_style = style;
    SetGeometryDirty();
}

void Label::SetFontSize(float units) {
    if (!std::isfinite(units) || units <= 0.f) units = 1.f;
    if (units == m_fontSize) return;
    m_fontSize = units;
    SetGeometryDirty();
}

void Label::SetAlignment(TextAnchor alignment) {
    m_alignment = alignment;
    SetGeometryDirty();
}

void Label::SetWrap(bool wrap) {
    m_wrap = wrap;
    SetGeometryDirty();
}

void Label::SetBestFit(bool fit) {
    m_bestFit = fit;
    SetGeometryDirty();
}

void Label::SetLineSpacing(float spacing) {
    m_lineSpacing = std::isfinite(spacing) && spacing > 0.f ? spacing : 1.f;
    SetGeometryDirty();
}

void Label::SetShadow(bool on, const Color& color, const Vector2& offset) {
    m_shadow = on;
    m_shadowColor = color;
    m_shadowOffset = offset;
    SetGeometryDirty();
}

// Compares the font library's generation with the one the quads were built from; a difference
// makes Geometry rebuild even though no setting changed.
bool Label::GeometryStale() const { return m_generation != FontLibrary::Shared().Generation(); }

// Walks the code points once with a pen in pixels, ending a line at each newline and, when
// wrapping, where a glyph would pass box.x. Callers pass `bitmaps` as false to measure and true
// for the layout that will be drawn.
bool Label::LayoutAt(int pixels, const Vector2& box, bool wrap, bool bitmaps) {
    FontLibrary& fonts = FontLibrary::Shared();
    m_metrics = fonts.Metrics(m_style, pixels);
    m_lines.clear();
    const size_t n = m_codepoints.size();
    m_penX.resize(n);
    m_glyphs.resize(n);
    m_missing = false;
    if (m_metrics.lineSkip == 0) return true;  // no font: nothing to draw, nothing overflows

    // Ends a line without its trailing spaces, so they do not push centred or right-aligned text
    // aside. The width runs to the last kept glyph's pen position plus its advance; a line of
    // spaces has width 0.
    auto close = [this](uint32_t begin, uint32_t end) {
        uint32_t last = end;
        while (last > begin && m_codepoints[last - 1] == ' ') --last;
        float width = 0.f;
        if (last > begin && m_glyphs[last - 1]) width = m_penX[last - 1] + m_glyphs[last - 1]->advance;
        m_lines.push_back({begin, last, width});
    };
    uint32_t lineBegin = 0;
    // Where the line may break: after a space (which then ends no line), or after a hyphen
    // (which stays at the end of its line).
    int lastBreak = -1;
    bool brokeWord = false;
    float pen = 0.f;
    const GlyphInfo* previous = nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t cp = m_codepoints[i];
        if (cp == '\n') {
            m_glyphs[i] = nullptr;
            m_penX[i] = pen;
            close(lineBegin, i);
            lineBegin = i + 1;
            lastBreak = -1;
            pen = 0.f;
            previous = nullptr;
            continue;
        }
        const GlyphInfo* g = fonts.Glyph(m_style, pixels, cp, bitmaps);
        m_glyphs[i] = g;
        if (!g) continue;
        m_missing = m_missing || g->missing;
        float x = pen;
        // Glyphs are kerned only against a neighbour from the same face; the first glyph after a
        // newline has no neighbour.
        if (previous && previous->face == g->face) {
            x += static_cast<float>(fonts.Kerning(m_style, pixels, *previous, m_codepoints[i - 1], cp));
        }
        // Requiring i > lineBegin leaves at least one glyph on a line, however narrow the box.
        // Spaces may run past the edge, since they are trimmed if the line ends there.
        if (wrap && i > lineBegin && cp != ' ' && x + g->advance > box.x) {
            if (lastBreak >= static_cast<int>(lineBegin)) {
                // Break at the last chance: the word in progress moves down whole.
                const bool hyphen = m_codepoints[static_cast<size_t>(lastBreak)] == '-';
                close(lineBegin, static_cast<uint32_t>(lastBreak) + (hyphen ? 1u : 0u));
                lineBegin = static_cast<uint32_t>(lastBreak) + 1;
                // Moves the glyphs already placed after the break back to the start of the new
                // line. With "ab cd", advances of 10 and a box of 40, d would end at 50: the line
                // closes as "ab", c moves from 30 to 0 and d from 40 to 10. When no glyph follows
                // the break yet, the current one starts at 0.
                const float shift = lineBegin < i ? m_penX[lineBegin] : x;
                for (uint32_t j = lineBegin; j < i; ++j) m_penX[j] -= shift;
                x -= shift;
            } else {
                // One word wider than the box: break inside it. That counts as not fitting, so
                // a best-fit label first shrinks until its words fit whole.
                brokeWord = true;
                close(lineBegin, i);
                lineBegin = i;
                x = 0.f;
            }
            lastBreak = -1;
        }
        m_penX[i] = x;
        pen = x + g->advance;
        // A hyphen that opens a line is no break point, so a leading "-5" stays together.
        if (cp == ' ' || (cp == '-' && i > lineBegin)) lastBreak = static_cast<int>(i);
        previous = g;
    }
    // Runs for empty text too, so m_lines has at least one entry here and size() - 1 below cannot
    // wrap around.
    close(lineBegin, static_cast<uint32_t>(n));

    float widest = 0.f;
    for (const Line& line : m_lines) widest = std::max(widest, line.width);
    const float lineHeight = static_cast<float>(m_metrics.lineSkip) * m_lineSpacing;
    // Three lines with a line height of 50, ascent 40 and descent 10 take 2 * 50 + 50 = 150
    // pixels.
    const float height = static_cast<float>(m_lines.size() - 1) * lineHeight + static_cast<float>(m_metrics.ascent + m_metrics.descent);
    // The half pixel of slack absorbs small rounding differences.
    return !brokeWord && widest <= box.x + 0.5f && height <= box.y + 0.5f;
}

void Label::Rebuild(float pixelsPerUnit) {
    SetGeometryDirty();
    Geometry(pixelsPerUnit);
}

Vector2 Label::PreferredSize(float pixelsPerUnit) {
    const float ppu = std::max(pixelsPerUnit, 0.01f);
    const int pixels = std::clamp(static_cast<int>(std::lround(m_fontSize * ppu)), FontLibrary::MIN_PIXELS, FontLibrary::MAX_PIXELS);
    // With wrapping off and a practically endless box, only newlines start a new line.
    LayoutAt(pixels, Vector2(1e9f), false, false);
    float widest = 0.f;
    for (const Line& line : m_lines) widest = std::max(widest, line.width);
    const float lineHeight = static_cast<float>(m_metrics.lineSkip) * m_lineSpacing;
    // Without a font the layout has no lines, and the unsigned size() - 1 would wrap around.
    const float height = m_lines.empty() ? 0.f : static_cast<float>(m_lines.size() - 1) * lineHeight + static_cast<float>(m_metrics.ascent + m_metrics.descent);
    SetGeometryDirty();  // the layout above is not the one to draw
    return Vector2(widest, height) / ppu;
}

void Label::BuildGeometry(std::vector<UIVertex>& out, const UIRect& rect, float pixelsPerUnit) {
    FontLibrary& fonts = FontLibrary::Shared();
    const float ppu = std::max(pixelsPerUnit, 0.01f);
    const Vector2 box = rect.Size() * ppu;
    int pixels = std::clamp(static_cast<int>(std::lround(m_fontSize * ppu)), FontLibrary::MIN_PIXELS, FontLibrary::MAX_PIXELS);
    // The set size is tried first, so text that already fits skips the search.
    if (m_bestFit && !m_codepoints.empty() && !LayoutAt(pixels, box, m_wrap, false)) {
        // The largest size that fits; the smallest there is when none does.
        int lo = FontLibrary::MIN_PIXELS, hi = pixels - 1, best = FontLibrary::MIN_PIXELS;
        // Binary search, relying on smaller sizes fitting whenever a larger one does. With 10 to
        // 39 left, it tries 24, then goes on with 25 to 39 if that fits or 10 to 23 if not.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (LayoutAt(mid, box, m_wrap, false)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        pixels = best;
    }
    const uint32_t generation = fonts.Generation();
    m_fits = LayoutAt(pixels, box, m_wrap, true);
    // Fetching glyphs can itself change the generation, and those fetched earlier in the same pass
    // would then belong to the old atlas contents.
    if (fonts.Generation() != generation) m_fits = LayoutAt(pixels, box, m_wrap, true);  // the atlas was refilled
    m_generation = fonts.Generation();
    m_pixels = pixels;
    m_resolvedSize = static_cast<float>(pixels) / ppu;
    m_bounds = UIRect{};
    if (m_lines.empty() || m_metrics.lineSkip == 0) return;

    // Reads the alignment as a 3 by 3 grid, left to right and top to bottom: 5 gives column 2 and
    // row 1, the right side at middle height.
    const int column = static_cast<int>(m_alignment) % 3, row = static_cast<int>(m_alignment) / 3;
    const float lineHeight = static_cast<float>(m_metrics.lineSkip) * m_lineSpacing;
    const float blockHeight = static_cast<float>(m_lines.size() - 1) * lineHeight + static_cast<float>(m_metrics.ascent + m_metrics.descent);
    // Best fit that bottoms out at the smallest size still must not overflow: the whole block is
    // scaled down about the alignment point.
    float shrink = 1.f;
    if (m_bestFit && !m_fits) {
        float widestLine = 0.f;
        for (const Line& line : m_lines) widestLine = std::max(widestLine, line.width);
        if (widestLine > 0.f) shrink = std::min(shrink, box.x / widestLine);
        if (blockHeight > 0.f) shrink = std::min(shrink, box.y / blockHeight);
        shrink = std::max(shrink, 0.01f);
        m_fits = true;
        m_resolvedSize *= shrink;
    }
    // Once the block is scaled, whole layout pixels no longer match whole screen pixels, so
    // rounding is dropped.
    auto snap = [shrink](float v) { return shrink == 1.f ? std::round(v) : v; };
    // Enlarging the box by 1 / shrink lets the lines be placed at their laid-out size, and `inv`
    // scales them back. A 200 pixel line in a 100 pixel box gives shrink 0.5 and an area 200 wide,
    // which the line fills exactly.
    const Vector2 area = box / shrink;
    const float left = rect.x * ppu / shrink, bottom = rect.y * ppu / shrink, top = (rect.y + rect.height) * ppu / shrink;
    // y points up, so the block hangs down from blockTop. In the middle row, a block of 60 in an
    // area of 100 starts 20 below the top.
    const float blockTop = row == 0 ? top : (row == 1 ? top - (area.y - blockHeight) * 0.5f : bottom + blockHeight);
    const float inv = shrink / ppu;
    float widest = 0.f, minX = 1e30f;
    const int passes = m_shadow ? 2 : 1;
    const Vector2 shadowShift = m_shadowOffset * ppu;
    const uint32_t shadowColor = PackColor(m_shadowColor);
    // The shadow's quads go in first so that the text is drawn over them.
    for (int pass = 0; pass < passes; ++pass) {
        const bool shadow = m_shadow && pass == 0;
        for (size_t l = 0; l < m_lines.size(); ++l) {
            const Line& line = m_lines[l];
            // Whole pixels for the pen keep glyph edges as sharp as they were rendered.
            const float baseline = snap(blockTop - static_cast<float>(m_metrics.ascent) - static_cast<float>(l) * lineHeight);
            float lineX = snap(column == 0 ? left : (column == 1 ? left + (area.x - line.width) * 0.5f : left + area.x - line.width));
            // Rounding a centred line to whole pixels must not push a line that fits out of its box.
            if (line.width <= area.x) lineX = std::clamp(lineX, left, left + area.x - line.width);
            // Only the text pass is measured, so the bounds leave the shadow out.
            if (!shadow) {
                widest = std::max(widest, line.width);
                minX = std::min(minX, lineX);
            }
            for (uint32_t j = line.begin; j < line.end; ++j) {
                const GlyphInfo* g = m_glyphs[j];
                // Glyphs without an area, such as spaces, need no quad; their advance is already
                // in the pen positions.
                if (!g || g->width <= 0 || g->height <= 0) continue;
                float x0 = lineX + m_penX[j] + static_cast<float>(g->left);
                float y1 = baseline + static_cast<float>(g->top);
                if (shadow) {
                    x0 += shadowShift.x;
                    y1 += shadowShift.y;
                }
                const Vector2 lo(x0 * inv, (y1 - static_cast<float>(g->height)) * inv);
                const Vector2 hi((x0 + static_cast<float>(g->width)) * inv, y1 * inv);
                AddQuad(out, lo, hi, Vector4(g->u0, g->v0, g->u1, g->v1), shadow ? shadowColor : 0xffffffffu,
                        shadow ? UIPage::GlyphSoft : UIPage::Glyph);
            }
        }
    }
    // The widest line also starts furthest left in each alignment, apart from rounding, so minX
    // and widest describe one box around the block.
    m_bounds = UIRect{minX * inv, (blockTop - blockHeight) * inv, widest * inv, blockHeight * inv};
}

}  // namespace Platform
