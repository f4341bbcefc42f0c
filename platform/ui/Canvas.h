#pragma once
// The root of an on-screen UI tree, drawn over every camera's picture in ascending sorting
// order. Its scaler sizes the canvas from a reference resolution: the scale factor blends (in
// log space) between matching the screen's width (0) and its height (1), so a portrait layout
// authored at 1080 x 1920 keeps its proportions on taller or wider screens. A screen wider than
// the widest portrait shape (3:4, a tablet) is scaled as the portrait column at its centre, so a
// landscape window shows the portrait layout at full height instead of squeezing it. World space under a
// canvas is screen pixels from the bottom left.
//
// The canvas lays its tree out at the start of every frame, lists what the pointer can hit when a
// press or a key first needs it, and walks it again when the UI draws (layout for what changed
// since, the hit list and the quads of every visible graphic).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawList.h"

namespace Platform {

class Graphic;
class Object;

struct RaycastHit {
    Graphic* graphic = nullptr;
    Object* object = nullptr;
    int canvasOrder = 0;
};

class Canvas : public Component {
public:
    Canvas() : Component(NONE) {}

    const Vector2& ReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(const Vector2& r);
    float MatchWidthOrHeight() const { return m_match; }
    void SetMatchWidthOrHeight(float match) { m_match = Clamp01(match); }
    // Off: one canvas unit is one pixel.
    bool ScaleWithScreen() const { return m_scaleWithScreen; }
    void SetScaleWithScreen(bool on) { m_scaleWithScreen = on; }
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    // Pixels per canvas unit for the current screen.
    float ScaleFactor() const { return m_scaleFactor; }
    static float ScaleFactorFor(const Vector2& screen, const Vector2& reference, float match);
    // The widest width / height taken for the scale; wider screens are scaled as their centre.
    static constexpr float MAX_PORTRAIT_ASPECT = 0.75f;
    // The centre column of `screen` no wider than MAX_PORTRAIT_ASPECT, in pixels from the left.
    static float PortraitWidth(const Vector2& screen) { return std::min(screen.x, screen.y * MAX_PORTRAIT_ASPECT); }
    RectTransform& Rect();

    // Sizes the root from the screen; lays nothing else out.
    void UpdateRoot();
    // Layout, the hit list and (with a plan) the quads of the frame.
    void Refresh(UIDrawPlan* plan);
    // Layout alone.
    void LayOut();
    // Everything under the screen point that takes the pointer, topmost first.
    void Raycast(const Vector2& screen, std::vector<RaycastHit>& out) const;
    // Graphics drawn by the last refresh.
    int DrawnGraphics() const { return m_drawn; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    struct Entry {
        Ref<Graphic> graphic;  // the list outlives the frame; destroyed graphics read as null
        Vector2 corners[4];  // screen pixels: bottom left, top left, top right, bottom right
        bool hittable;
    };
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    void Walk(Transform& parent, const UIRect& parentRect, float alpha, bool blocks, UIDrawPlan* plan);
    static void LayOutChildren(Transform& parent, const UIRect& parentRect);

    Vector2 m_referenceResolution{1080.f, 1920.f};
    float m_match = 0.5f;
    bool m_scaleWithScreen = true;
    int m_sortingOrder = 0;
    float m_scaleFactor = 1.f;
    RectTransform* m_rect = nullptr;
    std::vector<Entry> m_entries;
    int m_drawn = 0;
    bool m_registered = false;
};

}  // namespace Platform
