#pragma once
// Cameras: a perspective (or orthographic) view from the object's transform, looking along its
// forward (+z) with +x to the right of the picture. Cameras draw in ascending depth; each draws
// the layers of its culling mask, so an object on the "UI" layer is drawn only by the UI camera
// (the default mask leaves "UI" out).
//
// Viewport coordinates run 0..1 from the bottom left of the camera's rectangle; screen
// coordinates are pixels from the bottom left of the screen; z is the distance in front of the
// camera along its forward.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace Platform {

enum class CameraClear : uint8_t { Sky, SolidColor, DepthOnly, Nothing };

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};
};

class Camera : public Component {
public:
    static constexpr uint32_t ALL_LAYERS = 0xffffffffu;

    Camera();
    ~Camera() override;

    // The camera game code means by "the main camera": the one marked so, else the enabled
    // camera of lowest depth that draws the "Default" layer. Null when there is none.
    static Camera* Main();
    void SetAsMain();

    float FieldOfView() const { return m_fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    float NearClip() const { return m_near; }
    void SetNearClip(float d) { m_near = d; }
    float FarClip() const { return m_far; }
    void SetFarClip(float d) { m_far = d; }
    bool Orthographic() const { return m_orthographic; }
    void SetOrthographic(bool ortho) { m_orthographic = ortho; }
    float OrthographicSize() const { return m_orthoSize; }  // half the view height in world units
    void SetOrthographicSize(float halfHeight) { m_orthoSize = halfHeight; }

    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    uint32_t CullingMask() const { return m_cullingMask; }
    void SetCullingMask(uint32_t mask) { m_cullingMask = mask; }
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (m_cullingMask >> layer) & 1u; }

    CameraClear ClearFlags() const { return m_clear; }
    void SetClearFlags(CameraClear clear) { m_clear = clear; }
    const Color& BackgroundColor() const { return m_background; }
    void SetBackgroundColor(const Color& c) { m_background = c; }
    // Drawn behind everything when the clear flags say Sky: "_BottomColor" at the bottom of the
    // picture to "_TopColor" at the top. Without one the background colour is used.
    const std::shared_ptr<Material>& SkyMaterial() const { return m_sky; }
    void SetSkyMaterial(std::shared_ptr<Material> sky) { m_sky = std::move(sky); }

    // Normalised rectangle of the screen this camera draws into.
    const Vector4& Rect() const { return m_rect; }  // x, y, width, height
    void SetRect(const Vector4& rect) { m_rect = rect; }
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;
    Matrix4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector2& viewport) const;
    Ray ScreenPointToRay(const Vector2& screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float m_fieldOfView = 60.f;
    float m_near = 0.3f;
    float m_far = 1000.f;
    bool m_orthographic = false;
    float m_orthoSize = 5.f;
    float m_depth = 0.f;
    uint32_t m_cullingMask;
    CameraClear m_clear = CameraClear::Sky;
    Color m_background{0.19f, 0.3f, 0.47f, 1.f};
    std::shared_ptr<Material> m_sky;
    Vector4 m_rect{0.f, 0.f, 1.f, 1.f};
    bool m_registered = false;
};

}  // namespace Platform
