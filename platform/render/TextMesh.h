#pragma once
// Text standing in the 3D scene (the score markers beside the tower): a quad facing -z carrying
// the text rendered with SDL2_ttf. The picture is remade only when the text or its font size
// changes, and only where there is a GPU to show it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace Platform {

enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
enum class TextAlignment : uint8_t { Left, Center, Right };

class TextMesh : public Renderer {
public:
    TextMesh();

    // Whether one of the 3D text's faces has every character of `text`.
    static bool CanDraw(std::string_view text);

    const std::string& Text() const { return m_text; }
    // "\n" breaks lines.
    // Kept in the mesh's own storage, which grows only for a longer text.
    void SetText(std::string_view text);
    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& color);
    // World height of one line of text.
    float CharacterSize() const { return m_characterSize; }
    void SetCharacterSize(float size);
    // Pixel height the glyphs are rendered at.
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int pixels);
    TextAnchor Anchor() const { return m_anchor; }
    void SetAnchor(TextAnchor anchor);
    TextAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TextAlignment alignment);

    int LineCount() const;
    // Size of the text's quad in local units (estimated from the character count until rendered).
    Vector2 Size() const { return m_size; }

    const Mesh* RenderMesh() override { return m_text.empty() ? nullptr : m_mesh.get(); }
    void PrepareForCamera(const Camera& camera, bool withGraphics) override;

private:
    std::vector<Vector3> m_corners;
    void Layout(float width, float height);
    void Rasterize();

    std::string m_text;
    Color m_color{1.f};
    float m_characterSize = 0.5f;
    int m_fontSize = 48;
    TextAnchor m_anchor = TextAnchor::MiddleCenter;
    TextAlignment m_alignment = TextAlignment::Center;
    std::shared_ptr<Mesh> m_mesh;
    std::shared_ptr<Texture> m_texture;
    Vector2 m_size{0.f};
    bool m_dirty = true;
};

}  // namespace Platform
