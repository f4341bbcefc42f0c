#pragma once
// A UI rectangle: where an object of the on-screen UI sits inside its parent rectangle.
//
// Minimum and maximum anchors are fractions of the parent's rectangle; the offsets are canvas
// units from those anchor points to the rectangle's lower-left and upper-right corners. The
// pivot (a fraction of the rectangle itself) is the point that the anchored position places,
// that scales and rotates. The object's transform carries the result: its local position is the
// pivot relative to the parent's pivot, so world positions, scale tweens and rotations work as
// they do in 3D, and a move of the transform (a tween of the local position) moves the anchored
// position with it. Sibling order is the transform's: later siblings draw on top.
//
// The canvas lays rectangles out at the start of every frame and before it draws, and only
// recomputes a rectangle whose settings, parent size or transform position changed.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Platform {

class Canvas;

// A rectangle in some space: lower-left corner and size.
struct UIRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Size() const { return {width, height}; }
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const UIRect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

class RectTransform : public Component {
public:
    RectTransform();

    const Vector2& AnchorMin() const { return m_anchorMin; }
    const Vector2& AnchorMax() const { return m_anchorMax; }
    void SetAnchorMin(const Vector2& a);
    void SetAnchorMax(const Vector2& a);
    void SetAnchors(const Vector2& min, const Vector2& max) {
        SetAnchorMin(min);
        SetAnchorMax(max);
    }
    const Vector2& Pivot() const { return m_pivot; }
    void SetPivot(const Vector2& p);
    // The pivot's offset from the anchors' reference point (their pivot-weighted blend).
    Vector2 AnchoredPosition();
    void SetAnchoredPosition(const Vector2& p);
    // The size beyond the anchors' span: the size itself when both anchors coincide.
    const Vector2& SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(const Vector2& d);
    Vector2 OffsetMin();
    Vector2 OffsetMax();
    void SetOffsetMin(const Vector2& o);
    void SetOffsetMax(const Vector2& o);
    void SetOffsets(const Vector2& min, const Vector2& max) {
        SetOffsetMin(min);
        SetOffsetMax(max);
    }

    // Anchors (0,0)-(1,1) and both offsets zero: covers the parent exactly.
    void Stretch();
    // Anchors and pivot at one point of the parent, at `position` from it, of `size`.
    void Place(const Vector2& anchor, const Vector2& position, const Vector2& size, const Vector2& pivot = Vector2(0.5f));
    // The size the rectangle has whatever its anchors (changes the size delta).
    void SetSize(const Vector2& size);

    // The rectangle relative to the pivot, in canvas units; lays out first when needed.
    UIRect Rect();
    Vector2 Size() { return Rect().Size(); }
    // Corners in world space (screen pixels for the overlay canvas): bottom left, top left, top
    // right, bottom right.
    void GetWorldCorners(Vector3 out[4]);

    // Counts changes of the rectangle's size, so graphics know when to rebuild their shapes.
    uint32_t SizeVersion() const { return m_sizeVersion; }
    RectTransform* ParentRect() const;
    // The canvas this rectangle belongs to: the nearest one up the tree.
    Canvas* GetCanvas() const;

    // Lays out against the parent's rectangle (relative to the parent's pivot). Returns true when
    // the size changed. Called by the canvas as it walks the tree.
    bool LayoutIn(const UIRect& parentRect);
    // Lays out this rectangle and its parents now (used by queries between two canvas passes).
    void LayoutNow();
    void MarkDirty() { m_dirty = true; }

private:
    friend class Canvas;
    // The canvas's own rectangle: sized from the screen, placed by the canvas itself.
    void SetAsRoot(const Vector2& size);

    Vector2 Sanitized(const Vector2& v, const char* what);
    void WritePosition();

    Vector2 m_anchorMin{0.5f};
    Vector2 m_anchorMax{0.5f};
    Vector2 m_pivot{0.5f};
    Vector2 m_anchoredPosition{0.f};
    Vector2 m_sizeDelta{100.f};
    UIRect m_parentRect;
    UIRect m_rect;
    Vector2 m_writtenPosition{0.f};
    uint32_t m_sizeVersion = 1;
    bool m_dirty = true;
    bool m_laidOut = false;
    bool m_reportedNegative = false;
    bool m_root = false;
};

}  // namespace Platform
