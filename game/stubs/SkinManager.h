#pragma once
// The skin textures the blocks wear. Until the skins issue lands this holds only what the scene
// gives it; a skin id outside the list has no texture.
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

    int Count() const { return static_cast<int>(m_textures.size()); }
    std::shared_ptr<Platform::Texture> GetSkin(int id) const {
        if (id < 0 || id >= Count()) return nullptr;
        return m_textures[id];
    }

protected:
    void OnInitialize() override {}
};

}  // namespace Tavrin
