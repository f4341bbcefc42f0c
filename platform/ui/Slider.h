#pragma once
// A slider from 0 to 1: the fill rectangle stretches from the track's left edge to the value,
// the handle (if any) sits at it. Pressing or dragging on the track sets the value when the
// slider is interactable; a slider that is not interactable only shows a value (a gauge).
#include "platform/ui/Selectable.h"

namespace Platform {

class RectTransform;

class Slider : public Selectable {
public:
    UIEvent<float> onValueChanged;

    // No press-down scale: the track must stay where the pointer measures it.
    Slider() { SetPressScale(1.f); }

    float Value() const { return m_value; }
    void SetValue(float value, bool notify = true);
    RectTransform* FillRect() const { return m_fill; }
    void SetFillRect(RectTransform* fill);
    RectTransform* HandleRect() const { return m_handle; }
    void SetHandleRect(RectTransform* handle);
    // Left and right keys move it by this much while it has the focus.
    float KeyStep() const { return m_keyStep; }
    void SetKeyStep(float step) { m_keyStep = step; }
    void Step(int direction);

    bool WantsDrag() const override { return IsInteractable(); }
    void OnPointerDown(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override { SetFromPointer(e.position); }
    void OnDrag(const PointerEvent& e) override { SetFromPointer(e.position); }

private:
    void SetFromPointer(const Vector2& screen);
    void UpdateVisuals();

    float m_value = 0.f;
    float m_keyStep = 0.1f;
    RectTransform* m_fill = nullptr;
    RectTransform* m_handle = nullptr;
};

}  // namespace Platform
