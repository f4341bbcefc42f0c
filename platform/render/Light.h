#pragma once
// The directional light: shines along its object's forward (+z). Only the first enabled light
// lights the scene; if it casts shadows, renderers that cast shadows darken those that receive
// them through one shadow map fitted around the shadow casters and receivers in view.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Platform {

class Light : public Component {
public:
    Light() : Component(NONE) {}
    ~Light() override;

    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& c) { m_color = c; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = i; }
    bool Shadows() const { return m_shadows; }
    void SetShadows(bool on) { m_shadows = on; }
    // 0 leaves shadowed surfaces lit, 1 takes all of the light's direct part away.
    float ShadowStrength() const { return m_shadowStrength; }
    void SetShadowStrength(float s) { m_shadowStrength = s; }
    // Side of the square shadow map in texels.
    int ShadowResolution() const { return m_shadowResolution; }
    void SetShadowResolution(int texels) { m_shadowResolution = texels; }
    Vector3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Color m_color{1.f, 0.96f, 0.9f, 1.f};
    float m_intensity = 1.f;
    bool m_shadows = true;
    float m_shadowStrength = 0.8f;
    int m_shadowResolution = 2048;
    bool m_registered = false;
};

}  // namespace Platform
