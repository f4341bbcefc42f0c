/*
 * Fits a root rectangle to the screen, lays out the rectangles below it, and turns their graphics
 * into vertices and a hit list. Refresh walks the transform tree depth first and rebuilds
 * m_entries, which Raycast reads later, so hits follow the corners of the last Refresh. LayOut
 * places rectangles only and leaves that list as it was.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

namespace Platform {

namespace {

float Cross(const Vector2& a, const Vector2& b, const Vector2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Inside a convex quad given in either winding; points on an edge count as inside. A quad with
// no area (a control scaled to 0 while it pops in) contains nothing: every point is on all its
// edges at once, and it would otherwise take every tap on the screen.
bool InsideQuad(const Vector2 (&q)[4], const Vector2& p) {
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        // For the square (0,0), (0,2), (2,2), (2,0), the point (1,1) gives -2 on each edge and is
        // inside, while (3,1) gives -6 on the first and 2 on the third, so it is outside.
        const float c = Cross(q[i], q[(i + 1) & 3], p);
        anyPositive |= c > 0.f;
        anyNegative |= c < 0.f;
    }
    return (anyPositive || anyNegative) && !(anyPositive && anyNegative);
}

}  // namespace

void Canvas::SetReferenceResolution(const Vector2& r) {
    // A bad value leaves the previous resolution in place, since the scale factor divides by both
    // components.
    if (std::isfinite(r.x) && std::isfinite(r.y) && r.x > 0.f && r.y > 0.f) m_referenceResolution = r;
}

float Canvas::ScaleFactorFor(const Vector2& screen, const Vector2& reference, float match) {
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sizes.
    if (!(screen.x > 0.f) || !(screen.y > 0.f) || !(reference.x > 0.f) || !(reference.y > 0.f)) return 1.f;
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // Blending logarithms makes doubling and halving cancel out: ratios of 2 and 0.5 at match 0.5
    // give 1, where a plain average would give 1.25.
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(match)));
}

RectTransform& Canvas::Rect() {
    // UpdateRoot calls this first, which is why Refresh and LayOut can use m_rect directly after
    // it.
    if (!m_rect) {
        m_rect = GetObject().GetComponent<RectTransform>();
        if (!m_rect) m_rect = GetObject().AddComponent<RectTransform>();
    }
    return *m_rect;
}

void Canvas::OnCreate() {
    Rect();
    UpdateRoot();
}

void Canvas::OnEnable() {
    Engine::Current().System<UISystem>().Register(*this);
    m_registered = true;
}

void Canvas::OnDisable() {
    if (!m_registered) return;
    // The system may already be gone here, so it is looked up with a null check.
    if (UISystem* ui = Engine::Current().FindSystem<UISystem>()) ui->Unregister(*this);
    m_registered = false;
}

void Canvas::UpdateRoot() {
    const Engine& engine = Engine::Current();
    const Vector2 screen(static_cast<float>(std::max(engine.ScreenWidth(), 1)), static_cast<float>(std::max(engine.ScreenHeight(), 1)));
    // PortraitWidth affects only the factor; the root below still spans the full screen width.
    m_scaleFactor = m_scaleWithScreen ? ScaleFactorFor(Vector2(PortraitWidth(screen), screen.y), m_referenceResolution, m_match) : 1.f;
    // The root is sized in canvas units and scaled back up by the transform: at factor 2, a 2000 x
    // 1000 screen gives a 1000 x 500 root.
    Rect().SetAsRoot(screen / m_scaleFactor);
    Transform& t = GetTransform();
    const Vector3 position(screen * 0.5f, 0.f);
    const Vector3 scale(m_scaleFactor, m_scaleFactor, 1.f);
    // Written only on a change, so a steady screen size leaves the transform alone.
    if (t.LocalPosition() != position) t.SetLocalPosition(position);
    if (t.LocalScale() != scale) t.SetLocalScale(scale);
}

void Canvas::Refresh(UIDrawPlan* plan) {
    UpdateRoot();
    // Entries are rebuilt even when plan is null, so a refresh without drawing still updates what
    // can be hit.
    m_entries.clear();
    m_drawn = 0;
    Walk(GetTransform(), m_rect->Rect(), 1.f, true, plan);
}

void Canvas::LayOut() {
    UpdateRoot();
    LayOutChildren(GetTransform(), m_rect->Rect());
}

// The walk's skipping rules, without the graphics.
void Canvas::LayOutChildren(Transform& parent, const UIRect& parentRect) {
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
        Transform& child = *parent.GetChild(i);
        Object& object = child.GetObject();
        if (!object.ActiveInHierarchy() || object.IsDestroyed()) continue;
        RectTransform* rect = object.GetComponent<RectTransform>();
        if (!rect) continue;
        // The parent's rectangle must be settled before its children are placed in it, hence this
        // call before the recursion.
        rect->LayoutIn(parentRect);
        LayOutChildren(child, rect->Rect());
    }
}

void Canvas::Walk(Transform& parent, const UIRect& parentRect, float alpha, bool blocks, UIDrawPlan* plan) {
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
        Transform& child = *parent.GetChild(i);
        Object& object = child.GetObject();
        if (!object.ActiveInHierarchy() || object.IsDestroyed()) continue;
        RectTransform* rect = object.GetComponent<RectTransform>();
        if (!rect) continue;  // not part of the UI, nor is anything under it
        rect->LayoutIn(parentRect);
        float a = alpha;
        bool b = blocks;
        if (const AlphaGroup* group = object.GetComponent<AlphaGroup>(); group && group->IsActiveAndEnabled()) {
            // Nested groups multiply: two at 0.5 over a graphic of alpha 0.8 leave 0.2. Once a
            // group stops blocking, nothing beneath it can block again.
            a *= group->Alpha();
            b = b && group->BlocksRaycasts();
        }
        if (Graphic* graphic = object.GetComponent<Graphic>(); graphic && graphic->IsActiveAndEnabled()) {
            const UIRect r = rect->Rect();
            const Matrix4& m = child.LocalToWorldMatrix();
            const Vector2 ax(m[0].x, m[0].y), ay(m[1].x, m[1].y), origin(m[3].x, m[3].y);
            Entry entry{Ref<Graphic>(graphic), {}, b && graphic->RaycastTarget()};
            // The corners run round the outline in order, as InsideQuad needs, and come from the
            // matrix, so rotation and scale count in hit tests.
            entry.corners[0] = origin + ax * r.x + ay * r.y;
            entry.corners[1] = origin + ax * r.x + ay * (r.y + r.height);
            entry.corners[2] = origin + ax * (r.x + r.width) + ay * (r.y + r.height);
            entry.corners[3] = origin + ax * (r.x + r.width) + ay * r.y;
            // Recorded before the visibility test, so a fully transparent graphic can still be
            // hit.
            m_entries.push_back(entry);
            const Color color = graphic->DrawColor();
            const float visible = color.a * a;
            if (plan && visible > 0.f) {
                const std::vector<UIVertex>& local = graphic->Geometry(m_scaleFactor);
                if (!local.empty()) ++m_drawn;
                const Color tint(color.r, color.g, color.b, visible);
                const uint32_t packed = PackColor(tint);
                for (const UIVertex& v : local) {
                    const Vector2 p = origin + ax * v.x + ay * v.y;
                    // White vertices reuse the colour packed once above; others are multiplied by
                    // the tint first.
                    const uint32_t c = v.color == 0xffffffffu ? packed : PackColor(UnpackColor(v.color) * tint);
                    plan->vertices.push_back({p.x, p.y, v.u, v.v, c, v.page});
                }
            }
        }
        // Children follow their parent in both the vertices and m_entries.
        Walk(child, rect->Rect(), a, b, plan);
    }
}

void Canvas::Raycast(const Vector2& screen, std::vector<RaycastHit>& out) const {
    // Runs backwards so that later entries, such as children over their parent, are reported
    // first. Hits are appended to out, keeping what it already holds.
    for (size_t i = m_entries.size(); i-- > 0;) {
        const Entry& e = m_entries[i];
        if (!e.hittable || !InsideQuad(e.corners, screen)) continue;
        Graphic* g = e.graphic.Get();
        // The graphic may have been destroyed since the walk that recorded it.
        if (!g || g->IsDestroyed()) continue;
        out.push_back({g, &g->GetObject(), m_sortingOrder});
    }
}

}  // namespace Platform
