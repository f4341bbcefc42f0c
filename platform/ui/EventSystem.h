#pragma once
// The UI's input dispatcher, run once a frame before the behaviours' updates: one press at a
// time (the mouse, or the first finger down while the mouse is idle, so a touch that also
// arrives as a mouse press clicks once), sent to the topmost hit's handler; drags beyond a few
// pixels go to the first handler up the tree that wants them and cancel the press when that is
// another one. Keys move a focus over the interactable controls (Tab and Shift+Tab in drawing
// order, the arrows by position) and Return or Space press the focused one; Escape is left to
// the UI manager as the back key.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerHandler.h"

namespace Platform {

class Component;
class Selectable;
class Transform;
class UISystem;

class EventSystem {
public:
    static constexpr float DRAG_THRESHOLD = 12.f;  // pixels

    explicit EventSystem(UISystem& ui);

    void Process();

    // The component under a handler search from `object` up: the first enabled pointer handler.
    static Component* FindHandler(Object& object, bool wantsDrag = false);
    Component* PressedComponent() const { return m_press.Get(); }
    bool IsDragging() const { return m_dragging; }

    Selectable* Focused() const;
    void SetFocused(Selectable* selectable);
    // Keys move the focus only among controls under this transform (the top dialog, say).
    void SetFocusRoot(Transform* root);
    // The controls keys can reach now, in drawing order.
    void FocusCandidates(std::vector<Selectable*>& out);

private:
    void Press(const Vector2& position, int64_t pointerId);
    void Move(const Vector2& position);
    void Release(const Vector2& position, bool cancelled);
    void Navigate();
    bool TrackedPosition(Vector2& position, bool& released, bool& cancelled) const;

    UISystem& m_ui;
    bool m_tracking = false;
    int64_t m_pointerId = -1;
    Vector2 m_pressPosition{0.f};
    Vector2 m_lastPosition{0.f};
    Ref<Component> m_press;
    Ref<Component> m_drag;
    bool m_dragging = false;
    bool m_cancelled = false;
    Ref<Component> m_focus;
    Ref<Object> m_focusRoot;
    bool m_hasFocusRoot = false;
    std::vector<RaycastHit> m_hits;
    std::vector<Selectable*> m_candidates;
};

}  // namespace Platform
