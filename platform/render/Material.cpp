/*
 * Holds a material's shader, texture and named properties, and condenses them into one batch key.
 * Shaders come from a fixed built-in table, and materials keep plain pointers into it. Each setter
 * here raises the version, and BatchKey hashes again only when that version has moved, so a new
 * setter that affects the key must raise it too.
 */
#include "platform/render/Material.h"

#include <array>
#include <cstring>

#include "platform/core/Debug.h"

namespace Platform {

namespace {

// Lit and Unlit pick entries by index, so the first two must stay in place. The table is static,
// which keeps pointers to its entries valid.
const std::array<Shader, 5>& BuiltinShaders() {
    static const std::array<Shader, 5> s_shaders = {{
        {"Tavrin/Lit", true, true, false, true, false},
        {"Tavrin/Unlit", false, true, false, true, false},
        {"Tavrin/Transparent", false, true, true, true, false},
        {"Tavrin/UI", false, false, true, false, false},
        {"Tavrin/SkyGradient", false, false, false, false, true},
    }};
    return s_shaders;
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// Takes the float's bit pattern, so 0 and -0 hash differently though they compare equal.
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

const Shader* Shader::Find(const std::string& name) {
    for (const Shader& s : BuiltinShaders()) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

const Shader& Shader::Lit() { return BuiltinShaders()[0]; }
const Shader& Shader::Unlit() { return BuiltinShaders()[1]; }

Material::Material(const Shader& shader) : m_shader(&shader), m_name(shader.name) {}

std::shared_ptr<Material> Material::Create(const std::string& shaderName) {
    const Shader* shader = Shader::Find(shaderName);
    if (!shader) {
        Debug::LogError("No shader named '" + shaderName + "'; the material draws unlit");
        shader = &Shader::Unlit();
    }
    return std::make_shared<Material>(*shader);
}

// The copy shares the texture but owns its property lists, so later SetColor or SetFloat calls on
// either leave the other alone.
std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*m_shader);
    copy->m_name = m_name;
    copy->m_mainTexture = m_mainTexture;
    copy->m_colors = m_colors;
    copy->m_floats = m_floats;
    return copy;
}

void Material::SetMainTexture(std::shared_ptr<Texture> texture) {
    m_mainTexture = std::move(texture);
    ++m_version;
}

Color Material::GetColor(const std::string& name) const {
    for (const ColorProperty& p : m_colors) {
        if (p.name == name) return p.value;
    }
    // An unset _Color reads as white, other unset names as zero in all four channels; HasColor
    // tells unset from zero.
    return name == "_Color" ? Color(1.f) : Color(0.f);
}

bool Material::HasColor(const std::string& name) const {
    for (const ColorProperty& p : m_colors) {
        if (p.name == name) return true;
    }
    return false;
}

void Material::SetColor(const std::string& name, const Color& color) {
    ++m_version;
    for (ColorProperty& p : m_colors) {
        if (p.name == name) {
            p.value = color;
            return;
        }
    }
    // The uniform name is built once, on first set: _Color is stored with u_Color.
    m_colors.push_back({name, "u" + name, color});
}

float Material::GetFloat(const std::string& name) const {
    for (const FloatProperty& p : m_floats) {
        if (p.name == name) return p.value;
    }
    return 0.f;
}

void Material::SetFloat(const std::string& name, float value) {
    ++m_version;
    for (FloatProperty& p : m_floats) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    m_floats.push_back({name, "u" + name, value});
}

uint64_t Material::BatchKey() const {
    if (m_keyVersion == m_version) return m_key;
    uint64_t h = reinterpret_cast<uintptr_t>(m_shader);
    h = Mix(h, m_mainTexture ? m_mainTexture->Id() : 0);
    // Properties are mixed in the order first set, so equal values set in another order give
    // another key.
    for (const ColorProperty& p : m_colors) {
        h = Mix(h, std::hash<std::string>{}(p.name));
        for (int i = 0; i < 4; ++i) h = Mix(h, Bits(p.value[i]));
    }
    for (const FloatProperty& p : m_floats) {
        h = Mix(h, std::hash<std::string>{}(p.name));
        h = Mix(h, Bits(p.value));
    }
    m_key = h;
    m_keyVersion = m_version;
    return h;
}

}  // namespace Platform
