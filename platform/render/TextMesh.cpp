#include "platform/render/TextMesh.h"

#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Utf8.h"
#include "platform/render/Primitives.h"

namespace Platform {

namespace {

// In fallback order: a text is drawn with the first face that has every one of its characters,
// so the Korean labels get a Korean face and the rest keep the Latin one.
const char* const FONT_PATHS[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf",
    "/usr/share/fonts/truetype/nanum/NanumBarunGothicBold.ttf",
};
constexpr size_t FACE_COUNT = sizeof(FONT_PATHS) / sizeof(FONT_PATHS[0]);

bool StartTtf() {
    static bool s_failed = false;
    if (s_failed) return false;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Debug::LogError(fmt::format("SDL_ttf does not start ({}); 3D text is not drawn", TTF_GetError()));
        s_failed = true;
    }
    return !s_failed;
}

// Faces stay open for the process by face and pixel size, as the sizes used are few. The list is
// never destroyed, so the fonts stay reachable to the end instead of outliving it. A face that
// does not open is remembered as null and not tried again at that size.
TTF_Font* Face(size_t face, int pixels) {
    struct Open {
        size_t face;
        int pixels;
        TTF_Font* font;
    };
    static auto& s_fonts = *new std::vector<Open>();
    for (const Open& open : s_fonts) {
        if (open.face == face && open.pixels == pixels) return open.font;
    }
    TTF_Font* font = TTF_OpenFont(FONT_PATHS[face], pixels);
    s_fonts.push_back({face, pixels, font});
    return font;
}

bool HasEveryCharacter(TTF_Font* font, std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const uint32_t cp = NextCodePoint(text, at);
        if (cp != '\n' && !TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}

// The first face with every character of the text, else the first face that opens (it draws
// what it has); null when no face opens at all.
TTF_Font* FontFor(std::string_view text, int pixels, bool& complete) {
    complete = false;
    if (!StartTtf()) return nullptr;
    TTF_Font* first = nullptr;
    for (size_t face = 0; face < FACE_COUNT; ++face) {
        TTF_Font* font = Face(face, pixels);
        if (!font) continue;
        if (!first) first = font;
        if (HasEveryCharacter(font, text)) {
            complete = true;
            return font;
        }
    }
    return first;
}

int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n && p < (1 << 14)) p <<= 1;
    return p;
}

}  // namespace

bool TextMesh::CanDraw(std::string_view text) {
    bool complete = false;
    FontFor(text, 32, complete);
    return complete;
}

TextMesh::TextMesh() : m_mesh(Primitives::CreateQuad()) {
    auto material = Material::Create("Tavrin/Transparent");
    material->SetName("Text");
    SetSharedMaterial(std::move(material));
    GetMaterial().SetColor(m_color);
    SetCastShadows(false);
    SetReceiveShadows(false);
    m_mesh->SetName("Text");
    Layout(0.f, 0.f);
}

void TextMesh::SetText(std::string_view text) {
    if (text == m_text) return;
    m_text.assign(text.data(), text.size());
    m_dirty = true;
    // Until the glyphs are rendered, size the quad from the character count.
    size_t longest = 0, current = 0;
    for (char c : m_text) {
        if (c == '\n') {
            longest = std::max(longest, current);
            current = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++current;
        }
    }
    longest = std::max(longest, current);
    const float lines = static_cast<float>(LineCount());
    Layout(static_cast<float>(longest) * 0.6f * m_characterSize, lines * m_characterSize);
}

void TextMesh::SetColor(const Color& color) {
    m_color = color;
    GetMaterial().SetColor(color);
}

void TextMesh::SetCharacterSize(float size) {
    m_characterSize = size;
    m_dirty = true;
}

void TextMesh::SetFontSize(int pixels) {
    m_fontSize = std::clamp(pixels, 4, 256);
    m_dirty = true;
}

void TextMesh::SetAnchor(TextAnchor anchor) {
    m_anchor = anchor;
    Layout(m_size.x, m_size.y);
}

void TextMesh::SetAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    m_dirty = true;
}

int TextMesh::LineCount() const {
    if (m_text.empty()) return 0;
    return 1 + static_cast<int>(std::count(m_text.begin(), m_text.end(), '\n'));
}

void TextMesh::Layout(float width, float height) {
    m_size = Vector2(width, height);
    const int column = static_cast<int>(m_anchor) % 3, row = static_cast<int>(m_anchor) / 3;
    // The anchor is the point of the text's box that sits at the object's origin.
    const float left = column == 0 ? 0.f : (column == 1 ? -width * 0.5f : -width);
    const float top = row == 0 ? 0.f : (row == 1 ? height * 0.5f : height);
    const float bottom = top - height, right = left + width;
    // The corners' list is kept: a text changed during a round costs no allocation.
    m_corners.assign({{left, bottom, 0.f}, {right, bottom, 0.f}, {right, top, 0.f}, {left, top, 0.f}});
    m_mesh->SetVertices(m_corners);
}

void TextMesh::Rasterize() {
    m_dirty = false;
    if (m_text.empty()) return;
    bool complete = false;
    TTF_Font* font = FontFor(m_text, m_fontSize, complete);
    if (!font) {
        static bool s_told = false;
        if (!std::exchange(s_told, true)) {
            Debug::LogError("No font found for 3D text (install fonts-dejavu-core); 3D text is not drawn");
        }
        return;
    }
    if (!complete) Debug::LogWarning(fmt::format("No font has every character of the 3D text '{}'; some are drawn as boxes", m_text));
    TTF_SetFontWrappedAlign(font, m_alignment == TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : m_alignment == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, m_text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) {
        Debug::LogWarning(fmt::format("3D text '{}' could not be rendered: {}", m_text, TTF_GetError()));
        return;
    }
    // One texture for the life of the text, refilled on every change: a new one per change
    // would churn GPU textures and fragment the heap over a long round of changing scores. Its
    // sides are powers of two that only grow, so most changes fit the texture as it is, and the
    // software rasteriser keeps the one shader it built for such textures instead of compiling
    // another (a visible hitch) whenever a text's size happens to change between kinds.
    const int width = std::max(NextPowerOfTwo(surface->w), m_texture ? m_texture->Width() : 1);
    const int height = std::max(NextPowerOfTwo(surface->h), m_texture ? m_texture->Height() : 1);
    const Vector2 used(static_cast<float>(surface->w), static_cast<float>(surface->h));
    if (!m_texture) {
        m_texture = std::make_shared<Texture>(1, 1);
        m_texture->SetName("Text");
        m_texture->SetWrap(TextureWrap::Clamp);
        GetMaterial().SetMainTexture(m_texture);
    }
    const bool ok = m_texture->CopyFromSurface(surface, width, height);
    SDL_FreeSurface(surface);
    if (!ok) return;
    const Vector2 corner(used.x / static_cast<float>(width), used.y / static_cast<float>(height));
    m_mesh->SetUV({{0.f, 0.f}, {corner.x, 0.f}, {corner.x, corner.y}, {0.f, corner.y}});
    const float lineHeight = static_cast<float>(std::max(TTF_FontLineSkip(font), 1));
    const float scale = m_characterSize / lineHeight;
    Layout(used.x * scale, used.y * scale);
}

void TextMesh::PrepareForCamera(const Camera& camera, bool withGraphics) {
    if (withGraphics && m_dirty) Rasterize();
}

}  // namespace Platform
