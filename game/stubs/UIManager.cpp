#include "game/stubs/UIManager.h"

#include "platform/core/Application.h"
#include "platform/render/Camera.h"

namespace Orvix::UI {

Platform::Vector3 UIManager::WorldToCanvasPosition(const Platform::Vector3& worldPosition) const {
    const Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return Platform::Vector3(0.f);
    const Platform::Vector3 viewport = camera->WorldToViewportPoint(worldPosition);
    const float w = static_cast<float>(Platform::Application::ScreenWidth());
    const float h = static_cast<float>(Platform::Application::ScreenHeight());
    return {viewport.x * w - w * 0.5f, viewport.y * h - h * 0.5f, 0.f};
}

}  // namespace Orvix::UI
