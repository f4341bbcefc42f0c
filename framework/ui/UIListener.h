#pragma once
// One listener on an event of a UI control (a button's click, a toggle's change) that a widget
// holds: the control is held weakly, and Stop removes the listener only while the control is
// still there, so a widget destroyed before (or after) its control never dangles.
//
//   m_click.Listen(button, &Platform::Button::onClick, [this] { OnClick(); });
//   ...
//   m_click.Stop();
#include <functional>

#include "platform/core/Ref.h"
#include "platform/ui/UIEvent.h"

namespace Orvix::UI {

template <class Control, class... Args>
class UIListener {
public:
    using Event = Platform::UIEvent<Args...> Control::*;

    UIListener() = default;
    UIListener(const UIListener&) = delete;
    UIListener& operator=(const UIListener&) = delete;
    ~UIListener() = default;  // the owner stops it in its own teardown hook

    // Stops listening to whatever it listened to, then listens to `control` (nothing when null).
    void Listen(Control* control, Event event, std::function<void(Args...)> callback) {
        Stop();
        if (!control) return;
        m_control = control;
        m_event = event;
        m_id = (control->*event).AddListener(std::move(callback));
    }
    void Stop() {
        if (Control* control = m_control.Get(); control && m_id) (control->*m_event).RemoveListener(m_id);
        m_control.Reset();
        m_id = 0;
    }
    Control* Target() const { return m_control.Get(); }

private:
    Platform::Ref<Control> m_control;
    Event m_event = nullptr;
    int m_id = 0;
};

}  // namespace Orvix::UI
