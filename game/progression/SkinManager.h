#pragma once
// The block skins: one texture per skin, a skin's id being its index. The play board dresses its
// blocks in the equipped skin's texture, and the record towers beside it follow. The textures
// are the generated tiles of SkinTextures, each made when first asked for, unless the scene sets
// others.
#include <memory>
#include <string>
#include <vector>

#include "framework/core/SingletonBehaviour.h"

namespace Platform {
class Texture;
}

namespace Tavrin {

class SkinManager : public Orvix::Generic::SingletonBehaviour<SkinManager> {
public:
    std::vector<std::shared_ptr<Platform::Texture>> m_textures;

    // Every generated skin, by SkinTextures::SharedOne when it is first asked for.
    void UseGeneratedTiles();

    int Count() const { return static_cast<int>(m_textures.size()); }
    // The texture of that skin, or none for an id outside 0 ... Count() - 1.
    std::shared_ptr<Platform::Texture> GetSkin(int id) const;
    // The skin's name (the text id of the name the shop shows), or an empty text.
    std::string GetName(int id) const;
    // A random skin id the current profile does not own, each equally likely; -1 when it owns
    // them all (or there is no profile to give one to).
    int GetRandomFromUnownedList() const;

    // The texture of the current profile's equipped skin, or none (no manager, no profile, or
    // a skin id without a texture).
    static std::shared_ptr<Platform::Texture> EquippedTexture();

protected:
    void OnInitialize() override {}

private:
    bool m_generatedTiles = false;
};

}  // namespace Tavrin
