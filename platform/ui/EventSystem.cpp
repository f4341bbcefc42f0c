/*
 * Turns the frame's input state into calls on pointer handlers and into a keyboard focus. Process
 * starts a press when none is tracked, then moves it and, once it is let go, releases it within
 * the same call, so a press that begins and ends in one frame still gets its down and up. Press
 * picks the press and drag targets once; Move and Release read them back through Refs, since a
 * handler may destroy its own control. Navigate runs last, whether or not a pointer is down. The
 * hit and candidate lists are scratch space, refilled at each use.
 */
#include "platform/ui/EventSystem.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UISystem.h"

namespace Platform {

namespace {

// Null passes through. For a stored press or drag target the callers use the result unchecked,
// because FindHandler returned that component only after the same cast succeeded.
IPointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<IPointerHandler*>(c) : nullptr; }

}  // namespace

EventSystem::EventSystem(UISystem& ui) : m_ui(ui) {
    m_hits.reserve(64);
    m_candidates.reserve(64);
}

// Tests each object before its parent and stops at the canvas's object, whose own components are
// not asked. For a button inside a scrolling list, the plain search gives the button, while the
// wantsDrag search passes over it to the list if the button wants no drags.
Component* EventSystem::FindHandler(Object& object, bool wantsDrag) {
    for (Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        Object& o = t->GetObject();
        if (o.GetComponent<Canvas>()) break;
        for (const auto& c : o.Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            IPointerHandler* h = dynamic_cast<IPointerHandler*>(c.get());
            if (h && (!wantsDrag || h->WantsDrag())) return c.get();
        }
    }
    return nullptr;
}

// Id -1 means the mouse, which counts as released when it is merely not held, so a missed up event
// can't leave the press stuck. A finger missing from the touch list keeps its last position and is
// released without being cancelled, so it can still click.
bool EventSystem::TrackedPosition(Vector2& position, bool& released, bool& cancelled) const {
    const InputState& input = Engine::Current().GetInput();
    released = cancelled = false;
    if (m_pointerId < 0) {
        position = input.pointerPosition;
        released = input.pointerUp || !input.pointerHeld;
        return true;
    }
    for (int i = 0; i < input.touchCount; ++i) {
        const Touch& t = input.touches[static_cast<size_t>(i)];
        if (t.fingerId != m_pointerId) continue;
        position = t.position;
        released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        cancelled = t.phase == TouchPhase::Canceled;
        return true;
    }
    position = m_lastPosition;
    released = true;  // the finger is gone without an end we saw
    return true;
}

void EventSystem::Process() {
    const InputState& input = Engine::Current().GetInput();
    if (!m_tracking) {
        if (input.pointerDown) {
            Press(input.pointerPosition, -1);
        } else {
            for (int i = 0; i < input.touchCount; ++i) {
                const Touch& t = input.touches[static_cast<size_t>(i)];
                if (t.phase == TouchPhase::Began) {
                    Press(t.position, t.fingerId);
                    break;
                }
            }
        }
    }
    if (m_tracking) {
        Vector2 position;
        bool released = false, cancelled = false;
        TrackedPosition(position, released, cancelled);
        Move(position);
        if (released) Release(position, cancelled);
    }
    Navigate();
}

// A press that hits nothing is still tracked until its release, so no other pointer can start one
// meanwhile.
void EventSystem::Press(const Vector2& position, int64_t pointerId) {
    m_tracking = true;
    m_pointerId = pointerId;
    m_pressPosition = m_lastPosition = position;
    m_dragging = false;
    m_cancelled = false;
    m_press = nullptr;
    m_drag = nullptr;
    m_hits.clear();
    m_ui.Raycast(position, m_hits);
    if (m_hits.empty()) return;
    Object& top = *m_hits.front().object;
    Component* press = FindHandler(top);
    m_press = Ref<Component>(press);
    // Looked up before OnPointerDown runs, so both targets come from the tree as it was when hit.
    m_drag = Ref<Component>(FindHandler(top, true));
    if (IPointerHandler* h = AsHandler(press)) {
        const PointerEvent e{position, position, Vector2(0.f), pointerId};
        h->OnPointerDown(e);
    }
}

void EventSystem::Move(const Vector2& position) {
    const Vector2 delta = position - m_lastPosition;
    const PointerEvent e{position, m_pressPosition, delta, m_pointerId};
    Component* press = m_press.Get();
    Component* drag = m_drag.Get();
    // The distance is taken from the press point, not from the last frame, so a slow drag adds up:
    // from (100, 100) to (107, 110) is about 12.2 pixels and starts the drag. That frame sends
    // OnBeginDrag alone; OnDrag follows on later frames that move.
    if (!m_dragging && drag && glm::length(position - m_pressPosition) >= DRAG_THRESHOLD) {
        m_dragging = true;
        if (press && press != drag) {
            AsHandler(press)->OnPointerCancel();
            m_cancelled = true;
        }
        AsHandler(drag)->OnBeginDrag(e);
    } else if (m_dragging && drag && (delta.x != 0.f || delta.y != 0.f)) {
        AsHandler(drag)->OnDrag(e);
    }
    // Asked again on a still pointer too, because the controls may move beneath it.
    if (press && !m_cancelled) {
        m_hits.clear();
        m_ui.Raycast(position, m_hits);
        const bool over = !m_hits.empty() && FindHandler(*m_hits.front().object) == press;
        AsHandler(press)->OnPointerOver(over);
    }
    m_lastPosition = position;
}

void EventSystem::Release(const Vector2& position, bool cancelled) {
    const PointerEvent e{position, m_pressPosition, Vector2(0.f), m_pointerId};
    m_tracking = false;
    Component* drag = m_drag.Get();
    if (m_dragging && drag) AsHandler(drag)->OnEndDrag(e);
    // Read after OnEndDrag, which may have destroyed the pressed control.
    Component* press = m_press.Get();
    if (press && !m_cancelled) {
        IPointerHandler* h = AsHandler(press);
        h->OnPointerUp(e);
        bool over = false;
        if (!cancelled) {
            m_hits.clear();
            m_ui.Raycast(position, m_hits);
            over = !m_hits.empty() && FindHandler(*m_hits.front().object) == press;
        }
        // The press may have been a drag of the same control (a slider): no click then either.
        if (over && !(m_dragging && drag == press)) {
            // OnPointerUp may have destroyed the control, so the Ref is read again before the
            // click.
            if (Component* still = m_press.Get()) AsHandler(still)->OnPointerClick(e);
        }
    }
    // Cleared only after the callbacks, so during them PressedComponent and IsDragging still
    // describe this press.
    m_press = nullptr;
    m_drag = nullptr;
    m_dragging = false;
    m_cancelled = false;
}

Selectable* EventSystem::Focused() const {
    Component* c = m_focus.Get();
    return c ? dynamic_cast<Selectable*>(c) : nullptr;
}

// The old control is told before m_focus changes and the new one after, so Focused() already names
// the new control while it is being told.
void EventSystem::SetFocused(Selectable* selectable) {
    if (Selectable* old = Focused(); old && old != selectable) old->SetFocused(false);
    m_focus = Ref<Component>(selectable);
    if (selectable) selectable->SetFocused(true);
}

// The flag tells a destroyed root from no root at all: with a destroyed one FocusCandidates
// returns nothing, instead of opening the controls of every canvas to the keys.
void EventSystem::SetFocusRoot(Transform* root) {
    m_focusRoot = Ref<Object>(root ? &root->GetObject() : nullptr);
    m_hasFocusRoot = root != nullptr;
}

void EventSystem::FocusCandidates(std::vector<Selectable*>& out) {
    out.clear();
    Object* root = m_focusRoot.Get();
    if (m_hasFocusRoot && !root) return;
    // The entries date from each canvas's last walk, so they are brought up to date before being
    // read.
    m_ui.RefreshIfStale();
    for (Canvas* canvas : m_ui.Canvases()) {
        for (const Canvas::Entry& entry : canvas->Entries()) {
            Graphic* g = entry.graphic.Get();
            if (!g || !entry.hittable) continue;
            Selectable* s = g->GetObject().GetComponent<Selectable>();
            if (!s || !s->IsActiveAndEnabled() || !s->IsInteractable()) continue;
            if (root && !s->GetTransform().IsChildOf(root->GetTransform())) continue;
            // One object can carry several graphics, which would otherwise list its control twice
            // and make Tab stop there twice.
            if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
        }
    }
}

void EventSystem::Navigate() {
    const InputState& input = Engine::Current().GetInput();
    auto down = [&input](Key k) { return input.keysDown.test(static_cast<size_t>(k)); };
    auto held = [&input](Key k) { return input.keysHeld.test(static_cast<size_t>(k)); };
    Selectable* focused = Focused();
    if (focused && (!focused->IsActiveAndEnabled() || !focused->IsInteractable())) {
        SetFocused(nullptr);
        focused = nullptr;
    }
    // Submitting ends the step, so Return and an arrow in the same frame don't also move the
    // focus.
    if (focused && (down(Key::Return) || down(Key::Space))) {
        focused->OnSubmit();
        return;
    }
    const bool tab = down(Key::Tab);
    Vector2 direction(0.f);
    // The last match wins: Up with Left gives (-1, 0), so a move is never diagonal.
    if (down(Key::Up)) direction = Vector2(0.f, 1.f);
    if (down(Key::Down)) direction = Vector2(0.f, -1.f);
    if (down(Key::Left)) direction = Vector2(-1.f, 0.f);
    if (down(Key::Right)) direction = Vector2(1.f, 0.f);
    if (!tab && direction == Vector2(0.f)) return;
    // A focused slider takes left and right for its value.
    if (Slider* slider = dynamic_cast<Slider*>(focused); slider && direction.y == 0.f && direction.x != 0.f) {
        slider->Step(direction.x > 0.f ? 1 : -1);
        return;
    }
    FocusCandidates(m_candidates);
    if (m_candidates.empty()) return;
    auto centre = [](Selectable* s) {
        Vector3 corners[4];
        if (RectTransform* r = s->GetObject().GetComponent<RectTransform>()) {
            r->GetWorldCorners(corners);
            return Vector2((corners[0] + corners[2]) * 0.5f);
        }
        return Vector2(s->GetTransform().Position());
    };
    const auto current = std::find(m_candidates.begin(), m_candidates.end(), focused);
    // Also covers a focused control that is hidden or outside the current root: whichever key was
    // pressed, the focus starts again at the first candidate.
    if (!focused || current == m_candidates.end()) {
        SetFocused(m_candidates.front());
        return;
    }
    if (tab) {
        // Shift counts when it was down at any moment of the frame: a quick Shift+Tab (or a
        // scripted one) can press and let go of both keys between two frames.
        auto shift = [&](Key k) { return held(k) || down(k) || input.keysUp.test(static_cast<size_t>(k)); };
        const bool back = shift(Key::LeftShift) || shift(Key::RightShift);
        const long index = current - m_candidates.begin();
        const long count = static_cast<long>(m_candidates.size());
        // Stepping back adds count - 1 to keep the remainder from going negative: with 5 controls,
        // back from 0 gives 4 % 5 = 4, and forward from 4 gives 5 % 5 = 0.
        SetFocused(m_candidates[static_cast<size_t>((index + (back ? count - 1 : 1)) % count)]);
        return;
    }
    const Vector2 from = centre(focused);
    Selectable* best = nullptr;
    float bestScore = 1e30f;
    for (Selectable* s : m_candidates) {
        if (s == focused) continue;
        const Vector2 d = centre(s) - from;
        const float along = glm::dot(d, direction);
        // Leaves out controls behind the focused one or level with it.
        if (along <= 1.f) continue;
        const float across = std::abs(direction.x * d.y - direction.y * d.x);
        // Sideways distance costs double. Going right, a control at (100, 30) scores 100 + 60 =
        // 160 and loses to one at (150, 0), which scores 150.
        const float score = along + across * 2.f;
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    // With nothing in that direction the focus stays; unlike Tab, the arrows don't wrap around.
    if (best) SetFocused(best);
}

}  // namespace Platform
