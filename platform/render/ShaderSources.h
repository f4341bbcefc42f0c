#pragma once
// GLSL of the built-in shaders, written once for desktop GL 3.3 core and OpenGL ES 3.0 / WebGL2:
// the GL device puts the matching version line (and ES precision defaults) in front.
namespace Platform::ShaderSources {

// "#version 330 core" or "#version 300 es" with precision defaults.
const char* VersionPrefix(bool desktop);

// Every mesh draw: vertex colour x main texture x "_Color", optionally lit by the directional
// light, optionally fogged. Behind SHADOWED_DEFINE it also darkens by the light's shadow map.
extern const char* const SURFACE_VERTEX;
extern const char* const SURFACE_FRAGMENT;
extern const char* const SHADOWED_DEFINE;
// Shadow casters into the light's depth map.
extern const char* const DEPTH_VERTEX;
extern const char* const DEPTH_FRAGMENT;
// The sky gradient: a triangle covering the camera's viewport, no vertex buffer needed.
extern const char* const SKY_VERTEX;
extern const char* const SKY_FRAGMENT;

}  // namespace Platform::ShaderSources
