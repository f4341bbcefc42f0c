/*
 * Builds the UI canvas and decides which layer is on it. Open raises a dialog that is already in
 * the stack, reuses a stored HUD or instantiates a template, then parents, activates and opens the
 * layer. Closing comes back from the layer through OnClose, which puts a HUD into storage and
 * destroys a dialog. The last stack entry is the top dialog and gets the back key first, while a
 * running FadeCall holds that key off through m_fading.
 */
#include "game/stubs/UIManager.h"

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "game/screens/LeaderboardDialog.h"
#include "game/screens/RewardBreakCard.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"

namespace Orvix::UI {

using Platform::Object;

UIManager::UIManager() { m_initializeOrder = 0; }

void UIManager::OnCreateSingleton() {
    SingletonBehaviour::OnCreateSingleton();
    // Layers may be opened before the scene's initialisation pass reaches the manager.
    Build();
}

void UIManager::OnInitialize() { Build(); }

void UIManager::Build() {
    // Build is called from creation, initialisation and each Open, so the canvas doubles as the
    // mark that the work is done.
    if (m_canvas) return;
    Object* canvas = Platform::UI::CreateCanvas("UICanvas");
    m_canvas = canvas;
    Platform::Transform* root = &Platform::UI::CreateRect(&canvas->GetTransform(), "Root", Platform::Vector2(100.f), true)->GetTransform();
    // Later siblings draw above earlier ones, so the order of creation matters: HUDs, then popups,
    // with the fade image last and over both.
    m_hudLayer = &Platform::UI::CreateRect(root, "HudLayer", Platform::Vector2(100.f), true)->GetTransform();
    m_popupLayer = &Platform::UI::CreateRect(root, "PopupLayer", Platform::Vector2(100.f), true)->GetTransform();
    m_popupStorage = &Platform::UI::CreateRect(root, "PopupStorage", Platform::Vector2(100.f), true)->GetTransform();
    // Whatever sits under the inactive storage is inactive in the hierarchy too, so a new layer or
    // a closed HUD stays hidden until Open moves it out.
    m_popupStorage->GetObject().SetActive(false);
    m_fadeImage = Platform::UI::CreateImage(&canvas->GetTransform(), Platform::Color(0.f, 0.f, 0.f, 0.f), Platform::Vector2(100.f), "Fade");
    m_fadeImage->Rect().Stretch();
    m_fadeImage->SetRaycastTarget(false);
    m_fadeImage->GetObject().SetActive(false);
}

Platform::Transform* UIManager::CanvasRoot() const { return m_canvas ? &m_canvas->GetTransform() : nullptr; }

UILayer* UIManager::Open(const std::string& uiName, const SubsceneArgs& args) {
    Build();
    for (size_t i = 0; i < m_popupLayerStack.size(); ++i) {
        UILayer* open = m_popupLayerStack[i].Get();
        if (open && open->LayerName() == uiName) {
            // Brought to the top; not opened again.
            Platform::Ref<UILayer> keep = m_popupLayerStack[i];
            // The entry is copied first because erasing shifts the later ones into its slot. With
            // [A, B, C] and A asked for, the stack becomes [B, C, A]. The arguments of this call
            // are not used.
            m_popupLayerStack.erase(m_popupLayerStack.begin() + static_cast<std::ptrdiff_t>(i));
            m_popupLayerStack.push_back(keep);
            open->GetTransform().SetAsLastSibling();
            return open;
        }
    }
    UILayer* layer = nullptr;
    // The Ref is tested as well as the key: a stored HUD that was destroyed leaves an empty Ref,
    // and a new one is then instantiated and replaces it.
    if (auto it = m_storedLayerList.find(uiName); it != m_storedLayerList.end() && it->second) {
        layer = it->second.Get();
    } else {
        const std::string path = m_uiPath + "/" + uiName;
        if (Platform::Templates::Find(path)) {
            if (Object* object = Platform::Instantiate(path, m_popupStorage)) {
                // The object's name is the layer's name, which the stack lookups compare, so it
                // must be exactly the name the caller asked for.
                object->SetName(uiName);
                layer = object->GetComponent<UILayer>();
                if (!layer) Log::Error(fmt::format("The template {} has no layer", path));
                // Only HUDs are kept for reuse, since a dialog's object is destroyed when it
                // closes.
                if (layer && !layer->IsDialog()) m_storedLayerList[uiName] = layer;
            }
        } else {
            Log::Error(fmt::format("No UI template {} for the layer {}", path, uiName));
        }
    }
    if (!layer) {
        Log::Error("This is not a valid ui asset(" + uiName + ")");
        return nullptr;
    }
    if (layer->IsDialog()) {
        layer->GetTransform().SetParent(m_popupLayer, false);
        m_popupLayerStack.emplace_back(layer);
    } else {
        m_curHudLayer = layer;
        layer->GetTransform().SetParent(m_hudLayer, false);
    }
    layer->GetTransform().SetAsLastSibling();
    layer->GetObject().SetActive(true);
    // By now the layer is active under its final parent, so its fade and its OnOpen run on a layer
    // that is in place.
    layer->Open(args);
    return layer;
}

UILayer* UIManager::Find(const std::string& uiName) const {
    // A stored HUD is found even while it is closed and hidden; a dialog is found only while it is
    // in the stack.
    if (auto it = m_storedLayerList.find(uiName); it != m_storedLayerList.end() && it->second) return it->second.Get();
    for (const auto& open : m_popupLayerStack) {
        if (open && open->LayerName() == uiName) return open.Get();
    }
    return nullptr;
}

// Looks at dialogs only, so the name of a HUD gives false even when it is showing.
bool UIManager::IsOpen(const std::string& uiName) const {
    for (const auto& open : m_popupLayerStack) {
        if (open && open->LayerName() == uiName) return true;
    }
    return false;
}

void UIManager::OnClose(UILayer* layer) {
    if (!layer) return;
    if (!layer->IsDialog()) {
        layer->GetObject().SetActive(false);
        layer->GetTransform().SetParent(m_popupStorage, false);
        return;
    }
    for (size_t i = 0; i < m_popupLayerStack.size(); ++i) {
        if (m_popupLayerStack[i].Get() == layer) {
            // Taken out of the stack before the object is destroyed, so TopDialog and the name
            // lookups stop seeing it at once.
            m_popupLayerStack.erase(m_popupLayerStack.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    Object::Destroy(&layer->GetObject());
}

UILayer* UIManager::TopDialog() const {
    // Searched from the back, where the top dialog is; entries whose layer has been destroyed are
    // passed over.
    for (auto it = m_popupLayerStack.rbegin(); it != m_popupLayerStack.rend(); ++it) {
        if (*it) return it->Get();
    }
    return nullptr;
}

bool UIManager::IsModalOpen() const {
    for (const auto& open : m_popupLayerStack) {
        // Tips do not block what lies under them, so they alone leave this false.
        if (open && open->m_layerType != UILayer::Type::Tip) return true;
    }
    return false;
}

bool UIManager::IsPointerOverUIObject() const {
    auto* ui = Platform::Engine::Current().FindSystem<Platform::UISystem>();
    if (!ui) return false;
    // Kept between calls so its capacity is reused, which is why it must be cleared before each
    // raycast.
    static thread_local std::vector<Platform::RaycastHit> s_hits;
    s_hits.clear();
    ui->Raycast(Platform::Input::PointerPosition(), s_hits);
    for (const Platform::RaycastHit& hit : s_hits) {
        if (!hit.object) continue;
        // An interactable control counts by itself. A disabled button can still count through the
        // next test, if its graphic is a raycast target.
        if (auto* selectable = hit.object->GetComponent<Platform::Selectable>(); selectable && selectable->IsInteractable()) return true;
        if (hit.graphic && hit.graphic->RaycastTarget()) return true;
    }
    return false;
}

void UIManager::OnUpdate() {
    Behaviour::OnUpdate();
    if (!Platform::Input::GetKeyDown(Platform::Key::Escape) || m_fading) return;
    // The services' own overlays (reward break, leaderboards) answer the back key themselves.
    if (Tavrin::RewardBreakCard::HoldsBackKey() || Tavrin::LeaderboardDialog::HoldsBackKey()) return;
    Log::Trace(fmt::format("Input escape: {}", m_popupLayerStack.size()));
    if (UILayer* top = TopDialog()) {
        if (top->m_closeByBackkey) {
            top->Close();
        } else {
            Log::Trace("lockedlayer - " + top->LayerName());
        }
        // The top dialog uses up the key even when it is locked, so the HUD below never reacts
        // while a dialog is open.
        return;
    }
    if (UILayer* hud = m_curHudLayer.Get(); hud && hud->GetObject().ActiveInHierarchy()) {
        Log::Trace("Backey process - hud: " + hud->LayerName());
        if (hud->Back()) return;
    }
    Open("Quit");
}

void UIManager::FadeCall(std::function<void()> action, float duration) {
    // A duration of zero or less runs the action at once, within this call, and also keeps the
    // routine from dividing by zero.
    if (!m_fadeImage || duration <= 0.f) {
        if (action) action();
        return;
    }
    StartRoutine(FadeRoutine(std::move(action), duration));
}

// Both parameters are taken by value because the routine goes on after FadeCall has returned; a
// reference would dangle after the first wait.
Platform::Routine UIManager::FadeRoutine(std::function<void()> action, float duration) {
    m_fading = true;
    m_fadeImage->GetObject().SetActive(true);
    // From here until the fade is over, the image takes the pointer away from everything below it.
    m_fadeImage->SetRaycastTarget(true);
    const double start = Platform::Engine::Current().RealTime();
    for (;;) {
        // Real time, so the fade also runs while the game is paused. With a duration of 0.5, 0.2
        // seconds give t = 0.4 and an alpha of 0.4; on the way back the same moment gives 0.6.
        const float t = static_cast<float>((Platform::Engine::Current().RealTime() - start) / duration);
        m_fadeImage->SetAlpha(t < 1.f ? t : 1.f);
        // Left only after the alpha was set to 1, so the action runs behind a fully black picture.
        if (t >= 1.f) break;
        co_await Platform::NextFrame();
    }
    if (action) action();
    co_await Platform::NextFrame();
    // The second clock starts after the action and one more frame. Otherwise an action that took a
    // second would use up a 0.5 second fade back before any of it was seen.
    const double back = Platform::Engine::Current().RealTime();
    for (;;) {
        const float t = static_cast<float>((Platform::Engine::Current().RealTime() - back) / duration);
        m_fadeImage->SetAlpha(t < 1.f ? 1.f - t : 0.f);
        if (t >= 1.f) break;
        co_await Platform::NextFrame();
    }
    m_fadeImage->SetRaycastTarget(false);
    m_fadeImage->GetObject().SetActive(false);
    m_fading = false;
}

void UIManager::TakeScreenShot(const std::string& fileName, Platform::RectTransform* rect) {
    const std::string path = Platform::Application::PersistentDataPath() + "/" + fileName;
    Platform::PixelRect area = Platform::ScreenCapture::FullScreen();
    if (rect) {
        Platform::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // Corners 0 and 2 are opposite ones and are taken as pixels: (100.5, 40) and (300.5, 90)
        // give x 100, y 40, width 200 and height 50.
        area.x = static_cast<int>(corners[0].x);
        area.y = static_cast<int>(corners[0].y);
        area.width = static_cast<int>(corners[2].x - corners[0].x);
        area.height = static_cast<int>(corners[2].y - corners[0].y);
    }
    // Read back at the end of this frame, once the dialog is drawn.
    Platform::ScreenCapture::CaptureJpeg(path, area, [path](bool ok) {
        if (!ok) Log::Warning("The screenshot " + path + " could not be written");
    });
}

Platform::Vector3 UIManager::WorldToCanvasPosition(const Platform::Vector3& worldPosition) const {
    const Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return Platform::Vector3(0.f);
    const Platform::Vector3 viewport = camera->WorldToViewportPoint(worldPosition);
    const float w = static_cast<float>(Platform::Application::ScreenWidth());
    const float h = static_cast<float>(Platform::Application::ScreenHeight());
    // Viewport coordinates run from 0 to 1 from a corner, while the result is measured from the
    // screen's centre. On a 1080 by 1920 screen, (0.75, 0.5) gives 810 - 540 = 270 and 960 - 960 =
    // 0. Without a main camera the result is the centre itself.
    return {viewport.x * w - w * 0.5f, viewport.y * h - h * 0.5f, 0.f};
}

}  // namespace Orvix::UI
