/*
 * Connects the alpha and anchored position of UI components to the tween facility. The accessors
 * look a component up on an object and return its target with a getter and a setter;
 * EnsureRegistered hands them over once, one for each alpha kind. The UITween helpers need no
 * lookup and start a tween on a component the caller already holds.
 */
#include "platform/ui/UITweenTargets.h"

#include "platform/tween/Tween.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace Platform {

namespace {

template <class T>
FloatAccess GraphicAlpha(Object& o) {
    T* g = o.GetComponent<T>();
    // An object without the component yields an empty accessor.
    if (!g) return {};
    return {TweenTarget::Of(*g), [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }};
}

FloatAccess GroupAlpha(Object& o) {
    AlphaGroup* g = o.GetComponent<AlphaGroup>();
    if (!g) return {};
    return {TweenTarget::Of(*g), [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }};
}

Vector3Access Anchored(Object& o) {
    RectTransform* r = o.GetComponent<RectTransform>();
    if (!r) return {};
    // The tween works in three dimensions: z reads as 0 and is dropped on the way back.
    return {TweenTarget::Of(*r), [r] { return Vector3(r->AnchoredPosition(), 0.f); },
            [r](const Vector3& p) { r->SetAnchoredPosition(Vector2(p)); }};
}

}  // namespace

void UITweenTargets::EnsureRegistered() {
    static bool s_done = false;
    if (s_done) return;
    s_done = true;
    TweenTargets::RegisterAlpha(AlphaKind::AlphaGroup, GroupAlpha);
    TweenTargets::RegisterAlpha(AlphaKind::Image, GraphicAlpha<Image>);
    TweenTargets::RegisterAlpha(AlphaKind::Label, GraphicAlpha<Label>);
    TweenTargets::RegisterAnchoredPosition(Anchored);
}

TweenHandle UITween::Fade(AlphaGroup& group, float alpha, float duration) {
    // The lambdas outlive this call, so they copy a pointer; the group must stay alive while they
    // can run.
    AlphaGroup* g = &group;
    return Tween::To<float>(TweenTarget::Of(group), [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
}

TweenHandle UITween::Fade(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;
    return Tween::To<float>(TweenTarget::Of(graphic), [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
}

// Inside UITween the bare name Color means this function, hence the qualified type.
TweenHandle UITween::Color(Graphic& graphic, const Platform::Color& to, float duration) {
    Graphic* g = &graphic;
    return Tween::To<Platform::Color>(TweenTarget::Of(graphic), [g] { return g->GetColor(); },
                                      [g](const Platform::Color& c) { g->SetColor(c); }, to, duration);
}

}  // namespace Platform
