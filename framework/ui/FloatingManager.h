#pragma once
// Where floating labels take their cameras from. The world camera projects the followed points;
// the UI they land on is the overlay canvas, whose world space is screen pixels from the bottom
// left, so a UI point is a screen point.
#include "framework/core/SingletonBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

namespace Orvix::UI {

class FloatingManager : public Generic::SingletonBehaviour<FloatingManager> {
public:
    Platform::Ref<Platform::Camera> m_mainCamera;

    // The world camera, or null without a manager (or a camera).
    static Platform::Camera* MainCamera();

    // A world point on the UI plane, z = 0; the zero vector without a world camera. A point
    // behind the camera comes out mirrored through the centre of the view.
    static Platform::Vector3 WorldToScreenPosition(const Platform::Vector3& worldPosition);
    // Whether the world point is in front of the world camera and its UI point on the screen.
    static bool IsVisible(const Platform::Vector3& worldPosition);
    // Inside the screen's pixel rectangle, edges included.
    static bool IsInUICamera(const Platform::Vector3& uiPosition);

protected:
    void OnInitialize() override {}
};

}  // namespace Orvix::UI
