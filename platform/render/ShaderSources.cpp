#include "platform/render/ShaderSources.h"

namespace Platform::ShaderSources {

const char* VersionPrefix(bool desktop) {
    return desktop ? "#version 330 core\n"
                   : "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
}

// Lighting, the shadow-map coordinate and fog are worked out per vertex: the faces are flat (one
// normal per face), the light's projection is orthographic and the fog ramp is long, so the
// interpolated values match per-pixel ones, and a software rasteriser's pixels stay cheap.
const char* const SURFACE_VERTEX = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewProjection;
uniform mat4 u_LightViewProjection;
uniform vec3 u_CameraPosition;
uniform vec3 u_LightDirection;
uniform vec3 u_Fog;  // start, end, on
out vec2 v_uv;
out vec4 v_color;
out vec3 v_shadowCoord;
out float v_facing;
out float v_clear;
void main() {
    vec4 world = u_Model * vec4(a_position, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_facing = max(dot(normalize(u_NormalMatrix * a_normal), -u_LightDirection), 0.0);
    v_shadowCoord = (u_LightViewProjection * world).xyz * 0.5 + 0.5;
    float distanceToEye = distance(world.xyz, u_CameraPosition);
    v_clear = u_Fog.z > 0.5 ? clamp((u_Fog.y - distanceToEye) / max(u_Fog.y - u_Fog.x, 0.0001), 0.0, 1.0) : 1.0;
    gl_Position = u_ViewProjection * world;
}
)";

// Two builds of one source: with SHADOWED defined it reads the shadow map. A software rasteriser
// runs both sides of a branch, so a draw that receives no shadow must not even hold the lookup:
// on a large map it costs more than the rest of the pixel.
//
// One shadow tap: the map compares with linear filtering, which weighs the four texels around
// the point (a 2x2 percentage-closer filter) at the price of a single fetch.
const char* const SURFACE_FRAGMENT = R"(
in vec2 v_uv;
in vec4 v_color;
in vec3 v_shadowCoord;
in float v_facing;
in float v_clear;
uniform sampler2D u_MainTex;
uniform vec4 u_Color;
uniform float u_Lit;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec4 u_FogColor;
layout(location = 0) out vec4 o_color;

#ifdef SHADOWED
uniform sampler2DShadow u_ShadowMap;
// The used corner of the map's texture.
uniform float u_ShadowScale;
uniform float u_ShadowStrength;

float Shadow() {
    vec3 p = v_shadowCoord;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    return texture(u_ShadowMap, vec3(p.xy * u_ShadowScale, p.z - 0.002));
}
#endif

void main() {
    vec4 albedo = texture(u_MainTex, v_uv) * v_color * u_Color;
    vec3 rgb = albedo.rgb;
    if (u_Lit > 0.5) {
#ifdef SHADOWED
        float shadow = v_facing > 0.0 ? Shadow() : 1.0;
        rgb *= u_Ambient + u_LightColor * (v_facing * mix(1.0, shadow, u_ShadowStrength));
#else
        rgb *= u_Ambient + u_LightColor * v_facing;
#endif
    }
    o_color = vec4(mix(u_FogColor.rgb, rgb, v_clear), albedo.a);
}
)";

const char* const SHADOWED_DEFINE = "#define SHADOWED 1\n";

const char* const DEPTH_VERTEX = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_Model;
uniform mat4 u_LightViewProjection;
void main() {
    gl_Position = u_LightViewProjection * u_Model * vec4(a_position, 1.0);
}
)";

const char* const DEPTH_FRAGMENT = R"(
void main() {
}
)";

// One triangle over the whole screen at the far plane, drawn first: the background that every
// other draw covers.
const char* const SKY_VERTEX = R"(
out float v_height;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_height = corner.y;
    gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* const SKY_FRAGMENT = R"(
in float v_height;
uniform vec4 u_TopColor;
uniform vec4 u_BottomColor;
layout(location = 0) out vec4 o_color;
void main() {
    o_color = vec4(mix(u_BottomColor.rgb, u_TopColor.rgb, clamp(v_height, 0.0, 1.0)), 1.0);
}
)";

}  // namespace Platform::ShaderSources
