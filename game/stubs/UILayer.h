#pragma once
// A screen: a HUD that belongs to a sub-scene, or a dialog stacked above it. Dialogs fade in
// when opened and out when closed (on real time, so they move while the game is paused); the
// one-shot OnClosedCallback tells the opener when a layer has gone. The UI manager opens layers
// by name from the templates "UI/<name>".
//
// A screen that overrides OnOpen calls the base first; one that overrides OnClose does its own
// work first and calls the base last.
#include <functional>
#include <string>

#include "framework/core/Subscene.h"
#include "platform/core/Behaviour.h"

namespace Platform {
class AlphaGroup;
}

namespace Orvix::UI {

class UILayer : public Platform::Behaviour {
public:
    enum class Type { Hud = 0, Popup = 1, Tip = 2 };

    explicit UILayer(uint8_t frameHooks = NONE) : Behaviour(frameHooks) {}

    // Called by the manager only.
    void Open(const SubsceneArgs& args);
    // Starts closing; a second call while closing does nothing.
    virtual void Close();
    // The layer's reaction to the back key while it is the current HUD; false: not handled.
    virtual bool Back() { return false; }

    bool IsClosing() const { return m_isClosing; }
    // Open and done fading in: what a player can see and press.
    bool IsShown() const;
    bool IsDialog() const { return m_layerType != Type::Hud; }
    const SubsceneArgs& Arguments() const { return m_arguments; }
    const std::string& LayerName() const;

    Type m_layerType = Type::Popup;
    bool m_closeByBackkey = false;
    bool m_usingOpenAnimation = true;
    bool m_usingCloseAnimation = true;
    float m_openDuration = 0.3f;
    float m_closeDuration = 0.2f;
    std::string m_openClipName = "dialog_open";
    std::string m_closeClipName = "dialog_close";
    std::function<void()> OnClosedCallback;

    void OnCreate() override;

protected:
    virtual void OnOpen();
    virtual void OnClose();

    Platform::AlphaGroup* m_canvasGroup = nullptr;

private:
    SubsceneArgs m_arguments;
    bool m_isClosing = false;
};

}  // namespace Orvix::UI
