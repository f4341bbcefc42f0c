#pragma once
// A toggle: on or off, its check graphic fading in and out (0.1 s of real time), raising
// onValueChanged on every change. Toggles of one group are exclusive: turning one on turns the
// others off, and unless the group allows switching off, clicking the one that is on keeps it on.
#include <vector>

#include "platform/ui/Selectable.h"

namespace Platform {

class ToggleGroup;

class Toggle : public Selectable {
public:
    UIEvent<bool> onValueChanged;

    bool IsOn() const { return m_isOn; }
    // Without notify the value changes silently (a screen showing a stored setting).
    void SetIsOn(bool on, bool notify = true);
    // The check graphic, faded with the value.
    Graphic* CheckGraphic() const { return m_check; }
    void SetCheckGraphic(Graphic* graphic);
    // A switch's knob: slides between the two horizontal positions (anchored x) as the check
    // fades, so the switch reads on or off by where the knob sits as well as by its colour.
    void SetKnob(RectTransform* knob, float offX, float onX);
    ToggleGroup* Group() const { return m_group; }
    void SetGroup(ToggleGroup* group);
    float FadeDuration() const { return m_fade; }
    void SetFadeDuration(float seconds) { m_fade = seconds; }

    void OnPointerClick(const PointerEvent&) override;
    void OnSubmit() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Flip();
    void PlaceKnob(float on);

    bool m_isOn = false;
    Graphic* m_check = nullptr;
    RectTransform* m_knob = nullptr;
    float m_knobOffX = 0.f, m_knobOnX = 0.f;
    ToggleGroup* m_group = nullptr;
    float m_fade = 0.1f;
};

class ToggleGroup : public Component {
public:
    ToggleGroup() : Component(NONE) {}
    bool AllowSwitchOff() const { return m_allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { m_allowSwitchOff = allow; }
    bool AnyTogglesOn() const;
    const std::vector<Toggle*>& Toggles() const { return m_toggles; }

private:
    friend class Toggle;
    void Add(Toggle& t);
    void Remove(Toggle& t);
    void TurnedOn(Toggle& t);

    std::vector<Toggle*> m_toggles;
    bool m_allowSwitchOff = false;
};

}  // namespace Platform
