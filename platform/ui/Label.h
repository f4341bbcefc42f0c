#pragma once
// A text label: UTF-8 text in one of the font styles, a size in canvas units, an alignment in
// its rectangle, optional wrapping at word breaks, best fit (the largest size up to the set one
// at which the text fits the rectangle, so nothing overflows) and a soft shadow. Invalid UTF-8
// shows as replacement characters. The glyphs are rendered for the canvas's pixel scale, so text
// stays sharp on every screen, and the quads are rebuilt only when the text or a setting
// changes: an unchanged label costs nothing beyond being placed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/TextMesh.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Graphic.h"

namespace Platform {

class Label : public Graphic {
public:
    Label();

    const std::string& Text() const { return m_text; }
    void SetText(std::string_view text);
    FontStyle Style() const { return m_style; }
    void SetStyle(FontStyle style);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float units);
    TextAnchor Alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor alignment);
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool wrap);
    bool BestFit() const { return m_bestFit; }
    void SetBestFit(bool fit);
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing);

    bool HasShadow() const { return m_shadow; }
    // A blurred copy under the text, `offset` units away, in `color` times the text's colour.
    void SetShadow(bool on, const Color& color = Color(0.f, 0.f, 0.f, 0.45f), const Vector2& offset = Vector2(0.f, -4.f));

    // After the latest build: the size used (best fit may be smaller), the lines, whether the
    // text fits its rectangle, and the box the glyphs cover (local units).
    float ResolvedFontSize() const { return m_resolvedSize; }
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    bool Fits() const { return m_fits; }
    UIRect TextBounds() const { return m_bounds; }
    bool HasMissingGlyphs() const { return m_missing; }
    // Width and height of the text on one line per "\n" at the set size, in canvas units.
    Vector2 PreferredSize(float pixelsPerUnit = 1.f);
    // Lays the text out now for the rectangle as it is (tests and layouts between frames).
    void Rebuild(float pixelsPerUnit);

    const std::vector<uint32_t>& Codepoints() const { return m_codepoints; }
    static void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

protected:
    void BuildGeometry(std::vector<UIVertex>& out, const UIRect& rect, float pixelsPerUnit) override;
    bool GeometryStale() const override;

private:
    struct Line {
        uint32_t begin, end;  // glyph range, trailing spaces left out
        float width;          // pixels
    };
    // Lays out at `pixels`; true when the text fits `box` (pixels).
    bool LayoutAt(int pixels, const Vector2& box, bool wrap, bool bitmaps);

    std::string m_text;
    std::vector<uint32_t> m_codepoints;
    std::vector<float> m_penX;  // per code point, pixels from the line's start
    std::vector<const GlyphInfo*> m_glyphs;
    std::vector<Line> m_lines;
    FontStyle m_style = FontStyle::Display;
    float m_fontSize = 48.f;
    TextAnchor m_alignment = TextAnchor::MiddleCenter;
    bool m_wrap = false;
    bool m_bestFit = true;
    float m_lineSpacing = 1.f;
    bool m_shadow = false;
    Color m_shadowColor{0.f, 0.f, 0.f, 0.45f};
    Vector2 m_shadowOffset{0.f, -4.f};
    float m_resolvedSize = 0.f;
    bool m_fits = true;
    bool m_missing = false;
    UIRect m_bounds;
    uint32_t m_generation = 0;
    int m_pixels = 0;
    FontMetrics m_metrics;
};

}  // namespace Platform
