/*
 * Opens, stacks and closes the screens. HUD layers are cached by name and reused; dialogs are made
 * when opened, kept in a stack from bottom to top and destroyed on close. OpenLayer finds or makes
 * a layer, moves it under its container and calls its Open; the layer's own Close comes back
 * through OnClose here once its animation is done. Each frame the canvas is refitted if the screen
 * size changed, then the back key is handled, then focus is limited to the top layer, so a dialog
 * opened by the back key already holds the focus scope in that frame.
 */
#include "framework/ui/UIManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/core/Log.h"
#include "framework/table/TextTable.h"
#include "framework/services/ADManager.h"
#include "framework/ui/FadeImage.h"
#include "framework/ui/Spinner.h"
#include "framework/ui/UIMessage.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"

namespace Orvix::UI {

namespace {

Platform::UISystem& UISystemOf() { return Platform::Engine::Current().System<Platform::UISystem>(); }

// Anchors at the parent's corners with zero offsets make the rect follow the parent's size from
// then on.
void StretchOverParent(Platform::RectTransform* rect) {
    if (!rect) return;
    rect->SetAnchors(Platform::Vector2(0.f), Platform::Vector2(1.f));
    rect->SetOffsets(Platform::Vector2(0.f), Platform::Vector2(0.f));
}

Platform::Object* FullScreen(Platform::Transform* parent, const std::string& name) {
    Platform::RectTransform* rect = Platform::UI::CreateRect(parent, name, Platform::Vector2(0.f), true);
    return &rect->GetObject();
}

}  // namespace

UIManager* UIManager::CreateInScene(const std::string& name) {
    Platform::Object* object = Platform::UI::CreateCanvas(name);
    auto* manager = object->AddComponent<UIManager>();
    // The object already carries a canvas, so the build uses that one, and OnInitialize, which
    // builds only when it finds no canvas, does not build a second layout.
    manager->BuildDefaultLayout();
    return manager;
}

// Creation order matters, because siblings draw in order: the layers come first, with popups over
// the HUD, then the two busy covers, and the fade cover last so that it hides everything.
void UIManager::BuildDefaultLayout() {
    using namespace Platform;
    Object* root = GetObject().GetComponent<Canvas>() ? &GetObject() : Platform::UI::CreateCanvas("UI Canvas");
    root->GetComponent<Canvas>()->SetSortingOrder(100);
    Transform* canvas = &root->GetTransform();
    Object* layers = FullScreen(canvas, "Root");
    Object* hud = FullScreen(&layers->GetTransform(), "Hud");
    Object* popups = FullScreen(&layers->GetTransform(), "Popup");
    Object* storage = FullScreen(canvas, "Storage");
    // The busy indicators cover everything and take every touch; the system one shows a ring.
    Image* blank = Platform::UI::CreateImage(canvas, Color(0.f, 0.f, 0.f, 0.f), Vector2(0.f), "BlankProgress");
    blank->Rect().Stretch();
    Image* busy = Platform::UI::CreateImage(canvas, Color(0.f, 0.f, 0.f, 0.35f), Vector2(0.f), "SystemProgress");
    busy->Rect().Stretch();
    Image* ring = Platform::UI::CreateImage(&busy->GetTransform(), Color(1.f), Vector2(140.f), "Ring");
    ring->SetSprite(SpriteAtlas::Shared().Ring());
    ring->SetType(ImageType::Filled);
    ring->SetFillAmount(0.7f);
    ring->GetObject().AddComponent<Helper::Spinner>();
    Image* cover = Platform::UI::CreateImage(canvas, Color(0.f, 0.f, 0.f, 1.f), Vector2(0.f), "Fade");
    cover->Rect().Stretch();
    UIManager* manager = this;
    manager->m_fadeController = cover->GetObject().AddComponent<FadeImage>();
    manager->m_canvas = root->GetComponent<Canvas>();
    manager->m_canvasRectTransform = &manager->m_canvas->Rect();
    manager->m_rootLayer = layers->GetComponent<RectTransform>();
    manager->m_hudLayer = hud->GetComponent<RectTransform>();
    manager->m_popupLayer = popups->GetComponent<RectTransform>();
    manager->m_popupStorage = storage->GetComponent<RectTransform>();
    manager->m_blankProgressBar = &blank->GetObject();
    manager->m_systemProgressBar = &busy->GetObject();
    // Widest first: the choice scans from the last entry back and takes the first whose ratio is
    // not below the screen's, so each screen gets the narrowest configuration that still fits.
    manager->m_ratioConfigs = {
        {"3:4 tablets", 3.f / 4.f, 0.f, 0.f, 1.f, 1.f, false},
        {"9:16", 9.f / 16.f, 0.f, 0.f, 0.5f, 1.f, false},
        {"9:19.5", 9.f / 19.5f, -24.f, 24.f, 0.f, 1.f, true},
        {"9:21 and taller", 9.f / 21.f, -40.f, 40.f, 0.f, 1.f, true},
    };
}

// Null when the index names no entry, for instance when no ratio matched; UpdateCanvasScaler
// accepts null and then leaves the canvas match value alone.
const UIManager::RatioConfig* UIManager::CurrentRatioConfig() const {
    if (m_currentRatioConfig < 0 || m_currentRatioConfig >= static_cast<int>(m_ratioConfigs.size())) return nullptr;
    return &m_ratioConfigs[static_cast<size_t>(m_currentRatioConfig)];
}

// Lets OpenLayer work before the manager's regular initialization has run; the flag set in
// OnInitialize makes the later call do nothing.
void UIManager::EnsureInitialized() {
    if (!m_initialized && IsRegisteredInstance()) OnInitialize();
}

void UIManager::OnInitialize() {
    if (m_initialized) return;
    m_initialized = true;
    // A layout is built only when nothing was supplied: no canvas field, no HUD layer and no
    // canvas on this object.
    if (!m_canvas && !m_hudLayer && !GetObject().GetComponent<Platform::Canvas>()) BuildDefaultLayout();
    if (!m_camera) m_camera = Platform::Camera::Main();
    if (!m_canvas) m_canvas = GetObject().GetComponent<Platform::Canvas>();
    m_canvasRectTransform = m_canvas ? &m_canvas->Rect() : nullptr;
    m_eventSystem = &UISystemOf().Events();
    StretchOverParent(m_hudLayer);
    StretchOverParent(m_popupLayer);
    StretchOverParent(m_popupStorage);
    // Whatever is parked under the storage node is inactive in the hierarchy whatever its own flag
    // says, so a freshly made layer stays hidden until OpenLayer moves it out.
    if (m_popupStorage) m_popupStorage->GetObject().SetActive(false);
    if (!m_fadeController) m_fadeController = GetObject().GetComponentInChildren<FadeImage>(true);
    // IsFading reads the active state of this object, so a cover left active here would block the
    // back key and the Return shortcut.
    if (m_fadeController) m_fadeController->GetObject().SetActive(false);
    if (m_blankProgressBar) m_blankProgressBar->SetActive(false);
    if (m_systemProgressBar) m_systemProgressBar->SetActive(false);

    const float aspect = AspectRatio();
    Log::Trace(fmt::format("Camera aspect ratio: {}", aspect));
    // With the default table, an aspect of 0.5 passes over 9:21 (0.429) and 9:19.5 (0.462) and
    // stops at 9:16 (0.5625). A landscape 1.78 matches none, and the index keeps its earlier
    // value.
    for (int i = static_cast<int>(m_ratioConfigs.size()) - 1; i >= 0; --i) {
        if (m_ratioConfigs[static_cast<size_t>(i)].m_ratio >= aspect) {
            m_currentRatioConfig = i;
            break;
        }
    }
    // The entry is picked once, here; a later resize is fitted with the same entry.
    UpdateCanvasScaler(CurrentRatioConfig());
}

void UIManager::UpdateCanvasScaler(const RatioConfig* config) {
    const Platform::Engine& engine = Platform::Engine::Current();
    // The size is remembered before anything else because OnUpdate compares against it: one change
    // of size leads to one refit, not one per frame.
    m_screenWidth = engine.ScreenWidth();
    m_screenHeight = engine.ScreenHeight();
    if (config) {
        Log::Trace("Update UI Scaler - " + config->m_comment);
        if (m_canvas) m_canvas->SetMatchWidthOrHeight(config->m_canvasScalerMatch);
    }
    if (m_usingSafeCanvas && m_rootLayer) {
        const Platform::PixelRect safe = UISystemOf().SafeArea();
        // At least 1, so that a window reported with zero size does not cause a division by zero
        // in the anchors below.
        const float w = static_cast<float>(std::max(m_screenWidth, 1)), h = static_cast<float>(std::max(m_screenHeight, 1));
        // In a landscape window the layers keep to the portrait column the canvas is scaled for;
        // the sides show the board.
        const float column = Platform::Canvas::PortraitWidth(Platform::Vector2(w, h));
        // The tighter of the safe area and the centred column wins on each side. With a 600 pixel
        // column in a 1920 wide window and no safe inset, left is 660 and right is 1260, which
        // gives anchors 0.34375 and 0.65625. When the column is as wide as the window, the safe
        // area alone decides.
        const float left = std::max(static_cast<float>(safe.x), (w - column) * 0.5f);
        const float right = std::min(static_cast<float>(safe.x + safe.width), (w + column) * 0.5f);
        m_rootLayer->SetAnchorMin(Platform::Vector2(left / w, static_cast<float>(safe.y) / h));
        m_rootLayer->SetAnchorMax(Platform::Vector2(right / w, static_cast<float>(safe.y + safe.height) / h));
        Log::Trace(fmt::format("Safe Area: (x:{}, y:{}, width:{}, height:{})", safe.x, safe.y, safe.width, safe.height));
    }
    if (config && m_rootLayer) {
        // These offsets are added to the anchors set above, so they move the top and bottom edges
        // relative to the safe area when it is in use; the zero x values keep the column's width.
        m_rootLayer->SetOffsetMin(Platform::Vector2(0.f, config->m_bottomOffset));
        m_rootLayer->SetOffsetMax(Platform::Vector2(0.f, config->m_topOffset));
        if (config->m_availableTopBanner && m_hudLayer) m_hudLayer->SetOffsetMin(Platform::Vector2(0.f, m_bannerSize));
    }
    if (!config && m_rootLayer && ADManager::IsValidInstance() && ADManager::Instance()->m_enableTopBanner) {
        m_rootLayer->SetOffsetMin(Platform::Vector2(0.f, m_bannerSize));
    }
}

// Looks only at what exists and creates nothing. Stored layers come first and are found even while
// closed, so a result does not mean that the layer is on screen; a stored reference whose layer is
// gone falls through to the dialogs.
UILayer* UIManager::Find(const std::string& uiName) const {
    if (auto it = m_storedLayerList.find(uiName); it != m_storedLayerList.end()) {
        if (UILayer* hud = it->second.Get()) return hud;
    }
    for (const auto& ref : m_popupLayerStack) {
        UILayer* layer = ref.Get();
        if (layer && layer->GetObject().Name() == uiName) return layer;
    }
    return nullptr;
}

// Asks about dialogs only: the name of a HUD gives false even while that HUD is showing. A dialog
// that is still fading out counts as open, since it leaves the stack in OnClose.
bool UIManager::IsOpen(const std::string& uiName) const {
    for (const auto& ref : m_popupLayerStack) {
        UILayer* layer = ref.Get();
        if (layer && layer->GetObject().Name() == uiName) return true;
    }
    return false;
}

UILayer* UIManager::TopDialog() const {
    // Scans from the top down and skips references whose layer was destroyed without passing
    // through OnClose.
    for (size_t i = m_popupLayerStack.size(); i-- > 0;) {
        if (UILayer* layer = m_popupLayerStack[i].Get()) return layer;
    }
    return nullptr;
}

bool UIManager::IsFading() const { return m_fadeController && m_fadeController->GetObject().ActiveInHierarchy(); }

Platform::Transform* UIManager::CanvasRoot() const { return m_canvas ? &m_canvas->GetTransform() : nullptr; }

void UIManager::TakeScreenShot(const std::string& fileName, Platform::RectTransform* rect) {
    // Without a rect the whole screen is captured; otherwise the overload that takes a reference
    // works out the pixels.
    if (rect) {
        TakeScreenShot(fileName, *rect);
        return;
    }
    Platform::ScreenCapture::CaptureJpeg(Platform::Application::PersistentDataPath() + fileName, Platform::ScreenCapture::FullScreen());
}

// Live dialogs from bottom to top, so back() is the one that takes the keys. Dead references are
// left out here but stay in the member stack.
std::vector<UILayer*> UIManager::DialogStack() const {
    std::vector<UILayer*> out;
    for (const auto& ref : m_popupLayerStack) {
        if (UILayer* layer = ref.Get()) out.push_back(layer);
    }
    return out;
}

void UIManager::Register(UILayer* uiLayer) {
    if (!uiLayer) return;
    const std::string& name = uiLayer->GetObject().Name();
    // Only a live layer blocks the name; an entry whose layer has been destroyed is overwritten
    // below. A refused layer is returned from here untouched, still in its present active state.
    if (m_storedLayerList.count(name) && m_storedLayerList[name].Get()) {
        Log::Warning("Aready registered UI Layer - " + name);
        return;
    }
    // Kept inactive until OpenLayer activates it under its container.
    uiLayer->GetObject().SetActive(false);
    m_storedLayerList[name] = Platform::Ref<UILayer>(uiLayer);
}

// Returns the stored layer of that name, or makes one from its template. Null means that the
// template is missing, could not be instantiated or carries no UILayer; in the last case the new
// object is destroyed again.
UILayer* UIManager::GetSafeLayer(const std::string& uiName) {
    if (auto it = m_storedLayerList.find(uiName); it != m_storedLayerList.end()) {
        if (UILayer* stored = it->second.Get()) return stored;
        m_storedLayerList.erase(it);
    }
    const std::string path = m_uiPath + "/" + uiName;
    const Platform::Template* recipe = Platform::Templates::Find(path);  // logs the missing path
    if (!recipe) return nullptr;
    Platform::Object* instance = Platform::Instantiate(*recipe, m_popupStorage ? &m_popupStorage->GetTransform() : nullptr);
    if (!instance) return nullptr;
    // Find, IsOpen and OpenLayer compare object names with the requested name, so the instance
    // must carry exactly that name.
    instance->SetName(uiName);
    UILayer* layer = instance->GetComponent<UILayer>();
    if (!layer) {
        Log::Error("The template at " + path + " has no UI layer");
        Platform::Object::Destroy(instance);
        return nullptr;
    }
    // Only HUDs are remembered, because OnClose keeps them; a dialog is destroyed on close, and
    // its next opening makes a new one.
    if (layer->m_layerType == UILayer::Type::Hud) m_storedLayerList[uiName] = Platform::Ref<UILayer>(layer);
    return layer;
}

UILayer* UIManager::OpenLayer(const std::string& uiName, UIArgs args) {
    EnsureInitialized();
    // Covers dialogs only. A HUD that is already current goes through the full path below and has
    // its Open called again with the new arguments.
    for (size_t i = 0; i < m_popupLayerStack.size(); ++i) {
        UILayer* open = m_popupLayerStack[i].Get();
        if (!open || open->GetObject().Name() != uiName) continue;
        // Already open: brought to the top, not opened again.
        m_popupLayerStack.erase(m_popupLayerStack.begin() + static_cast<long>(i));
        // Last sibling and last stack entry must go together: the first decides what is drawn on
        // top, the second who gets the keys. The arguments passed to this call are not used on
        // this path.
        open->GetTransform().SetAsLastSibling();
        m_popupLayerStack.push_back(Platform::Ref<UILayer>(open));
        return open;
    }
    UILayer* layer = GetSafeLayer(uiName);
    if (!layer) {
        Log::Error("This is not a valid ui asset(" + uiName + ")");
        return nullptr;
    }
    Platform::RectTransform* container = layer->IsDialog() ? m_popupLayer : m_hudLayer;
    if (container) layer->GetTransform().SetParent(&container->GetTransform(), false);
    if (layer->IsDialog()) {
        // Raised before the push, so listeners still see the stack without the new dialog.
        onOpenPopup.Invoke();
        m_popupLayerStack.push_back(Platform::Ref<UILayer>(layer));
    } else {
        // Only the current HUD reference changes; the previous HUD is not closed here.
        m_curHudLayer = Platform::Ref<UILayer>(layer);
    }
    if (auto* rect = layer->GetObject().GetComponent<Platform::RectTransform>()) {
        // Puts the layer at a known placement in its new container whatever the template or an
        // earlier use left behind: no offsets, depth 0 and scale 1.
        rect->SetOffsets(Platform::Vector2(0.f), Platform::Vector2(0.f));
        rect->SetAnchoredPosition(Platform::Vector2(0.f));
    }
    Platform::Transform& t = layer->GetTransform();
    t.SetLocalPosition(Platform::Vector3(t.LocalPosition().x, t.LocalPosition().y, 0.f));
    t.SetLocalScale(Platform::Vector3(1.f));
    layer->GetObject().SetActive(true);
    // Called last, when the layer is already active and in the stack, so an OnOpen that asks
    // IsOpen gets true and one that opens another dialog puts it above this layer.
    layer->Open(std::move(args));
    return layer;
}

// The end of a layer's Close. A HUD is switched off and parked for reuse, while m_curHudLayer
// still points to it, which is why the back key also checks that the HUD is active. A dialog
// leaves the stack and its object is destroyed.
void UIManager::OnClose(UILayer* uiLayer) {
    if (!uiLayer) return;
    if (!uiLayer->IsDialog()) {
        uiLayer->GetObject().SetActive(false);
        if (m_popupStorage) uiLayer->GetTransform().SetParent(&m_popupStorage->GetTransform(), false);
        return;
    }
    auto it = std::find(m_popupLayerStack.begin(), m_popupLayerStack.end(), Platform::Ref<UILayer>(uiLayer));
    if (it == m_popupLayerStack.end()) return;  // closed already
    m_popupLayerStack.erase(it);
    Platform::Object::Destroy(&uiLayer->GetObject());
    // Raised after the removal, so a listener that checks IsActivatedPopup or TopDialog no longer
    // sees the closed dialog.
    onClosedPopup.Invoke();
}

// Tips do not count as modal: with only a tip open this is false, while IsActivatedPopup is true.
bool UIManager::IsModalOpen() const {
    for (const auto& ref : m_popupLayerStack) {
        const UILayer* layer = ref.Get();
        if (layer && layer->m_layerType != UILayer::Type::Tip) return true;
    }
    return false;
}

bool UIManager::IsActivatedPopup() const {
    for (const auto& ref : m_popupLayerStack) {
        if (ref.Get()) return true;
    }
    return false;
}

std::vector<Platform::RaycastHit> UIManager::GetRaycasts(const Platform::Vector2& position) {
    std::vector<Platform::RaycastHit> hits;
    UISystemOf().Raycast(position, hits);
    return hits;
}

bool UIManager::IsPointerOverUIObject() {
    // Kept between calls so that repeated checks can reuse its capacity; cleared first so that old
    // hits do not count.
    static thread_local std::vector<Platform::RaycastHit> s_hits;
    s_hits.clear();
    UISystemOf().Raycast(Platform::Input::PointerPosition(), s_hits);
    for (const Platform::RaycastHit& hit : s_hits) {
        Platform::Object& o = *hit.object;
        // A hit counts only if it is an image that takes raycasts, a control that can be used, or
        // a layer of type Popup. The bare rect of a HUD or tip layer therefore lets the pointer
        // through to the game.
        if (const auto* image = o.GetComponent<Platform::Image>(); image && image->RaycastTarget()) return true;
        if (const auto* control = o.GetComponent<Platform::Selectable>(); control && control->IsInteractable()) return true;
        if (const auto* layer = o.GetComponent<UILayer>(); layer && layer->m_layerType == UILayer::Type::Popup) return true;
    }
    return false;
}

void UIManager::ShowProgress(bool visible, bool useBlank) {
    // When the blank cover is asked for but not set, the system one stands in. The two are
    // switched separately, so hiding needs the same useBlank as showing.
    if (useBlank && m_blankProgressBar) {
        m_blankProgressBar->SetActive(visible);
    } else if (m_systemProgressBar) {
        m_systemProgressBar->SetActive(visible);
    }
}

void UIManager::FadeSet(float alpha) {
    if (m_fadeController) m_fadeController->FadeSet(alpha);
}

// Without a fade controller the action runs at once, before this returns, so a caller that
// continues in the action is not left waiting. FadeOut and FadeCall do the same.
void UIManager::FadeIn(float duration, std::function<void()> action) {
    if (m_fadeController) {
        m_fadeController->FadeIn(duration, std::move(action));
    } else if (action) {
        action();
    }
}

void UIManager::FadeOut(float duration, std::function<void()> action) {
    if (m_fadeController) {
        m_fadeController->FadeOut(duration, std::move(action));
    } else if (action) {
        action();
    }
}

void UIManager::FadeCall(std::function<void()> action, float duration) {
    if (m_fadeController) {
        m_fadeController->FadeCall(std::move(action), duration);
    } else if (action) {
        action();
    }
}

Platform::Camera* UIManager::Camera() {
    return IsValidInstance() ? Instance()->m_camera : nullptr;
}

// Width over height, the same sense as the ratios in the configuration table: 1080 by 1920 gives
// 0.5625. A zero height is taken as 1.
float UIManager::AspectRatio() const {
    if (m_camera) return m_camera->Aspect();
    const Platform::Engine& engine = Platform::Engine::Current();
    return static_cast<float>(engine.ScreenWidth()) / static_cast<float>(std::max(engine.ScreenHeight(), 1));
}

float UIManager::ReferenceAspectRatio() const {
    if (!m_canvas) return AspectRatio();
    const Platform::Vector2& r = m_canvas->ReferenceResolution();
    return r.x / r.y;
}

// Viewport coordinates run from 0 to 1 from the bottom left, while the local point is measured
// from the canvas centre, hence the half size taken off. On a 1080 by 1920 canvas, viewport (0.75,
// 0.5) becomes 810 - 540 = 270 and 960 - 960 = 0. The canvas transform then turns this into a
// world position. Without a camera the result is zero.
Platform::Vector3 UIManager::WorldToCanvasPosition(const Platform::Vector3& worldPosition) const {
    const Platform::Camera* camera = m_mainCamera ? m_mainCamera : Platform::Camera::Main();
    if (!camera) return Platform::Vector3(0.f);
    const Platform::Vector3 viewport = camera->WorldToViewportPoint(worldPosition);
    // A manager without a canvas of its own stands for one the size of the screen, centred.
    const Platform::Engine& engine = Platform::Engine::Current();
    const Platform::Vector2 size = m_canvas ? m_canvas->Rect().Size()
                                            : Platform::Vector2(static_cast<float>(engine.ScreenWidth()), static_cast<float>(engine.ScreenHeight()));
    const Platform::Vector3 local(viewport.x * size.x - 0.5f * size.x, viewport.y * size.y - 0.5f * size.y, 0.f);
    return m_canvas ? m_canvas->GetTransform().TransformPoint(local) : local;
}

Platform::Vector2 UIManager::CanvasToScreen(Platform::RectTransform& rect) const {
    return rect.AnchoredPosition() * (m_canvas ? m_canvas->ScaleFactor() : 1.f);
}

Platform::Vector4 UIManager::RectTransformToScreenSpace(Platform::RectTransform& rect) const {
    // World space of the overlay canvas is already screen pixels: the corners are the answer.
    Platform::Vector3 corners[4];
    rect.GetWorldCorners(corners);
    // Corner 0 is the bottom left and corner 2 the top right, so the result is x, y, width,
    // height: corners (100, 50) and (300, 150) give (100, 50, 200, 100).
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

void UIManager::TakeScreenShot(const std::string& fileName, Platform::RectTransform& rect, std::function<void(bool)> done) {
    const Platform::Vector4 area = RectTransformToScreenSpace(rect);
    // Rounded outwards to whole pixels, clamped to the screen by the capture itself.
    const Platform::PixelRect pixels{static_cast<int>(std::floor(area.x)), static_cast<int>(std::floor(area.y)),
                                     static_cast<int>(std::ceil(area.z)), static_cast<int>(std::ceil(area.w))};
    Platform::ScreenCapture::CaptureJpeg(Platform::Application::PersistentDataPath() + fileName, pixels, std::move(done));
}

void UIManager::OnUpdate() {
    Behaviour::OnUpdate();
    if (!m_initialized) return;
    const Platform::Engine& engine = Platform::Engine::Current();
    // A resized window (or a turned phone) is fitted again.
    if (engine.ScreenWidth() != m_screenWidth || engine.ScreenHeight() != m_screenHeight) UpdateCanvasScaler(CurrentRatioConfig());
    // Runs before the focus code because it can open or close a layer; the stack is read afresh
    // below.
    ProcessBackKey();
    // Keys reach only the top dialog, or the HUD when there is none.
    if (m_eventSystem) {
        const std::vector<UILayer*> stack = DialogStack();
        UILayer* scope = !stack.empty() ? stack.back() : m_curHudLayer.Get();
        m_eventSystem->SetFocusRoot(scope ? &scope->GetTransform() : nullptr);
        // A control focused under a dialog that has since come up must not take the next Return.
        if (Platform::Selectable* focused = m_eventSystem->Focused(); focused && scope && !focused->GetTransform().IsChildOf(scope->GetTransform()))
            m_eventSystem->SetFocused(nullptr);
        // Space is left out: it drops blocks, and a player pressing it fast must not answer a
        // dialog that comes up meanwhile.
        Platform::Selectable* fallback = scope && !scope->IsClosing() ? scope->m_defaultSelectable : nullptr;
        // The fallback acts only when no control has the focus, so one Return is not meant for two
        // controls. A closing dialog stays in the stack during its fade and offers no fallback,
        // which keeps a second press from answering it again.
        if (fallback && !m_eventSystem->Focused() && Platform::Input::GetKeyDown(Platform::Key::Return) && fallback->IsActiveAndEnabled() &&
            fallback->IsInteractable() && !IsFading()) {
            // Focus is set before the submit, because the submit may close the layer that owns
            // this control; nothing touches it afterwards.
            m_eventSystem->SetFocused(fallback);
            fallback->OnSubmit();
        }
    }
}

namespace {
// A local static is created on first use, so a holder can be set before any manager exists, and it
// outlives a manager that is replaced.
std::function<bool()>& BackKeyHolder() {
    static std::function<bool()> s_holder;
    return s_holder;
}
}  // namespace

// There is one holder at a time: a new one replaces the last, and an empty function removes it.
void UIManager::SetBackKeyHolder(std::function<bool()> holder) { BackKeyHolder() = std::move(holder); }

// The key is offered in a fixed order: the holder, then the top dialog, and with no dialogs the
// HUD's Back and finally the quit dialog. It is dropped while a fade is running.
void UIManager::ProcessBackKey() {
    if (!Platform::Input::GetKeyDown(Platform::Key::Escape) || IsFading()) return;
    // The holder returns true to consume the key; false passes it on to the layers.
    if (BackKeyHolder() && BackKeyHolder()()) return;
    const std::vector<UILayer*> stack = DialogStack();
    Log::Trace(fmt::format("Input escape: {}", stack.size()));
    if (stack.empty()) {
        // A closed HUD may still be referenced here, parked and inactive, and must not answer the
        // key.
        if (UILayer* hud = m_curHudLayer.Get(); hud && hud->GetObject().ActiveInHierarchy()) {
            Log::Trace("Backey process - hud: " + hud->GetObject().Name());
            if (hud->Back()) return;
        }
        Open("Quit");
        return;
    }
    UILayer* top = stack.back();
    // A dialog that does not allow the back key still uses it up, so nothing beneath it reacts.
    // Pressing again during the closing fade does nothing, as the base Close returns early.
    if (top->m_closeByBackkey) {
        top->Close();
    } else {
        Log::Trace("lockedlayer - " + top->GetObject().Name());
    }
}

// The arguments are read by slot: caption, message, first callback, first label, then a second
// callback and label for two buttons. Callers must handle null, which is returned when there is no
// manager.
UIMessage* UIManager::OpenMessage(UIArgs args) {
    if (!IsValidInstance()) return nullptr;
    return Instance()->Open<UIMessage>("Message", std::move(args));
}

UIMessage* UIManager::MessageBox(const std::string& caption, const std::string& message) {
    using Orvix::Table::TextTable;
    // Slot 2 is an empty std::any, which holds its place so that the label stays in slot 3.
    return OpenMessage({TextTable::Localize(caption), TextTable::Localize(message), std::any(), TextTable::Localize("ok")});
}

UIMessage* UIManager::MessageIndirect(const std::string& caption, const std::string& message) {
    using Orvix::Table::TextTable;
    // The caption and the button go through the text table, but the message is passed as given,
    // for text that is already composed.
    return OpenMessage({TextTable::Localize(caption), message, std::any(), TextTable::Localize("ok")});
}

UIMessage* UIManager::MessageBox(const std::string& caption, const std::string& message, std::function<void()> callBack,
                                 const std::string& buttonText) {
    using Orvix::Table::TextTable;
    // A null callback still fills its slot with an empty std::function, so the slot has a value
    // even when there is nothing to call.
    return OpenMessage({TextTable::Localize(caption), TextTable::Localize(message), std::move(callBack), TextTable::Localize(buttonText)});
}

UIMessage* UIManager::MessageBoxIndirect(const std::string& caption, const std::string& message,
                                         std::function<void()> callBack, const std::string& buttonText) {
    // Nothing is looked up here, unlike MessageIndirect, which still localizes the caption; the
    // caller passes finished text, the button label included.
    return OpenMessage({caption, message, std::move(callBack), buttonText});
}

UIMessage* UIManager::MessageBox(const std::string& caption, const std::string& message,
                                 std::function<void()> leftButtonCallBack, const std::string& strLeftButton,
                                 std::function<void()> rightButtonCallBack, const std::string& strRightButton) {
    using Orvix::Table::TextTable;
    // Two buttons fill six slots: left callback and label in 2 and 3, right callback and label in
    // 4 and 5.
    return OpenMessage({TextTable::Localize(caption), TextTable::Localize(message), std::move(leftButtonCallBack),
                        TextTable::Localize(strLeftButton), std::move(rightButtonCallBack), TextTable::Localize(strRightButton)});
}

UIMessage* UIManager::MessageBoxIndirect(const std::string& caption, const std::string& message,
                                         std::function<void()> leftButtonCallBack, const std::string& strLeftButton,
                                         std::function<void()> rightButtonCallBack, const std::string& strRightButton) {
    // Same slot order as the localized form, so the two must change together.
    return OpenMessage({caption, message, std::move(leftButtonCallBack), strLeftButton, std::move(rightButtonCallBack), strRightButton});
}

}  // namespace Orvix::UI
