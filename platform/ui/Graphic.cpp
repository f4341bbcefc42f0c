/*
 * Builds a graphic's quads on demand and keeps them. Geometry calls the derived class's
 * BuildGeometry again when the dirty flag is set, the rectangle's size version or the scale
 * differs from the last build, or GeometryStale says so; otherwise it returns the stored vertices.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Object.h"

namespace Platform {

// Leaves the dirty flag alone, so a colour change costs no rebuild.
void Graphic::SetColor(const Color& c) { m_color = c; }

RectTransform& Graphic::Rect() {
    if (!m_rect) {
        m_rect = GetObject().GetComponent<RectTransform>();
        if (!m_rect) m_rect = GetObject().AddComponent<RectTransform>();
    }
    return *m_rect;
}

void Graphic::OnCreate() { Rect(); }

void Graphic::OnDestroy() { m_rect = nullptr; }

const std::vector<UIVertex>& Graphic::Geometry(float pixelsPerUnit) {
    RectTransform& rect = Rect();
    const UIRect r = rect.Rect();
    if (m_geometryDirty || m_builtForSize != rect.SizeVersion() || m_builtForScale != pixelsPerUnit || GeometryStale()) {
        m_geometry.clear();
        BuildGeometry(m_geometry, r, pixelsPerUnit);
        m_geometryDirty = false;
        m_builtForSize = rect.SizeVersion();
        m_builtForScale = pixelsPerUnit;
        ++m_rebuilds;
    }
    return m_geometry;
}

// Corners go lower left, upper left, upper right, lower right.
void Graphic::AddQuad(std::vector<UIVertex>& out, const Vector2& lo, const Vector2& hi, const Vector4& uv, uint32_t color,
                      UIPage page) {
    const float p = static_cast<float>(page);
    out.push_back({lo.x, lo.y, uv.x, uv.y, color, p});
    out.push_back({lo.x, hi.y, uv.x, uv.w, color, p});
    out.push_back({hi.x, hi.y, uv.z, uv.w, color, p});
    out.push_back({hi.x, lo.y, uv.z, uv.y, color, p});
}

}  // namespace Platform
