#include "platform/render/ShaderSources.h"

namespace Platform::ShaderSources {

const char* VersionPrefix(bool desktop) {
    return desktop ? "#version 330 core\n"
                   : "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
}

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
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_lightPosition;
out float v_distance;
void main() {
    vec4 world = u_Model * vec4(a_position, 1.0);
    v_normal = u_NormalMatrix * a_normal;
    v_uv = a_uv;
    v_color = a_color;
    v_lightPosition = u_LightViewProjection * world;
    v_distance = distance(world.xyz, u_CameraPosition);
    gl_Position = u_ViewProjection * world;
}
)";

const char* const SURFACE_FRAGMENT = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_lightPosition;
in float v_distance;
uniform sampler2D u_MainTex;
uniform sampler2DShadow u_ShadowMap;
uniform vec4 u_Color;
uniform float u_Lit;
uniform float u_ReceiveShadows;
uniform float u_ShadowStrength;
uniform float u_ShadowTexel;
uniform vec3 u_LightDirection;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec4 u_FogColor;
uniform vec3 u_Fog;  // start, end, on
layout(location = 0) out vec4 o_color;

float Shadow() {
    vec3 p = v_lightPosition.xyz / v_lightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float reference = p.z - 0.002;
    float lit = 0.0;
    lit += texture(u_ShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * u_ShadowTexel, reference));
    lit += texture(u_ShadowMap, vec3(p.xy + vec2(0.5, -0.5) * u_ShadowTexel, reference));
    lit += texture(u_ShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * u_ShadowTexel, reference));
    lit += texture(u_ShadowMap, vec3(p.xy + vec2(0.5, 0.5) * u_ShadowTexel, reference));
    return lit * 0.25;
}

void main() {
    vec4 albedo = texture(u_MainTex, v_uv) * v_color * u_Color;
    vec3 rgb = albedo.rgb;
    if (u_Lit > 0.5) {
        float facing = max(dot(normalize(v_normal), -u_LightDirection), 0.0);
        float shadow = (u_ReceiveShadows > 0.5 && facing > 0.0) ? Shadow() : 1.0;
        float direct = facing * mix(1.0, shadow, u_ShadowStrength);
        rgb = albedo.rgb * (u_Ambient + u_LightColor * direct);
    }
    if (u_Fog.z > 0.5) {
        float clear = clamp((u_Fog.y - v_distance) / max(u_Fog.y - u_Fog.x, 0.0001), 0.0, 1.0);
        rgb = mix(u_FogColor.rgb, rgb, clear);
    }
    o_color = vec4(rgb, albedo.a);
}
)";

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

const char* const SKY_VERTEX = R"(
out float v_height;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_height = corner.y;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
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
