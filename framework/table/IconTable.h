#pragma once
// Named icons from sprite sheets, one sheet per category, cached by lower-case name. An unknown
// name gives a small white placeholder, so a missing icon shows as a blank square.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/SystemBehaviour.h"
#include "platform/render/Texture.h"

namespace Orvix::Table {

class IconTable : public Generic::SystemBehaviour<IconTable> {
public:
    enum class Category : int32_t { Icon = 0, Shop = 1, Ship = 2 };
    using Image = std::shared_ptr<Platform::Texture>;

    // A sprite sheet: images by name, or none.
    class SpriteAtlas {
    public:
        virtual ~SpriteAtlas() = default;
        virtual Image GetSprite(std::string_view name) const = 0;
    };
    // The plain sheet: images registered by name.
    class NamedSpriteAtlas : public SpriteAtlas {
    public:
        void Add(std::string name, Image image) { m_images[std::move(name)] = std::move(image); }
        Image GetSprite(std::string_view name) const override;

    private:
        std::map<std::string, Image, std::less<>> m_images;
    };

    struct AtlasInfo {
        Category m_category = Category::Icon;
        std::shared_ptr<const SpriteAtlas> m_spriteAtlas;
    };
    struct InternalAtlasInfo {
        Category m_category = Category::Icon;
        std::map<std::string, Image, std::less<>> m_dict;
    };

    void OnCreate() override;
    // Icons need no start-up; the caches fill on first use.
    void Initialize(InitializeCallback callback) override {}

    // The icon of that name in the category's sheet (letter case ignored); the placeholder for a
    // name the sheet does not have; none when the category has no sheet.
    Image GetIcon(std::string_view iconName, Category category = Category::Icon);
    const Image& DefaultSprite() const { return m_defSprite; }

    // One sheet per category, at the position of the category's value.
    std::vector<AtlasInfo> m_atlasInfos;

private:
    Image m_defSprite;
    std::map<Category, InternalAtlasInfo> m_categories;
    std::string m_lowerName;  // reused, so a cached lookup does not allocate
};

}  // namespace Orvix::Table
