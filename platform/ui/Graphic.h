#pragma once
// Base of everything the UI draws (images, labels): a colour, whether the pointer hits it, and
// its shape as quads in the rectangle's local units, rebuilt only when something that shapes it
// changes (its settings, its rectangle's size, the canvas scale). Per frame the canvas only
// places those quads on the screen, so an unchanged graphic costs a copy.
//
// A graphic needs a RectTransform on its object; it adds one on creation when there is none.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawList.h"

namespace Platform {

class Graphic : public Component {
public:
    explicit Graphic(uint8_t frameHooks = NONE) : Component(frameHooks) {}

    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& c);
    float Alpha() const { return m_color.a; }
    void SetAlpha(float a) { SetColor(Color(m_color.r, m_color.g, m_color.b, a)); }
    // A second colour multiplied in: the state colours of buttons go here, so the colour set on
    // the graphic stays as authored.
    const Color& Tint() const { return m_tint; }
    void SetTint(const Color& c) { m_tint = c; }
    Color DrawColor() const { return m_color * m_tint; }

    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool hit) { m_raycastTarget = hit; }

    RectTransform& Rect();

    // The quads in local units for a canvas of `pixelsPerUnit`.
    const std::vector<UIVertex>& Geometry(float pixelsPerUnit);
    void SetGeometryDirty() { m_geometryDirty = true; }
    // Rebuilds of the shape so far (tests and benchmarks check that unchanged graphics stay put).
    uint32_t RebuildCount() const { return m_rebuilds; }

    void OnCreate() override;
    void OnDestroy() override;

protected:
    virtual void BuildGeometry(std::vector<UIVertex>& out, const UIRect& rect, float pixelsPerUnit) = 0;
    // Something the shape depends on outside the graphic changed since the last build (an atlas
    // that was cleared, for labels).
    virtual bool GeometryStale() const { return false; }
    static void AddQuad(std::vector<UIVertex>& out, const Vector2& lo, const Vector2& hi, const Vector4& uv,
                        uint32_t color = 0xffffffffu, UIPage page = UIPage::Sprite);

private:
    Color m_color{1.f};
    Color m_tint{1.f};
    bool m_raycastTarget = true;
    bool m_geometryDirty = true;
    RectTransform* m_rect = nullptr;
    std::vector<UIVertex> m_geometry;
    uint32_t m_builtForSize = 0;
    float m_builtForScale = 0.f;
    uint32_t m_rebuilds = 0;
};

// Fades and locks a whole subtree: its alpha multiplies down the tree, and a group that is not
// interactable (or does not block raycasts) makes everything under it so.
class AlphaGroup : public Component {
public:
    AlphaGroup() : Component(NONE) {}
    float Alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = Clamp01(a); }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }

private:
    float m_alpha = 1.f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
};

}  // namespace Platform
