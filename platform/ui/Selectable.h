#pragma once
// Controls the player presses: the base (interactable, colour states on a target graphic, a
// press-down scale, keyboard focus) and the button. Toggles and sliders are in Toggle.h and
// Slider.h. A control is interactable when it is and every alpha group above it is.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UIEvent.h"

namespace Platform {

class Graphic;
class RectTransform;

struct ColorBlock {
    Color normal{1.f};
    Color highlighted{0.68f, 0.8f, 1.f, 1.f};  // focused by keys: plain to see on white controls
    Color pressed{0.8f, 0.8f, 0.8f, 1.f};
    Color disabled{1.f, 1.f, 1.f, 0.4f};
    float fadeDuration = 0.1f;  // real seconds
};

class Selectable : public Component, public IPointerHandler {
public:
    Selectable() : Component(UPDATE) {}

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    // Its own switch and every alpha group above it.
    bool IsInteractable() const;

    // The control's rectangle (added when the object has none).
    RectTransform& Rect();
    Graphic* TargetGraphic() const { return m_target; }
    void SetTargetGraphic(Graphic* graphic);
    ColorBlock& Colors() { return m_colors; }
    const ColorBlock& Colors() const { return m_colors; }
    // Scale while pressed; 1 turns it off.
    float PressScale() const { return m_pressScale; }
    void SetPressScale(float s) { m_pressScale = s; }

    bool IsPressed() const { return m_pressed && m_over; }
    bool IsFocused() const { return m_focused; }
    void SetFocused(bool focused) { m_focused = focused; }
    // Return on the focused control.
    virtual void OnSubmit() {}

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerCancel() override;
    void OnPointerOver(bool over) override { m_over = over; }

    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;

protected:
    // Applies the state colour at once (after a change of interactable, say).
    void SnapTransition();

private:
    void SetPressedLook(bool pressed);

    bool m_interactable = true;
    Graphic* m_target = nullptr;
    bool m_targetSet = false;
    ColorBlock m_colors;
    float m_pressScale = 0.95f;
    bool m_pressed = false;
    bool m_over = false;
    bool m_focused = false;
    bool m_scaledDown = false;
    Vector3 m_restScale{1.f};
};

class Button : public Selectable {
public:
    UIEvent<> onClick;
    // A click from code, as if the player had pressed and released it.
    void Click();

    void OnPointerClick(const PointerEvent&) override;
    void OnSubmit() override { Click(); }
};

}  // namespace Platform
