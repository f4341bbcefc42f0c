#include "platform/render/TextMesh.h"

#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/render/Primitives.h"

namespace Platform {

namespace {

const char* const FONT_PATHS[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// Open fonts by pixel size; fonts stay open for the process, as the sizes used are few. The
// list is never destroyed, so the fonts stay reachable to the end instead of outliving it.
TTF_Font* FontOfSize(int pixels) {
    static auto& s_fonts = *new std::vector<std::pair<int, TTF_Font*>>();
    static bool s_failed = false;
    for (const auto& [size, font] : s_fonts) {
        if (size == pixels) return font;
    }
    if (s_failed) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Debug::LogError(fmt::format("SDL_ttf does not start ({}); 3D text is not drawn", TTF_GetError()));
        s_failed = true;
        return nullptr;
    }
    for (const char* path : FONT_PATHS) {
        if (TTF_Font* font = TTF_OpenFont(path, pixels)) {
            s_fonts.emplace_back(pixels, font);
            return font;
        }
    }
    Debug::LogError("No font found for 3D text (install fonts-dejavu-core); 3D text is not drawn");
    s_failed = true;
    return nullptr;
}

int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n && p < (1 << 14)) p <<= 1;
    return p;
}

}  // namespace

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
    TTF_Font* font = FontOfSize(m_fontSize);
    if (!font || m_text.empty()) return;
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
