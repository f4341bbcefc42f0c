/*
 * Turns an image's settings into white quads in the rectangle's local units. Setters that affect
 * the shape store a value and mark the geometry dirty, and the next Geometry call reaches
 * BuildGeometry, which picks a plain quad, a bordered slice of up to nine quads, or a partial
 * fill. Partial fills take their texture coordinates from position, so they uncover the sprite
 * instead of squeezing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Platform {

namespace {

constexpr float PI = 3.14159265358979f;

// Maps a point linearly from the rectangle to the sprite's texture range: with x 10 and width 100,
// a point at 35 lies a quarter of the way from uv.x to uv.z. An empty side maps to the low edge
// instead of dividing by zero.
Vector2 UVAt(const UIRect& rect, const Vector4& uv, const Vector2& p) {
    const float tx = rect.width > 0.f ? (p.x - rect.x) / rect.width : 0.f;
    const float ty = rect.height > 0.f ? (p.y - rect.y) / rect.height : 0.f;
    return {Lerp(uv.x, uv.z, tx), Lerp(uv.y, uv.w, ty)};
}

void AddTriangle(std::vector<UIVertex>& out, const UIRect& rect, const Vector4& uv, const Vector2& a, const Vector2& b,
                 const Vector2& c) {
    // A quad whose last corner repeats the third: the stream stays all quads.
    const Vector2 points[4] = {a, b, c, c};
    for (const Vector2& p : points) {
        const Vector2 t = UVAt(rect, uv, p);
        out.push_back({p.x, p.y, t.x, t.y, 0xffffffffu, static_cast<float>(UIPage::Sprite)});
    }
}

}  // namespace

void Image::SetSprite(const Sprite* sprite) {
    if (sprite == m_sprite) return;
    m_sprite = sprite;
    SetGeometryDirty();
}

void Image::SetType(ImageType type) {
    if (type == m_type) return;
    m_type = type;
    SetGeometryDirty();
}

void Image::SetRounded(float radius) {
    SetSprite(SpriteAtlas::Shared().Rounded());
    SetType(ImageType::Sliced);
    // BuildSliced divides the border by this ratio, so doubling the radius doubles the corners.
    // The 0.01 floor avoids dividing by zero.
    SetPixelsPerUnit(static_cast<float>(SpriteAtlas::ROUNDED_RADIUS + 1) / std::max(radius, 0.01f));
}

void Image::SetShadow(float radius) {
    SetSprite(SpriteAtlas::Shared().Shadow());
    SetType(ImageType::Sliced);
    SetPixelsPerUnit(static_cast<float>(SpriteAtlas::ROUNDED_RADIUS + 1) / std::max(radius, 0.01f));
    // Stays off if the image later gets another sprite or type; SetRounded does not turn it back
    // on.
    SetRaycastTarget(false);
}

void Image::SetPixelsPerUnit(float texelsPerUnit) {
    // Written as a negated test so that NaN is caught too. BuildSliced divides by this value.
    if (!(texelsPerUnit > 0.f) || !std::isfinite(texelsPerUnit)) texelsPerUnit = 1.f;
    m_pixelsPerUnit = texelsPerUnit;
    SetGeometryDirty();
}

void Image::SetFillMethod(FillMethod method) {
    m_fillMethod = method;
    SetGeometryDirty();
}

void Image::SetFillAmount(float amount) {
    const float a = std::isfinite(amount) ? Clamp01(amount) : 0.f;
    if (a == m_fillAmount) return;
    m_fillAmount = a;
    SetGeometryDirty();
}

void Image::SetFillOrigin(int origin) {
    // The clamp keeps the value a valid index into ORIGIN_ANGLES. Horizontal and vertical fills
    // only test for 1, so 2 and 3 act like 0 there.
    m_fillOrigin = std::clamp(origin, 0, 3);
    SetGeometryDirty();
}

void Image::SetFillClockwise(bool clockwise) {
    m_clockwise = clockwise;
    SetGeometryDirty();
}

void Image::SetPreserveAspect(bool keep) {
    m_preserveAspect = keep;
    SetGeometryDirty();
}

// Shrinks one side to the sprite's aspect and centres the result. A 200x100 sprite in a 300x100
// rectangle becomes 200 wide and moves right by 50; in a 100x100 one it becomes 50 high and moves
// up by 25.
UIRect Image::Fitted(const UIRect& rect) const {
    if (!m_preserveAspect || !m_sprite || m_sprite->height <= 0 || rect.height <= 0.f) return rect;
    const float aspect = static_cast<float>(m_sprite->width) / static_cast<float>(m_sprite->height);
    UIRect r = rect;
    if (rect.width / rect.height > aspect) {
        r.width = rect.height * aspect;
        r.x = rect.x + (rect.width - r.width) * 0.5f;
    } else {
        r.height = rect.width / aspect;
        r.y = rect.y + (rect.height - r.height) * 0.5f;
    }
    return r;
}

void Image::BuildGeometry(std::vector<UIVertex>& out, const UIRect& rect, float) {
    const Sprite& sprite = m_sprite ? *m_sprite : *SpriteAtlas::Shared().White();
    if (rect.width <= 0.f || rect.height <= 0.f) return;
    switch (m_type) {
        case ImageType::Sliced:
            // A sprite without a border has nothing to hold at a fixed size, so it falls through
            // to the plain quad, where preserve aspect applies. The sliced path fills the whole
            // rectangle and ignores that setting.
            if (m_sprite && m_sprite->border != Vector4(0.f)) {
                BuildSliced(out, rect, sprite);
                return;
            }
            break;
        case ImageType::Filled: BuildFilled(out, Fitted(rect), sprite.uv); return;
        case ImageType::Simple: break;
    }
    const UIRect r = Fitted(rect);
    AddQuad(out, r.Min(), r.Max(), sprite.uv);
}

void Image::BuildSliced(std::vector<UIVertex>& out, const UIRect& rect, const Sprite& sprite) {
    // Border widths are in texels, ordered left, bottom, right, top. At 2 texels per unit, a 16
    // texel border is 8 units wide.
    const float unit = 1.f / m_pixelsPerUnit;
    float left = sprite.border.x * unit, bottom = sprite.border.y * unit;
    float right = sprite.border.z * unit, top = sprite.border.w * unit;
    // A rectangle smaller than its two borders shrinks them alike, so a short button is a capsule.
    if (left + right > rect.width) {
        // Two borders of 30 in a width of 40 give k = 2/3, so each becomes 20 and the middle
        // column disappears.
        const float k = rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.height) {
        const float k = rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {rect.x, rect.x + left, rect.x + rect.width - right, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + bottom, rect.y + rect.height - top, rect.y + rect.height};
    constexpr float ku = 1.f / static_cast<float>(SpriteAtlas::WIDTH), kv = 1.f / static_cast<float>(SpriteAtlas::HEIGHT);
    // The texture cuts stay at the full border even when the borders on screen were shrunk, so a
    // small panel shows whole corners scaled down, not cropped ones.
    const float us[4] = {sprite.uv.x, (sprite.x + sprite.border.x) * ku, (sprite.x + sprite.width - sprite.border.z) * ku, sprite.uv.z};
    const float vs[4] = {sprite.uv.y, (sprite.y + sprite.border.y) * kv, (sprite.y + sprite.height - sprite.border.w) * kv, sprite.uv.w};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips columns and rows that the shrinking above left empty.
            if (xs[col + 1] - xs[col] <= 0.f || ys[row + 1] - ys[row] <= 0.f) continue;
            AddQuad(out, Vector2(xs[col], ys[row]), Vector2(xs[col + 1], ys[row + 1]),
                    Vector4(us[col], vs[row], us[col + 1], vs[row + 1]));
        }
    }
}

void Image::BuildFilled(std::vector<UIVertex>& out, const UIRect& rect, const Vector4& uv) {
    if (m_fillAmount <= 0.f) return;
    if (m_fillMethod == FillMethod::Radial360) {
        if (m_fillAmount >= 1.f) {
            AddQuad(out, rect.Min(), rect.Max(), uv);
        } else {
            BuildRadial(out, rect, uv);
        }
        return;
    }
    Vector2 lo = rect.Min(), hi = rect.Max();
    const bool horizontal = m_fillMethod == FillMethod::Horizontal;
    const bool fromFar = m_fillOrigin == 1;  // Right, or Top for vertical
    const int axis = horizontal ? 0 : 1;
    // On a rectangle from 0 to 200 filled to 0.25, the extent is 50: the near origin keeps 0 to
    // 50, the far one 150 to 200.
    const float extent = (hi[axis] - lo[axis]) * m_fillAmount;
    if (fromFar) {
        lo[axis] = hi[axis] - extent;
    } else {
        hi[axis] = lo[axis] + extent;
    }
    const Vector2 uvLo = UVAt(rect, uv, lo), uvHi = UVAt(rect, uv, hi);
    AddQuad(out, lo, hi, Vector4(uvLo, uvHi));
}

// Draws a fan of triangles from the centre to points on the rectangle's edge. The corners inside
// the sweep must be among those points, or a triangle would cut straight across them.
void Image::BuildRadial(std::vector<UIVertex>& out, const UIRect& rect, const Vector4& uv) {
    const Vector2 centre = rect.Center();
    const float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
    // Origins Bottom, Right, Top, Left point down, right, up and left from the centre.
    static constexpr float ORIGIN_ANGLES[4] = {-0.5f * PI, 0.f, 0.5f * PI, PI};
    const float start = ORIGIN_ANGLES[m_fillOrigin];
    const float sweep = m_fillAmount * 2.f * PI;
    // Angles grow counter-clockwise with y up, so a clockwise fill walks them backwards.
    const float sign = m_clockwise ? -1.f : 1.f;
    // Follows a ray from the centre until it meets the nearer of the vertical and horizontal
    // edges. A ray parallel to an edge gets a huge distance for it, so the other one wins.
    auto boundary = [&](float angle) {
        const float dx = std::cos(angle), dy = std::sin(angle);
        const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f;
        const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f;
        const float t = std::min(tx, ty);
        return Vector2(centre.x + dx * t, centre.y + dy * t);
    };
    // Points along the rectangle's edge: the start, every corner inside the sweep, the end.
    std::array<float, 6> along{};
    int count = 0;
    along[count++] = 0.f;
    const float cornerAngle = std::atan2(hh, hw);
    const float corners[4] = {cornerAngle, PI - cornerAngle, PI + cornerAngle, 2.f * PI - cornerAngle};
    for (float c : corners) {
        // Distance from the start to the corner, in the fill's direction, wrapped into one turn
        // because fmod keeps the sign. On a square filled clockwise from the bottom, the corner at
        // 225 degrees gives -(225 + 90) = -315, then 45. At an amount of 0.25 the sweep is 90, so
        // only that corner is kept and two triangles result.
        float d = std::fmod(sign * (c - start), 2.f * PI);
        if (d < 0.f) d += 2.f * PI;
        // A corner that falls on either end of the sweep would only add a triangle with no area.
        if (d <= 1e-5f || d >= sweep - 1e-5f) continue;
        // Kept in order of distance along the sweep (at most four).
        int at = count;
        while (at > 1 && along[static_cast<size_t>(at - 1)] > d) {
            along[static_cast<size_t>(at)] = along[static_cast<size_t>(at - 1)];
            --at;
        }
        along[static_cast<size_t>(at)] = d;
        ++count;
    }
    along[static_cast<size_t>(count++)] = sweep;
    for (int i = 0; i + 1 < count; ++i) {
        const Vector2 a = boundary(start + sign * along[static_cast<size_t>(i)]);
        const Vector2 b = boundary(start + sign * along[static_cast<size_t>(i + 1)]);
        AddTriangle(out, rect, uv, centre, a, b);
    }
}

}  // namespace Platform
