/*
 * Opens font faces on demand, measures their glyphs and packs the bitmaps into one shared atlas.
 * BuildChains turns the configured names into indexes into m_faces; Glyph caches metrics and, when
 * asked for a bitmap, calls Rasterize, which takes room from Allocate and marks the rows that
 * TakeDirtyRows hands out. Faces are only added until the library is destroyed, so the indexes
 * held by chains and glyphs stay valid when Reset empties the caches. Code that keeps texture
 * coordinates has to compare Generation, since emptying the atlas makes them stale.
 */
#include "platform/ui/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/Debug.h"
#include "platform/core/MappedFile.h"

namespace Platform {

namespace {

const char* const STYLE_NAMES[FONT_STYLE_COUNT] = {"display", "body", "icon"};

// Packs the style from bit 48, the pixel size from bit 32 and the code point below them: Body (1)
// at 32 pixels with 'A' (0x41) gives 0x0001002000000041. The callers clamp the size to 256 at
// most, so it can't spill into the style.
uint64_t GlyphKey(FontStyle style, int pixels, uint32_t codepoint) {
    return (static_cast<uint64_t>(style) << 48) | (static_cast<uint64_t>(pixels) << 32) | codepoint;
}

}  // namespace

// One font file with a TTF_Font for each pixel size opened so far. An empty path marks a face that
// could not be opened; it stays in m_faces so that its name is neither tried nor warned about
// again.
struct FontLibrary::Face {
    std::string name;
    std::string path;
    // Mapped, not read: the fallback faces are large and only a few of their glyphs are drawn.
    MappedFile file;
    std::vector<std::pair<int, TTF_Font*>> sizes;
    // The fonts read from the mapping for as long as they are open. This body runs before the
    // members are destroyed, so they are closed while the file is still mapped.
    ~Face() {
        for (auto& [size, font] : sizes) TTF_CloseFont(font);
    }
};

// Order matters, as the first face that has a glyph supplies it. The Korean faces also end the
// Body chain and sit inside the Display chain, so Korean text draws in other languages too.
FontConfig FontConfig::Default() {
    FontConfig c;
    c.faces[static_cast<int>(FontStyle::Display)] = {"comfortaa/Comfortaa-Bold.ttf", "nanum/NanumSquareRoundB.ttf",
                                                      "dejavu/DejaVuSans-Bold.ttf"};
    c.faces[static_cast<int>(FontStyle::Body)] = {"dejavu/DejaVuSans.ttf", "nanum/NanumBarunGothic.ttf"};
    c.faces[static_cast<int>(FontStyle::Icon)] = {"material-design-icons-iconfont/MaterialIcons-Regular.ttf",
                                                   "dejavu/DejaVuSans.ttf"};
    c.koreanFaces[static_cast<int>(FontStyle::Display)] = {"nanum/NanumSquareRoundB.ttf"};
    c.koreanFaces[static_cast<int>(FontStyle::Body)] = {"nanum/NanumBarunGothic.ttf"};
    return c;
}

FontLibrary& FontLibrary::Shared() {
    // Never destroyed: SDL_ttf may already be shut down when statics go.
    static FontLibrary* s_library = new FontLibrary();
    return *s_library;
}

// The buffer must match the initial m_atlasSize, because ClearAtlas reallocates it only when the
// side changes.
FontLibrary::FontLibrary() : m_config(FontConfig::Default()), m_atlas(static_cast<size_t>(MIN_ATLAS_SIZE) * MIN_ATLAS_SIZE, 0) {
    m_glyphs.reserve(4096);
    m_metrics.reserve(128);
}

// Defined here because Face is complete only in this source file, and unique_ptr needs the full
// type to delete it.
FontLibrary::~FontLibrary() { m_faces.clear(); }

// BuildChains joins a directory and a name with nothing between them, so each entry has to end in
// a slash. The environment's value is taken as it stands and searched first.
std::vector<std::string> FontLibrary::FontDirectories() {
    std::vector<std::string> dirs;
    if (const char* extra = std::getenv("TAVRIN_FONT_DIR"); extra && *extra) dirs.emplace_back(extra);
    dirs.emplace_back("/usr/share/fonts/truetype/");
    dirs.emplace_back("/usr/share/fonts/opentype/");
    dirs.emplace_back("/usr/local/share/fonts/");
    return dirs;
}

void FontLibrary::Configure(const FontConfig& config) {
    m_config = config;
    Reset();
}

// Matches on the first two letters, so "ko-KR" counts as Korean. A change between two other
// languages returns early and keeps the glyphs and the atlas.
void FontLibrary::SetLanguage(std::string_view code) {
    const bool korean = code.substr(0, 2) == "ko" || code == "Korean";
    if (korean == m_korean) return;
    m_korean = korean;
    Reset();
}

// Makes pointers returned by Glyph invalid. Opened faces are kept, so rebuilding the chains only
// looks them up by name.
void FontLibrary::Reset() {
    m_glyphs.clear();
    m_metrics.clear();
    for (auto& chain : m_chains) chain.clear();
    for (bool& reported : m_reportedEmpty) reported = false;
    ClearAtlas(m_atlasSize);
}

// Empties the atlas but keeps the glyph metrics, so text can be measured without asking the fonts
// again. Every bitmap has to be drawn again before use, and all rows are marked dirty so that the
// GPU copy is replaced whole.
void FontLibrary::ClearAtlas(int size) {
    if (size != m_atlasSize) {
        m_atlasSize = size;
        m_atlas.assign(static_cast<size_t>(size) * size, uint8_t{0});
        m_atlas.shrink_to_fit();
    } else {
        std::fill(m_atlas.begin(), m_atlas.end(), uint8_t{0});
    }
    m_shelfX = m_shelfY = m_shelfHeight = 0;
    for (auto& [key, glyph] : m_glyphs) glyph.rasterized = false;
    ++m_generation;
    ++m_atlasVersion;
    m_dirtyFirst = 0;
    m_dirtyLast = m_atlasSize - 1;
}

// Taking the range also clears it, so it serves a single consumer. First 0 with last -1 stands for
// no changed rows.
bool FontLibrary::TakeDirtyRows(int& first, int& last) {
    if (m_dirtyLast < m_dirtyFirst) return false;
    first = m_dirtyFirst;
    last = m_dirtyLast;
    m_dirtyFirst = 0;
    m_dirtyLast = -1;
    return true;
}

// Cheap to call before each lookup: a filled chain is skipped, and a failed start of SDL_ttf is
// remembered and not tried again.
void FontLibrary::BuildChains() {
    if (!m_ttfReady && !m_ttfFailed) {
        if (TTF_WasInit() || TTF_Init() == 0) {
            m_ttfReady = true;
        } else {
            m_ttfFailed = true;
            Debug::LogError(fmt::format("SDL_ttf does not start ({}); UI text stays blank", TTF_GetError()));
        }
    }
    for (int style = 0; style < FONT_STYLE_COUNT; ++style) {
        if (!m_chains[style].empty() || !m_ttfReady) continue;
        std::vector<std::string> names;
        if (m_korean) names = m_config.koreanFaces[style];
        // In Korean the Display list holds its Korean face twice, once in front and once from the
        // ordinary chain. The check before the push below keeps only the first.
        names.insert(names.end(), m_config.faces[style].begin(), m_config.faces[style].end());
        for (const std::string& name : names) {
            int index = -1;
            for (size_t f = 0; f < m_faces.size(); ++f) {
                if (m_faces[f]->name == name) index = static_cast<int>(f);
            }
            if (index < 0) {
                auto face = std::make_unique<Face>();
                face->name = name;
                std::vector<std::string> candidates;
                if (!name.empty() && name[0] == '/') {
                    candidates.push_back(name);
                } else {
                    for (const std::string& dir : FontDirectories()) candidates.push_back(dir + name);
                }
                for (const std::string& path : candidates) {
                    MappedFile file = MappedFile::Open(path);
                    if (!file.IsOpen()) continue;
                    // The 1 passed to TTF_OpenFontRW makes it free rw even when opening fails, so
                    // nothing is left to release before the next candidate.
                    SDL_RWops* rw = SDL_RWFromConstMem(file.Data(), static_cast<int>(file.Size()));
                    TTF_Font* probe = rw ? TTF_OpenFontRW(rw, 1, 16) : nullptr;
                    if (!probe) continue;
                    face->path = path;
                    // The open font reads from this mapping, so the face has to take the file
                    // over; otherwise it would be unmapped at the end of this pass.
                    face->file = std::move(file);
                    face->sizes.emplace_back(16, probe);
                    break;
                }
                if (face->path.empty()) {
                    Debug::LogWarning(fmt::format("Font '{}' is missing or unreadable; its {} texts use the next font "
                                                  "(install the font package named in tools/packages.txt)",
                                                  name, STYLE_NAMES[style]));
                }
                m_faces.push_back(std::move(face));
                index = static_cast<int>(m_faces.size() - 1);
            }
            if (m_faces[static_cast<size_t>(index)]->path.empty()) continue;
            if (std::find(m_chains[style].begin(), m_chains[style].end(), index) == m_chains[style].end()) {
                m_chains[style].push_back(index);
            }
        }
        if (m_chains[style].empty() && !m_reportedEmpty[style]) {
            m_reportedEmpty[style] = true;
            Debug::LogError(fmt::format("No font for {} text could be opened; those labels stay blank", STYLE_NAMES[style]));
        }
    }
}

// Opens each size once and keeps it. If a size can't be opened, the face's first font stands in,
// which is the 16 pixel one from BuildChains, so the result may have another size than asked for.
TTF_Font* FontLibrary::FontOf(int faceIndex, int pixels) {
    Face& face = *m_faces[static_cast<size_t>(faceIndex)];
    for (const auto& [size, font] : face.sizes) {
        if (size == pixels) return font;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(face.file.Data(), static_cast<int>(face.file.Size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixels) : nullptr;
    if (!font) return face.sizes.empty() ? nullptr : face.sizes.front().second;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    face.sizes.emplace_back(pixels, font);
    return font;
}

bool FontLibrary::HasFace(FontStyle style) {
    BuildChains();
    return !m_chains[static_cast<int>(style)].empty();
}

std::vector<std::string> FontLibrary::LoadedFaces(FontStyle style) {
    BuildChains();
    std::vector<std::string> paths;
    for (int f : m_chains[static_cast<int>(style)]) paths.push_back(m_faces[static_cast<size_t>(f)]->path);
    return paths;
}

// Uses code point 0 in the key, as metrics belong to the whole face. The zeros of a style without
// a face are cached as well and last until Reset.
FontMetrics FontLibrary::Metrics(FontStyle style, int pixels) {
    pixels = std::clamp(pixels, MIN_PIXELS, MAX_PIXELS);
    const uint64_t key = GlyphKey(style, pixels, 0);
    if (auto it = m_metrics.find(key); it != m_metrics.end()) return it->second;
    BuildChains();
    FontMetrics m;
    const auto& chain = m_chains[static_cast<int>(style)];
    if (!chain.empty()) {
        if (TTF_Font* font = FontOf(chain.front(), pixels)) {
            m.ascent = TTF_FontAscent(font);
            // SDL_ttf gives the descent as a negative number, while FontMetrics holds it as
            // positive.
            m.descent = std::abs(TTF_FontDescent(font));
            // Keeps lines from overlapping when a font reports a tight skip: ascent 15, descent 4
            // and a skip of 18 give 19.
            m.lineSkip = std::max(TTF_FontLineSkip(font), m.ascent + m.descent);
        }
    }
    m_metrics.emplace(key, m);
    return m;
}

bool FontLibrary::Provides(FontStyle style, uint32_t codepoint) {
    BuildChains();
    for (int f : m_chains[static_cast<int>(style)]) {
        if (TTF_Font* font = FontOf(f, 16); font && TTF_GlyphIsProvided32(font, codepoint)) return true;
    }
    return false;
}

// Without `bitmap` a glyph is only measured and takes no atlas room. The pointer stays valid until
// Reset, as map entries don't move on insertion, but a later call may empty the atlas and clear
// its rasterized flag. Drawing the bitmap also replaces left and top with values that include the
// padding.
const GlyphInfo* FontLibrary::Glyph(FontStyle style, int pixels, uint32_t codepoint, bool bitmap) {
    pixels = std::clamp(pixels, MIN_PIXELS, MAX_PIXELS);
    const uint64_t key = GlyphKey(style, pixels, codepoint);
    auto it = m_glyphs.find(key);
    if (it == m_glyphs.end()) {
        BuildChains();
        const auto& chain = m_chains[static_cast<int>(style)];
        if (chain.empty()) return nullptr;
        GlyphInfo glyph;
        int chosen = -1;
        uint32_t drawn = codepoint;
        // The whole chain is searched for the real code point before any face is asked for the
        // replacement, so a fallback face with the true glyph wins over a replacement mark in the
        // first face.
        for (uint32_t candidate : {codepoint, REPLACEMENT, static_cast<uint32_t>('?')}) {
            for (int f : chain) {
                TTF_Font* font = FontOf(f, pixels);
                if (font && TTF_GlyphIsProvided32(font, candidate)) {
                    chosen = f;
                    break;
                }
            }
            if (chosen >= 0) {
                drawn = candidate;
                break;
            }
        }
        glyph.missing = drawn != codepoint || chosen < 0;
        // Keeps glyph.face a valid index even when no face has any of the three candidates.
        if (chosen < 0) chosen = chain.front();
        glyph.face = static_cast<uint8_t>(chosen);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_Font* font = FontOf(chosen, pixels); font && TTF_GlyphMetrics32(font, drawn, &minx, &maxx, &miny, &maxy, &advance) == 0) {
            glyph.advance = static_cast<float>(advance);
            glyph.left = static_cast<int16_t>(minx);
            glyph.top = static_cast<int16_t>(maxy);
        }
        it = m_glyphs.emplace(key, glyph).first;
    }
    GlyphInfo& glyph = it->second;
    if (bitmap && !glyph.rasterized) {
        // If the '?' was chosen above, no face had the replacement character, and Rasterize makes
        // the same switch to '?' itself.
        const uint32_t drawn = glyph.missing ? REPLACEMENT : codepoint;
        if (!Rasterize(glyph, drawn, pixels)) {
            // The atlas is full: empty it, larger while it may grow, and try once more; labels
            // see the new generation. Growing at the first fill keeps a screen whose glyphs do
            // not fit the small side from emptying the atlas on every frame.
            ClearAtlas(std::min(m_atlasSize * 2, MAX_ATLAS_SIZE));
            Rasterize(glyph, drawn, pixels);
        }
    }
    return &glyph;
}

// Returns false only when the atlas has no room, which asks Glyph to empty it and retry. Any other
// failure returns true with the glyph marked as rasterized and zero in size, so it stays blank and
// is not tried on every draw.
bool FontLibrary::Rasterize(GlyphInfo& glyph, uint32_t codepoint, int pixels) {
    TTF_Font* font = FontOf(glyph.face, pixels);
    glyph.rasterized = true;
    glyph.width = glyph.height = 0;
    if (!font) return true;
    if (!TTF_GlyphIsProvided32(font, codepoint)) codepoint = '?';
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) return true;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return true;
    SDL_LockSurface(surface);
    const auto alphaAt = [surface](int x, int y) {
        return static_cast<const uint8_t*>(surface->pixels)[static_cast<size_t>(y) * surface->pitch + static_cast<size_t>(x) * 4 + 3];
    };
    // The box starts inside out, so a fully transparent glyph such as a space leaves x1 below x0
    // and takes no atlas room.
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (alphaAt(x, y) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    bool placed = true;
    if (x1 >= x0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        int ax = 0, ay = 0;
        if (!Allocate(w + GLYPH_PADDING * 2, h + GLYPH_PADDING * 2, ax, ay)) {
            placed = false;
            glyph.rasterized = false;
        } else {
            // The surface's top row is the ascent line and its left column the pen (or the
            // glyph's left edge when it reaches back past the pen).
            const int ascent = TTF_FontAscent(font);
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance);
            // With minx = -2 and ink from column 0, left is -2 + 0 - 3 = -5. With minx = 1 and ink
            // from column 1, it is 0 + 1 - 3 = -2.
            glyph.left = static_cast<int16_t>(std::min(minx, 0) + x0 - GLYPH_PADDING);
            // With an ascent of 20 and the first inked row at 5, the ink starts 15 above the
            // baseline and the padded bitmap 18 above it.
            glyph.top = static_cast<int16_t>(ascent - y0 + GLYPH_PADDING);
            glyph.width = static_cast<int16_t>(w + GLYPH_PADDING * 2);
            glyph.height = static_cast<int16_t>(h + GLYPH_PADDING * 2);
            // Atlas rows run bottom first: the bitmap's top row goes highest.
            for (int row = 0; row < h; ++row) {
                // For h = 10, row 0 lands at ay + 3 + 9 and row 9 at ay + 3, which leaves the
                // padding clear on both sides.
                uint8_t* dst = &m_atlas[static_cast<size_t>(ay + GLYPH_PADDING + (h - 1 - row)) * m_atlasSize + ax + GLYPH_PADDING];
                for (int col = 0; col < w; ++col) dst[col] = alphaAt(x0 + col, y0 + row);
            }
            // The coordinates are fractions of the current side, so they hold only until the atlas
            // is emptied or grows.
            const float k = 1.f / static_cast<float>(m_atlasSize);
            glyph.u0 = static_cast<float>(ax) * k;
            glyph.v0 = static_cast<float>(ay) * k;
            glyph.u1 = static_cast<float>(ax + glyph.width) * k;
            glyph.v1 = static_cast<float>(ay + glyph.height) * k;
            // An empty range takes this glyph's first row outright; taking the minimum with its 0
            // would mark all the rows below as changed.
            m_dirtyFirst = m_dirtyLast < m_dirtyFirst ? ay : std::min(m_dirtyFirst, ay);
            m_dirtyLast = std::max(m_dirtyLast, ay + glyph.height - 1);
            ++m_atlasVersion;
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return placed;
}

// Fills shelves from left to right and bottom to top, each as high as its tallest glyph. With a
// side of 1024 and m_shelfX at 1000, a width of 40 closes the shelf and opens the next one above
// it. Space is not given back singly; only ClearAtlas frees it.
bool FontLibrary::Allocate(int width, int height, int& x, int& y) {
    if (width > m_atlasSize || height > m_atlasSize) return false;
    if (m_shelfX + width > m_atlasSize) {
        m_shelfY += m_shelfHeight;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    if (m_shelfY + height > m_atlasSize) return false;
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += width;
    m_shelfHeight = std::max(m_shelfHeight, height);
    return true;
}

// Both code points are looked up in a's face, so the caller has to make sure the second glyph
// comes from that face too.
int FontLibrary::Kerning(FontStyle style, int pixels, const GlyphInfo& a, uint32_t first, uint32_t second) {
    TTF_Font* font = FontOf(a.face, std::clamp(pixels, MIN_PIXELS, MAX_PIXELS));
    if (!font) return 0;
    const int k = TTF_GetFontKerningSizeGlyphs32(font, first, second);
    return k;
}

}  // namespace Platform
