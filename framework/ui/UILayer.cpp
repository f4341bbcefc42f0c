/*
 * Runs the life of one screen. Open stores the arguments, starts the entry fade and slide for a
 * dialog, then calls OnOpen; Close starts the reverse, and OnClose follows at once or when the
 * fade completes. OnClose tells the UI manager first and the opener's callback last. The closing
 * flag guards this path: it is set at the start of Close and cleared by the next Open.
 */
#include "framework/ui/UILayer.h"

#include "framework/core/Options.h"
#include "framework/services/SoundManager.h"
#include "framework/tween/Tweener.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweenTargets.h"

namespace Orvix::UI {

namespace {

void PlayClip(const std::string& name) {
    if (!name.empty() && Sound::SoundManager::IsValidInstance()) Sound::SoundManager::Instance()->Play(name);
}

}  // namespace

void UILayer::OnCreate() {
    Behaviour::OnCreate();
    m_transform = &GetTransform();
    if (!m_contentTransform) m_contentTransform = m_transform;
    m_canvasGroup = GetObject().GetComponent<Platform::AlphaGroup>();
    UpdateScreenRatio();
}

bool UILayer::IsShown() const {
    // A dialog half way through its fade has alpha 0.5 and does not count yet; a layer without an
    // alpha group counts as soon as it is active.
    return !m_isClosing && GetObject().ActiveInHierarchy() && (!m_canvasGroup || m_canvasGroup->Alpha() >= 1.f);
}

const std::string& UILayer::LayerName() const { return GetObject().Name(); }

void UILayer::OnStart() {
    Behaviour::OnStart();
    m_isStarted = true;
}

void UILayer::Open(UIArgs args) {
    m_arguments = std::move(args);
    if (IsDialog() && m_usingOpenAnimation && m_canvasGroup) {
        Platform::Tween::Kill(*m_canvasGroup);
        m_canvasGroup->SetAlpha(0.f);
        Platform::UITween::Fade(*m_canvasGroup, 1.f, Options::MotionDuration(m_openDuration)).SetEase(m_openEaseType).SetRealTime();
        if (m_usingDefaultAnimation && m_contentTransform && !Options::ReducedMotion()) {
            Platform::Tween::Kill(*m_contentTransform);
            const Platform::Vector3 at = m_contentTransform->LocalPosition();
            // With the content at y 0, the slide starts at -30 and ends at 0.
            m_contentTransform->SetLocalPosition(at - Platform::Vector3(0.f, 30.f, 0.f));
            Platform::Tween::LocalMoveY(*m_contentTransform, at.y, m_openDuration).SetEase(m_openEaseType).SetRealTime();
        }
    }
    // A HUD is kept and opened again after closing, so the flag left by Close must be cleared or
    // the next Close would return at once.
    m_isClosing = false;
    OnOpen();
}

void UILayer::OnOpen() {
    PlayClip(m_openClipName);
    if (m_playDefaultTweener) PlayDefaultTweener(true);
}

void UILayer::Close() {
    if (m_isClosing) return;
    m_isClosing = true;
    PlayClip(m_closeClipName);
    if (m_playDefaultTweener) PlayDefaultTweener(false);
    if (!IsDialog() || !m_usingCloseAnimation || !m_canvasGroup) {
        OnClose();
        return;
    }
    Platform::Tween::Kill(*m_canvasGroup);
    // Held weakly: the layer may be destroyed before the fade ends, and the completion then does
    // nothing.
    Platform::Ref<UILayer> self(this);
    Platform::UITween::Fade(*m_canvasGroup, 0.f, Options::MotionDuration(m_closeDuration))
        .SetEase(m_closeEaseType)
        .SetRealTime()
        .OnComplete([self] {
            if (UILayer* layer = self.Get()) layer->OnClose();
        });
    if (m_usingDefaultAnimation && m_contentTransform && !Options::ReducedMotion()) {
        Platform::Tween::Kill(*m_contentTransform);
        const float y = m_contentTransform->LocalPosition().y;
        Platform::Tween::LocalMoveY(*m_contentTransform, y - 20.f, m_closeDuration).SetEase(m_closeEaseType).SetRealTime();
    }
}

void UILayer::OnClose() {
    if (UIManager::IsValidInstance()) UIManager::Instance()->OnClose(this);
    if (OnClosedCallback) {
        // Moved out and cleared before the call, so it runs once and a callback set from inside it
        // is kept.
        std::function<void()> callback = std::move(OnClosedCallback);
        OnClosedCallback = nullptr;
        callback();
    }
}

void UILayer::PlayDefaultTweener(bool isForward) {
    for (Orvix::Tween::Tweener* tweener : m_defaultTweeners) {
        if (!tweener) continue;
        tweener->ResetToBeginning();
        tweener->Play(isForward);
    }
}

void UILayer::ForceResetDefTweener() {
    for (Orvix::Tween::Tweener* tweener : m_defaultTweeners) {
        if (!tweener) continue;
        tweener->ResetToBeginning();
        tweener->Sample(0.f, false);
    }
}

}  // namespace Orvix::UI
