#pragma once
// Scene-wide look: fog and the ambient light. Kept by the current engine's render system.
#include "platform/core/Math.h"

namespace Platform {

struct FogSettings {
    bool enabled = true;
    Color color{0.5f, 0.5f, 0.5f, 1.f};
    // Linear fog by distance from the camera: clear before `start`, all fog at `end`.
    float start = 15.f;
    float end = 60.f;
};

class RenderSettings {
public:
    static FogSettings& Fog();
    static void SetFogColor(const Color& color) { Fog().color = color; }
    static const Color& FogColor() { return Fog().color; }
    static Color& AmbientLight();
};

}  // namespace Platform
