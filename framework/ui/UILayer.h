#pragma once
// Base of every screen: a HUD of the active sub-scene or a dialog stacked over it. The layer owns
// its open and close animation (a fade of its alpha group and a short slide of its content, both
// on real time so they play while the game is paused), its default tweeners, its sounds, and the
// one-shot callback that tells the opener it has closed.
//
// Hooks: OnCreate caches the transform, defaults the content node to the layer itself, fetches
// the alpha group and calls UpdateScreenRatio; OnStart marks the layer started. Overrides call
// the base first, except OnClose, whose overrides do their own work first and call the base last.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace Platform {
class AlphaGroup;
class RectTransform;
class Selectable;
class Transform;
}  // namespace Platform

namespace Orvix::Tween {
class Tweener;
}

namespace Orvix::UI {

// What Open hands a layer: any values, by slot; an empty slot is "none".
using UIArgs = std::vector<std::any>;

class UILayer : public Platform::Behaviour {
public:
    enum class Type : int32_t { Hud = 0, Popup = 1, Tip = 2 };

    struct RatioOffset {
        Platform::RectTransform* m_offsetTarget = nullptr;
        Platform::Vector2 m_offset{0.f};
    };
    struct RatioOffsetTarget {
        std::string m_comment;
        float m_ratio = 0.f;
        std::vector<RatioOffset> m_offsets;
    };

    // --- set on the template ---
    Type m_layerType = Type::Popup;
    bool m_closeByBackkey = false;
    Platform::Transform* m_contentTransform = nullptr;
    bool m_usingDefaultAnimation = true;
    bool m_usingOpenAnimation = true;
    bool m_usingCloseAnimation = true;
    float m_openDuration = 0.8f;
    float m_closeDuration = 0.3f;
    Platform::Ease m_openEaseType = Platform::Ease::OutQuad;
    Platform::Ease m_closeEaseType = Platform::Ease::InQuad;
    // Runs once after the layer has closed, then is cleared.
    std::function<void()> OnClosedCallback;
    bool m_playDefaultTweener = true;
    std::vector<Orvix::Tween::Tweener*> m_defaultTweeners;
    std::string m_openClipName = "dialog_open";
    std::string m_closeClipName = "dialog_close";
    std::vector<RatioOffsetTarget> m_ratioTargets;
    // Pressed by Return while this layer takes the keys and nothing has the focus, so a keyboard
    // player answers the obvious question with one key. Left empty where a stray key would cost
    // something (a video, quitting, consent).
    Platform::Selectable* m_defaultSelectable = nullptr;

    explicit UILayer(uint8_t frameHooks = ALL_FRAME_HOOKS) : Behaviour(frameHooks) {}

    bool IsDialog() const { return m_layerType != Type::Hud; }
    // Open and done fading in: what a player can see and press.
    bool IsShown() const;
    const std::string& LayerName() const;
    bool IsClosing() const { return m_isClosing; }
    bool IsStarted() const { return m_isStarted; }
    const UIArgs& Arguments() const { return m_arguments; }

    // Called by the UI manager only.
    void Open(UIArgs args);
    void PlayDefaultTweener(bool isForward);
    void ForceResetDefTweener();

    void OnCreate() override;
    void OnStart() override;
    virtual void UpdateScreenRatio() {}
    virtual void OnOpen();
    virtual void Close();
    virtual void OnClose();
    // The layer's own answer to the back key while it is the current HUD; true when handled.
    virtual bool Back() { return false; }

protected:
    Platform::AlphaGroup* m_canvasGroup = nullptr;
    Platform::Transform* m_transform = nullptr;

private:
    bool m_isClosing = false;
    bool m_isStarted = false;
    UIArgs m_arguments;
};

}  // namespace Orvix::UI
