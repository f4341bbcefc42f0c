/*
 * Runs a layer from opening to gone. Open stores the arguments, fades a dialog in and calls
 * OnOpen; Close fades it out and then calls OnClose, which hands the layer to the manager and
 * fires the one-shot callback. m_isClosing makes a second Close do nothing, and Open clears it so
 * that a kept layer can be used again.
 */
#include "game/stubs/UILayer.h"

#include "framework/services/SoundManager.h"
#include "game/stubs/UIManager.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweenTargets.h"

namespace Orvix::UI {
namespace {
void PlayClip(const std::string& name) {
    if (name.empty()) return;
    if (auto* sound = Sound::SoundManager::IsValidInstance() ? Sound::SoundManager::Instance() : nullptr) sound->Play(name);
}
}  // namespace

const std::string& UILayer::LayerName() const { return GetObject().Name(); }

void UILayer::OnCreate() {
    Behaviour::OnCreate();
    m_canvasGroup = GetObject().GetComponent<Platform::AlphaGroup>();
}

bool UILayer::IsShown() const {
    // A dialog halfway through its fade does not count as shown; without an alpha group only the
    // active state decides.
    return !m_isClosing && GetObject().ActiveInHierarchy() && (!m_canvasGroup || m_canvasGroup->Alpha() >= 1.f);
}

void UILayer::Open(const SubsceneArgs& args) {
    m_arguments = args;
    if (!m_canvasGroup) m_canvasGroup = GetObject().GetComponent<Platform::AlphaGroup>();
    if (IsDialog() && m_usingOpenAnimation && m_canvasGroup) {
        m_canvasGroup->SetAlpha(0.f);
        Platform::UITween::Fade(*m_canvasGroup, 1.f, m_openDuration).SetRealTime().SetEase(Platform::Ease::OutQuad);
    } else if (m_canvasGroup) {
        m_canvasGroup->SetAlpha(1.f);
    }
    m_isClosing = false;
    OnOpen();
}

void UILayer::OnOpen() { PlayClip(IsDialog() ? m_openClipName : std::string()); }

void UILayer::Close() {
    if (m_isClosing) return;
    m_isClosing = true;
    if (IsDialog()) PlayClip(m_closeClipName);
    if (!IsDialog() || !m_usingCloseAnimation || !m_canvasGroup) {
        OnClose();
        return;
    }
    // Nothing under a closing dialog should take the pointer meanwhile.
    m_canvasGroup->SetInteractable(false);
    Platform::UITween::Fade(*m_canvasGroup, 0.f, m_closeDuration)
        .SetRealTime()
        .SetEase(Platform::Ease::InQuad)
        .OnComplete([self = Platform::Ref<UILayer>(this)] {
            // The layer may be destroyed during the fade, so the callback goes through a Ref and
            // does nothing once it is empty.
            if (UILayer* layer = self.Get()) layer->OnClose();
        });
}

void UILayer::OnClose() {
    if (UIManager* manager = UIManager::IsValidInstance() ? UIManager::Instance() : nullptr) manager->OnClose(this);
    if (OnClosedCallback) {
        // Moved out and cleared before the call, so a callback that sets a new one does not have
        // it wiped afterwards.
        std::function<void()> callback = std::move(OnClosedCallback);
        OnClosedCallback = nullptr;
        callback();
    }
}

}  // namespace Orvix::UI
