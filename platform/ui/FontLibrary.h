#pragma once
// The UI's fonts over SDL2_ttf and its one glyph atlas.
//
// Three styles, each an ordered chain of faces: a glyph comes from the first face that has it,
// so every language of the text table draws without a missing glyph. Display is the rounded face
// for numbers and titles, Body the plain face for running text, Icon the icon font. The Korean
// language puts the Korean faces first. A face whose file is missing or unreadable is left out
// with one warning; a chain with no face at all leaves its labels blank (one error).
//
// Glyphs are rendered once per style, pixel size and code point into one single-channel atlas
// that every label shares. It starts at a side that holds a whole session of any language's
// screens; when it is full it is emptied and refilled by what is drawn next, at twice the side
// until that reaches the largest (its generation tells labels to rebuild).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace Platform {

enum class FontStyle : uint8_t { Display, Body, Icon };
constexpr int FONT_STYLE_COUNT = 3;

struct GlyphInfo {
    float advance = 0.f;              // pixels
    int16_t left = 0, top = 0;        // bitmap's top-left corner from the pen on the baseline (y up)
    int16_t width = 0, height = 0;    // bitmap texels; 0 for blank glyphs
    float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;
    uint8_t face = 0;
    bool rasterized = false;
    bool missing = false;             // no face has it; drawn as the replacement character
};

struct FontMetrics {
    int ascent = 0;    // pixels above the baseline
    int descent = 0;   // pixels below it (positive)
    int lineSkip = 0;  // baseline to baseline
};

struct FontConfig {
    // File names, absolute or relative to the font directories, in fallback order.
    std::vector<std::string> faces[FONT_STYLE_COUNT];
    // Put in front of each chain when the language is Korean.
    std::vector<std::string> koreanFaces[FONT_STYLE_COUNT];
    static FontConfig Default();
};

class FontLibrary {
public:
    // The atlas and the GPU's copy of it hold side * side bytes each.
    static constexpr int MIN_ATLAS_SIZE = 1024;
    static constexpr int MAX_ATLAS_SIZE = 2048;
    static constexpr int GLYPH_PADDING = 3;  // room for the soft shadow's blur
    static constexpr int MIN_PIXELS = 4;
    static constexpr int MAX_PIXELS = 256;
    static constexpr uint32_t REPLACEMENT = 0xFFFD;

    static FontLibrary& Shared();
    ~FontLibrary();

    // Replaces the chains (tests, a designer's choice); empties every cache.
    void Configure(const FontConfig& config);
    // "ko" puts the Korean faces first; anything else uses the chains as configured.
    void SetLanguage(std::string_view code);
    // Where relative font names are looked up, in order.
    static std::vector<std::string> FontDirectories();

    // Metrics of the style's first face at a pixel size; zeros when the style has no face.
    FontMetrics Metrics(FontStyle style, int pixels);
    // The glyph's metrics, and its bitmap in the atlas when `bitmap`. Null when the style has no
    // face at all.
    const GlyphInfo* Glyph(FontStyle style, int pixels, uint32_t codepoint, bool bitmap);
    // Kerning between two glyphs from the same face, in pixels.
    int Kerning(FontStyle style, int pixels, const GlyphInfo& a, uint32_t first, uint32_t second);
    // Some face of the style's chain has the code point.
    bool Provides(FontStyle style, uint32_t codepoint);
    bool HasFace(FontStyle style);
    // Paths of the faces that loaded, in chain order.
    std::vector<std::string> LoadedFaces(FontStyle style);

    // Rows of AtlasSize() bytes, bottom first.
    const std::vector<uint8_t>& AtlasPixels() const { return m_atlas; }
    int AtlasSize() const { return m_atlasSize; }
    uint64_t AtlasVersion() const { return m_atlasVersion; }
    // Rows changed since the GPU copy was last told (bottom-first row numbers, inclusive).
    bool TakeDirtyRows(int& first, int& last);
    uint32_t Generation() const { return m_generation; }

private:
    struct Face;
    FontLibrary();
    void Reset();
    void BuildChains();
    _TTF_Font* FontOf(int face, int pixels);
    bool Rasterize(GlyphInfo& glyph, uint32_t codepoint, int pixels);
    bool Allocate(int width, int height, int& x, int& y);
    void ClearAtlas(int size);

    FontConfig m_config;
    bool m_korean = false;
    std::vector<std::unique_ptr<Face>> m_faces;
    std::vector<int> m_chains[FONT_STYLE_COUNT];
    bool m_reportedEmpty[FONT_STYLE_COUNT] = {};
    std::unordered_map<uint64_t, GlyphInfo> m_glyphs;
    std::unordered_map<uint64_t, FontMetrics> m_metrics;
    int m_atlasSize = MIN_ATLAS_SIZE;
    std::vector<uint8_t> m_atlas;
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
    uint64_t m_atlasVersion = 1;
    uint32_t m_generation = 1;
    int m_dirtyFirst = 0, m_dirtyLast = -1;
    bool m_ttfReady = false;
    bool m_ttfFailed = false;
};

}  // namespace Platform
