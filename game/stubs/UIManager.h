#pragma once
// The screen manager of the main scene: one canvas with a HUD container, a dialog container,
// a hidden storage for closed HUDs and a full-screen fade. Layers are opened by name from the
// templates "UI/<name>"; HUDs are made once and kept, dialogs are stacked and destroyed when
// they close. The back key closes the top dialog when it allows it, else asks the current HUD.
//
// The play board asks IsCoveredUI before it takes a tap, so a tap on a button or while a dialog
// is up never drops a block.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/SingletonBehaviour.h"
#include "framework/core/Subscene.h"
#include "game/stubs/UILayer.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Platform {
class Image;
class RectTransform;
class Transform;
}  // namespace Platform

namespace Orvix::UI {

class UIManager : public Orvix::Generic::SingletonBehaviour<UIManager> {
public:
    UIManager();

    UILayer* Open(const std::string& uiName, const SubsceneArgs& args = {});
    template <class T>
    T* Open(const std::string& uiName, const SubsceneArgs& args = {}) {
        return dynamic_cast<T*>(Open(uiName, args));
    }
    // The stored HUD of that name, else the first open dialog of that name.
    UILayer* Find(const std::string& uiName) const;
    bool IsOpen(const std::string& uiName) const;
    // Called by a closing layer.
    void OnClose(UILayer* layer);

    bool IsModalOpen() const;
    bool IsActivatedPopup() const { return !m_popupLayerStack.empty(); }
    bool IsPointerOverUIObject() const;
    bool IsCoveredUI() const { return IsModalOpen() || IsPointerOverUIObject() || IsFading(); }
    // The open dialog on top, or null; the current HUD.
    UILayer* TopDialog() const;
    UILayer* CurrentHud() const { return m_curHudLayer.Get(); }

    // Fades the screen to black over `duration` (real time), runs the action, fades back.
    void FadeCall(std::function<void()> action, float duration = 0.5f);
    bool IsFading() const { return m_fading; }

    // The rectangle's part of the finished frame as a JPEG in the data directory.
    void TakeScreenShot(const std::string& fileName, Platform::RectTransform* rect);

    // Through the main camera to the viewport, then onto the canvas.
    Platform::Vector3 WorldToCanvasPosition(const Platform::Vector3& worldPosition) const;
    Platform::Transform* CanvasRoot() const;

    void OnUpdate() override;

protected:
    void OnInitialize() override;
    void OnCreateSingleton() override;

private:
    void Build();
    Platform::Routine FadeRoutine(std::function<void()> action, float duration);

    Platform::Ref<Platform::Object> m_canvas;
    Platform::Transform* m_hudLayer = nullptr;
    Platform::Transform* m_popupLayer = nullptr;
    Platform::Transform* m_popupStorage = nullptr;
    Platform::Image* m_fadeImage = nullptr;
    std::map<std::string, Platform::Ref<UILayer>> m_storedLayerList;
    std::vector<Platform::Ref<UILayer>> m_popupLayerStack;
    Platform::Ref<UILayer> m_curHudLayer;
    bool m_fading = false;
    std::string m_uiPath = "UI";
};

}  // namespace Orvix::UI
