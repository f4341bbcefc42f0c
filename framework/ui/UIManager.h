#pragma once
// The scene's UI: the screen-space canvas, layers opened by name from the "UI/<name>" templates,
// the HUD of the active sub-scene (made once per name and parked when closed) and the stack of
// dialogs over it (destroyed when they close), the back key, the aspect-ratio configurations
// and the safe area, the full-screen fade, message boxes, busy indicators, hit tests,
// coordinate conversions and the screenshot.
//
// The back key (Escape on desktop) closes the top dialog when that dialog allows it, else asks
// the current HUD, else opens "Quit". Keys move the focus only inside the top dialog (or the HUD).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/SingletonBehaviour.h"
#include "framework/ui/UILayer.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIEvent.h"

namespace Platform {
class Camera;
class Canvas;
class EventSystem;
class Object;
class RectTransform;
}  // namespace Platform

namespace Orvix::UI {

class FadeImage;
class UIMessage;

class UIManager : public Generic::SingletonBehaviour<UIManager> {
public:
    struct RatioConfig {
        std::string m_comment;
        float m_ratio = 0.f;  // width / height
        float m_topOffset = 0.f;
        float m_bottomOffset = 0.f;
        float m_canvasScalerMatch = 0.5f;
        float m_boardScale = 1.f;
        bool m_availableTopBanner = false;
    };

    // --- scene data ---
    Platform::Camera* m_camera = nullptr;
    Platform::Camera* m_mainCamera = nullptr;
    Platform::Canvas* m_canvas = nullptr;
    bool m_usingSafeCanvas = true;
    Platform::RectTransform* m_rootLayer = nullptr;
    Platform::RectTransform* m_hudLayer = nullptr;
    Platform::RectTransform* m_popupLayer = nullptr;
    Platform::RectTransform* m_popupStorage = nullptr;
    Platform::Object* m_blankProgressBar = nullptr;
    Platform::Object* m_systemProgressBar = nullptr;
    Platform::EventSystem* m_eventSystem = nullptr;
    FadeImage* m_fadeController = nullptr;
    std::string m_uiPath = "UI";
    std::vector<RatioConfig> m_ratioConfigs;
    float m_bannerSize = 96.f;

    Platform::UIEvent<> onOpenPopup;
    Platform::UIEvent<> onClosedPopup;

    // A manager on a canvas of its own with the containers, the fade cover and the two busy
    // indicators, as the main scene has it; ratio configurations for 3:4 up to 9:21.
    static UIManager* CreateInScene(const std::string& name = "UIManager");

    UILayer* Open(const std::string& uiName, UIArgs args = {}) { return Open<UILayer>(uiName, std::move(args)); }
    template <class T>
    T* Open(const std::string& uiName, UIArgs args = {}) {
        return dynamic_cast<T*>(OpenLayer(uiName, std::move(args)));
    }
    UILayer* Find(const std::string& uiName) const;
    template <class T>
    T* Find(const std::string& uiName) const {
        return dynamic_cast<T*>(Find(uiName));
    }
    bool IsOpen(const std::string& uiName) const;
    void Register(UILayer* uiLayer);
    void OnClose(UILayer* uiLayer);
    bool IsModalOpen() const;
    bool IsActivatedPopup() const;
    bool IsPointerOverUIObject();
    // A running fade covers the board too: no tap drops a block behind it.
    bool IsCoveredUI() { return IsModalOpen() || IsPointerOverUIObject() || IsFading(); }
    bool IsFading() const;
    // The open dialog on top, or null.
    UILayer* TopDialog() const;
    Platform::Transform* CanvasRoot() const;
    std::vector<Platform::RaycastHit> GetRaycasts(const Platform::Vector2& position);
    void ShowProgress(bool visible, bool useBlank = false);
    void FadeSet(float alpha);
    void FadeIn(float duration = 1.f, std::function<void()> action = {});
    void FadeOut(float duration = 1.f, std::function<void()> action = {});
    void FadeCall(std::function<void()> action, float duration = 0.5f);

    static Platform::Camera* Camera();
    float AspectRatio() const;
    float ReferenceAspectRatio() const;
    bool IsAvailableTopBanner() const {
        const RatioConfig* config = CurrentRatioConfig();
        return config && config->m_availableTopBanner;
    }
    // Null until one is chosen.
    const RatioConfig* CurrentRatioConfig() const;

    Platform::Vector3 WorldToCanvasPosition(const Platform::Vector3& worldPosition) const;
    Platform::Vector2 CanvasToScreen(Platform::RectTransform& rect) const;
    // The rectangle's lower-left corner and size in screen pixels.
    Platform::Vector4 RectTransformToScreenSpace(Platform::RectTransform& rect) const;
    // At the end of this frame, the rectangle of the finished picture to `fileName` in the data
    // folder as JPEG (atomically). `done` (optional) learns whether it was written.
    void TakeScreenShot(const std::string& fileName, Platform::RectTransform& rect, std::function<void(bool)> done = {});
    // The whole screen without a rectangle.
    void TakeScreenShot(const std::string& fileName, Platform::RectTransform* rect);

    static UIMessage* MessageBox(const std::string& caption, const std::string& message);
    static UIMessage* MessageIndirect(const std::string& caption, const std::string& message);
    static UIMessage* MessageBox(const std::string& caption, const std::string& message, std::function<void()> callBack,
                                 const std::string& buttonText);
    static UIMessage* MessageBoxIndirect(const std::string& caption, const std::string& message,
                                         std::function<void()> callBack, const std::string& buttonText);
    static UIMessage* MessageBox(const std::string& caption, const std::string& message,
                                 std::function<void()> leftButtonCallBack, const std::string& strLeftButton,
                                 std::function<void()> rightButtonCallBack, const std::string& strRightButton);
    static UIMessage* MessageBoxIndirect(const std::string& caption, const std::string& message,
                                         std::function<void()> leftButtonCallBack, const std::string& strLeftButton,
                                         std::function<void()> rightButtonCallBack, const std::string& strRightButton);

    // The open dialogs, bottom first.
    std::vector<UILayer*> DialogStack() const;
    UILayer* CurrentHud() const { return m_curHudLayer.Get(); }
    void UpdateCanvasScaler(const RatioConfig* config);
    // Runs the scene initialisation now if the scene has not yet (tests, demos without a scene).
    void EnsureInitialized();

    // Something above the layers (an overlay of the services) that answers the back key itself
    // while this returns true; the manager then leaves the key alone.
    static void SetBackKeyHolder(std::function<bool()> holder);

    void OnUpdate() override;

protected:
    void OnInitialize() override;

private:
    UILayer* OpenLayer(const std::string& uiName, UIArgs args);
    // A manager added bare to an object builds its canvas and containers on first use.
    void BuildDefaultLayout();
    UILayer* GetSafeLayer(const std::string& uiName);
    void ProcessBackKey();
    static UIMessage* OpenMessage(UIArgs args);

    Platform::RectTransform* m_canvasRectTransform = nullptr;
    std::map<std::string, Platform::Ref<UILayer>> m_storedLayerList;
    std::vector<Platform::Ref<UILayer>> m_popupLayerStack;
    Platform::Ref<UILayer> m_curHudLayer;
    int m_currentRatioConfig = -1;  // into m_ratioConfigs
    bool m_initialized = false;
    int m_screenWidth = 0, m_screenHeight = 0;
};

}  // namespace Orvix::UI
