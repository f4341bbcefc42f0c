/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle relative to the pivot
 * and a local position on the object's transform. The setters store cleaned values and mark the
 * rectangle dirty; LayoutIn does the computing, reached from a layout pass or from LayoutNow when
 * a query needs the result early. The transform is shared with other code: m_writtenPosition holds
 * what was last written to it, so AnchoredPosition can read any difference as an outside move.
 * LayoutIn must pick up that move before WritePosition overwrites it.
 */
#include "platform/ui/RectTransform.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UITweenTargets.h"

namespace Platform {

RectTransform::RectTransform() : Component(NONE) { UITweenTargets::EnsureRegistered(); }

// Cleans each component on its own: (NaN, 5) becomes (0, 5). A rectangle without an object is
// named "?" in the warning.
Vector2 RectTransform::Sanitized(const Vector2& v, const char* what) {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return v;
    const std::string name = HasObject() ? GetObject().Name() : std::string("?");
    Debug::LogWarning(fmt::format("UI rect '{}' was given a {} that is not a number ({}, {}); 0 is used instead", name,
                                  what, v.x, v.y));
    return {std::isfinite(v.x) ? v.x : 0.f, std::isfinite(v.y) ? v.y : 0.f};
}

void RectTransform::SetAnchorMin(const Vector2& a) {
    m_anchorMin = Sanitized(a, "minimum anchor");
    m_dirty = true;
}
void RectTransform::SetAnchorMax(const Vector2& a) {
    m_anchorMax = Sanitized(a, "maximum anchor");
    m_dirty = true;
}
void RectTransform::SetPivot(const Vector2& p) {
    m_pivot = Sanitized(p, "pivot");
    m_dirty = true;
}

Vector2 RectTransform::AnchoredPosition() {
    // Someone moved the transform since the last layout (a tween, say): that is a move of the
    // anchored position.
    if (m_laidOut && !m_root && HasObject()) {
        const Vector3& local = GetTransform().LocalPosition();
        const Vector2 moved(local.x - m_writtenPosition.x, local.y - m_writtenPosition.y);
        if (moved.x != 0.f || moved.y != 0.f) {
            // Both values take the same step, so the next call doesn't count the move again.
            // Written at x 10 and found at 15, the anchored x grows by 5 and the written x becomes
            // 15.
            m_anchoredPosition += moved;
            m_writtenPosition += moved;
        }
    }
    return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
    AnchoredPosition();
    m_anchoredPosition = Sanitized(p, "position");
    m_dirty = true;
    // Shows the new position at once, using the parent rectangle of the last layout. The dirty
    // flag stays set, so the next layout still runs.
    if (m_laidOut) WritePosition();
}

void RectTransform::SetSizeDelta(const Vector2& d) {
    m_sizeDelta = Sanitized(d, "size");
    m_dirty = true;
}

// The pivot splits the size delta between both sides: with pivot 0.5, delta 100 and position 0,
// the offsets are -50 and 50.
Vector2 RectTransform::OffsetMin() { return AnchoredPosition() - m_sizeDelta * m_pivot; }
Vector2 RectTransform::OffsetMax() { return AnchoredPosition() + m_sizeDelta * (Vector2(1.f) - m_pivot); }

void RectTransform::SetOffsetMin(const Vector2& raw) {
    const Vector2 o = Sanitized(raw, "minimum offset");
    const Vector2 change = o - OffsetMin();
    m_sizeDelta -= change;
    // Moving the pivot by its share of the change keeps the opposite offset still. From offsets
    // -50 and 50 with pivot 0.5, a minimum of -30 gives change 20, delta 80 and position 10, so
    // the maximum stays 10 + 40 = 50.
    SetAnchoredPosition(m_anchoredPosition + change * (Vector2(1.f) - m_pivot));
}

void RectTransform::SetOffsetMax(const Vector2& raw) {
    const Vector2 o = Sanitized(raw, "maximum offset");
    const Vector2 change = o - OffsetMax();
    m_sizeDelta += change;
    SetAnchoredPosition(m_anchoredPosition + change * m_pivot);
}

void RectTransform::Stretch() {
    SetAnchors(Vector2(0.f), Vector2(1.f));
    m_sizeDelta = Vector2(0.f);
    SetAnchoredPosition(Vector2(0.f));
}

void RectTransform::Place(const Vector2& anchor, const Vector2& position, const Vector2& size, const Vector2& pivot) {
    SetAnchors(anchor, anchor);
    SetPivot(pivot);
    SetSizeDelta(size);
    // Goes last, because it may write the transform at once from the anchors and pivot set above.
    SetAnchoredPosition(position);
}

void RectTransform::SetSize(const Vector2& size) {
    // Brings m_parentRect up to date before the span is taken from it. In a parent 200 wide with
    // anchors 0 and 1, asking for 150 gives a size delta of -50.
    LayoutNow();
    const Vector2 span = m_parentRect.Size() * (m_anchorMax - m_anchorMin);
    SetSizeDelta(Sanitized(size, "size") - span);
}

// Looks at the direct parent only: a plain object in between gives null even when a rectangle
// exists higher up.
RectTransform* RectTransform::ParentRect() const {
    if (!HasObject()) return nullptr;
    const Transform* parent = GetTransform().Parent();
    return parent ? parent->GetObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const { return HasObject() ? GetObject().GetComponentInParent<Canvas>(true) : nullptr; }

void RectTransform::WritePosition() {
    const Vector2 anchorLo = m_parentRect.Min() + m_parentRect.Size() * m_anchorMin;
    const Vector2 anchorHi = m_parentRect.Min() + m_parentRect.Size() * m_anchorMax;
    const Vector2 pivotAt = anchorLo + (anchorHi - anchorLo) * m_pivot + m_anchoredPosition;
    Transform& t = GetTransform();
    const Vector3& local = t.LocalPosition();
    // Keeps the local z and skips the write when nothing moved.
    if (local.x != pivotAt.x || local.y != pivotAt.y) t.SetLocalPosition(Vector3(pivotAt, local.z));
    m_writtenPosition = pivotAt;
}

void RectTransform::SetAsRoot(const Vector2& size) {
    m_root = true;
    m_sizeDelta = size;
    // With a centred pivot, a width of 800 runs from -400 to 400. No position is written here, and
    // m_root makes LayoutIn and AnchoredPosition leave the transform alone.
    const UIRect rect{-0.5f * size.x, -0.5f * size.y, size.x, size.y};
    m_pivot = Vector2(0.5f);
    if (!(rect == m_rect)) ++m_sizeVersion;
    m_rect = rect;
    m_dirty = false;
    m_laidOut = true;
}

bool RectTransform::LayoutIn(const UIRect& parentRect) {
    if (m_root) return false;
    AnchoredPosition();  // picks up a move of the transform
    if (!m_dirty && m_laidOut && parentRect == m_parentRect) return false;
    m_parentRect = parentRect;
    const Vector2 span = parentRect.Size() * (m_anchorMax - m_anchorMin);
    Vector2 size = span + m_sizeDelta;
    // Written as negated comparisons so that NaN is caught too; a plain "less than zero" test
    // would let it through.
    if (!(size.x >= 0.f) || !(size.y >= 0.f)) {
        if (!m_reportedNegative) {
            m_reportedNegative = true;
            Debug::LogWarning(fmt::format("UI rect '{}' has a negative size ({} x {}); it is laid out as empty",
                                          GetObject().Name(), size.x, size.y));
        }
        size = Vector2(std::isfinite(size.x) ? std::max(size.x, 0.f) : 0.f, std::isfinite(size.y) ? std::max(size.y, 0.f) : 0.f);
    }
    const UIRect rect{-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
    // Compares the corner as well as the size, so a new pivot on a non-empty rectangle also counts
    // as a change.
    const bool resized = !(rect == m_rect);
    m_rect = rect;
    if (resized) ++m_sizeVersion;
    WritePosition();
    m_dirty = false;
    m_laidOut = true;
    return resized;
}

void RectTransform::LayoutNow() {
    if (!HasObject()) return;
    if (Canvas* own = GetObject().GetComponent<Canvas>()) {
        own->UpdateRoot();
        return;
    }
    RectTransform* parent = ParentRect();
    // Parents go first, since the child is measured against the parent's m_rect. The climb ends at
    // an object with a canvas or without a parent rectangle; the latter reuses its last
    // m_parentRect.
    if (parent) parent->LayoutNow();
    LayoutIn(parent ? parent->m_rect : m_parentRect);
}

UIRect RectTransform::Rect() {
    if (m_dirty || !m_laidOut) LayoutNow();
    return m_rect;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) {
    // Must come before the points are transformed, because a layout can move the transform.
    const UIRect r = Rect();
    const Transform& t = GetTransform();
    out[0] = t.TransformPoint(Vector3(r.x, r.y, 0.f));
    out[1] = t.TransformPoint(Vector3(r.x, r.y + r.height, 0.f));
    out[2] = t.TransformPoint(Vector3(r.x + r.width, r.y + r.height, 0.f));
    out[3] = t.TransformPoint(Vector3(r.x + r.width, r.y, 0.f));
}

}  // namespace Platform
