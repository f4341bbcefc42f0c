#pragma once
// An image: a colour, or a sprite of the sprite atlas tinted by it. Simple stretches the sprite
// over the rectangle (or fits it, keeping its aspect); Sliced keeps the sprite's border at a
// fixed size so rounded corners stay round at any size; Filled shows a part of it: a horizontal
// or vertical share, or a radial-360 share swept from an origin, clockwise or not.
#include <cstdint>

#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteAtlas.h"

namespace Platform {

enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
// Origins by method: horizontal Left 0 / Right 1; vertical Bottom 0 / Top 1; radial Bottom 0,
// Right 1, Top 2, Left 3.
enum class FillOrigin : uint8_t { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
public:
    Image() = default;

    // Null draws the plain colour.
    const Sprite* GetSprite() const { return m_sprite; }
    void SetSprite(const Sprite* sprite);
    ImageType Type() const { return m_type; }
    void SetType(ImageType type);

    // A rounded panel: the atlas's rounded sprite, sliced, with corners of `radius` units.
    void SetRounded(float radius);
    // The atlas's soft shadow, sliced; `radius` is the corner of the thing it is under.
    void SetShadow(float radius);
    // How many texels of the sprite's border make one canvas unit (Sliced).
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    void SetPixelsPerUnit(float texelsPerUnit);

    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method);
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);
    int FillOriginIndex() const { return m_fillOrigin; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return m_clockwise; }
    void SetFillClockwise(bool clockwise);
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool keep);

protected:
    void BuildGeometry(std::vector<UIVertex>& out, const UIRect& rect, float pixelsPerUnit) override;

private:
    void BuildSliced(std::vector<UIVertex>& out, const UIRect& rect, const Sprite& sprite);
    void BuildFilled(std::vector<UIVertex>& out, const UIRect& rect, const Vector4& uv);
    void BuildRadial(std::vector<UIVertex>& out, const UIRect& rect, const Vector4& uv);
    UIRect Fitted(const UIRect& rect) const;

    const Sprite* m_sprite = nullptr;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    float m_fillAmount = 1.f;
    int m_fillOrigin = 0;
    bool m_clockwise = true;
    bool m_preserveAspect = false;
    float m_pixelsPerUnit = 1.f;
};

}  // namespace Platform
