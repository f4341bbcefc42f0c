/*
 * Projects world points to screen pixels through the main camera and tests them against the
 * screen's edges. The camera is fetched anew for each call, so a missing one has to be handled
 * each time.
 */
#include "framework/ui/FloatingManager.h"

#include "platform/core/Application.h"

namespace Orvix::UI {

Platform::Camera* FloatingManager::MainCamera() {
    if (!IsValidInstance()) return nullptr;
    return Instance()->m_mainCamera.Get();
}

Platform::Vector3 FloatingManager::WorldToScreenPosition(const Platform::Vector3& worldPosition) {
    const Platform::Camera* camera = MainCamera();
    if (!camera) return Platform::Vector3(0.f);
    Platform::Vector3 viewport = camera->WorldToViewportPoint(worldPosition);
    if (viewport.z < 0.f) {
        viewport.x = -viewport.x;
        viewport.y = -viewport.y;
    }
    // Viewport coordinates are fractions of the screen: x = 0.5 on a screen 1920 pixels wide gives
    // 960.
    return Platform::Vector3(viewport.x * static_cast<float>(Platform::Application::ScreenWidth()),
                             viewport.y * static_cast<float>(Platform::Application::ScreenHeight()), 0.f);
}

bool FloatingManager::IsInUICamera(const Platform::Vector3& uiPosition) {
    const float w = static_cast<float>(Platform::Application::ScreenWidth());
    const float h = static_cast<float>(Platform::Application::ScreenHeight());
    return uiPosition.x >= 0.f && uiPosition.x <= w && uiPosition.y >= 0.f && uiPosition.y <= h;
}

bool FloatingManager::IsVisible(const Platform::Vector3& worldPosition) {
    const Platform::Camera* camera = MainCamera();
    // Both tests must come before the conversion: it drops the depth, and without a camera it
    // returns the zero vector, which IsInUICamera accepts as a corner of the screen.
    if (!camera || camera->WorldToViewportPoint(worldPosition).z <= 0.f) return false;
    return IsInUICamera(WorldToScreenPosition(worldPosition));
}

}  // namespace Orvix::UI
