#pragma once
// Materials: a shader, a main texture and named colour and float properties ("_Color",
// "_TopColor", "_BottomColor", ...). Renderers share a material until one asks for its own
// instance (Renderer::GetMaterial), so tinting one block never tints the others.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace Platform {

// How a shader draws. The built-in shaders:
//   "Tavrin/Lit"          vertex colour x main texture x "_Color", lit by the directional light,
//                         shadowed, fogged (the block material)
//   "Tavrin/Unlit"        vertex colour x main texture x "_Color", fogged
//   "Tavrin/Transparent"  as Unlit, alpha blended, drawn after the opaque objects, far to near
//   "Tavrin/UI"           as Transparent, no fog and no depth test, drawn in sorting order
//   "Tavrin/SkyGradient"  "_BottomColor" at the bottom of the screen to "_TopColor" at the top
struct Shader {
    std::string name;
    bool lit = false;
    bool fog = true;
    bool transparent = false;
    bool depthTest = true;
    bool sky = false;

    // Null for a name that is not a built-in shader.
    static const Shader* Find(const std::string& name);
    static const Shader& Lit();
    static const Shader& Unlit();
};

class Material {
public:
    explicit Material(const Shader& shader);
    // A material of the named shader; an unknown name logs an error and gives an Unlit one.
    static std::shared_ptr<Material> Create(const std::string& shaderName);
    // The copy has its own properties; the texture itself is shared.
    std::shared_ptr<Material> Clone() const;

    const Shader& GetShader() const { return *m_shader; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    const std::shared_ptr<Texture>& MainTexture() const { return m_mainTexture; }
    void SetMainTexture(std::shared_ptr<Texture> texture);

    // "_Color" reads as white until set; any other colour not set reads as transparent black.
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, const Color& color);
    bool HasColor(const std::string& name) const;
    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(const Color& color) { SetColor("_Color", color); }

    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float value);

    // Colour properties in the order they were first set; the shader reads "_Name" as "u_Name".
    struct ColorProperty {
        std::string name;
        std::string uniform;
        Color value;
    };
    const std::vector<ColorProperty>& ColorProperties() const { return m_colors; }
    struct FloatProperty {
        std::string name;
        std::string uniform;
        float value;
    };
    const std::vector<FloatProperty>& FloatProperties() const { return m_floats; }

    // Equal for two materials that would draw identically, so renderers with their own instances
    // of one material still batch together.
    uint64_t BatchKey() const;
    uint64_t Version() const { return m_version; }

private:
    const Shader* m_shader;
    std::string m_name;
    std::shared_ptr<Texture> m_mainTexture;
    std::vector<ColorProperty> m_colors;
    std::vector<FloatProperty> m_floats;
    uint64_t m_version = 1;
    mutable uint64_t m_keyVersion = 0;
    mutable uint64_t m_key = 0;
};

}  // namespace Platform
