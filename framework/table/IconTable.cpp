/*
 * Resolves an icon name through its category's cache, asks the sheet only on a miss and stores the
 * answer.
 */
#include "framework/table/IconTable.h"

#include <cctype>

namespace Orvix::Table {

IconTable::Image IconTable::NamedSpriteAtlas::GetSprite(std::string_view name) const {
    const auto it = m_images.find(name);
    return it == m_images.end() ? nullptr : it->second;
}

void IconTable::OnCreate() {
    SystemBehaviour<IconTable>::OnCreate();
    m_defSprite = std::make_shared<Platform::Texture>(2, 2, Platform::Color(1.f));
    m_defSprite->SetName("default icon");
}

IconTable::Image IconTable::GetIcon(std::string_view iconName, Category category) {
    const auto index = static_cast<size_t>(category);
    // The position picks the sheet, not the entry's m_category: Ship has the value 2, so it needs
    // at least three entries.
    if (static_cast<int32_t>(category) < 0 || index >= m_atlasInfos.size()) return nullptr;

    InternalAtlasInfo& cache = m_categories[category];
    cache.m_category = category;

    m_lowerName.assign(iconName.begin(), iconName.end());
    for (char& c : m_lowerName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto found = cache.m_dict.find(m_lowerName);
    if (found != cache.m_dict.end()) return found->second;

    const std::shared_ptr<const SpriteAtlas>& atlas = m_atlasInfos[index].m_spriteAtlas;
    // NamedSpriteAtlas compares names exactly and gets the lower-case one here, so its images have
    // to be registered in lower case.
    Image image = atlas ? atlas->GetSprite(m_lowerName) : nullptr;
    if (!image) image = m_defSprite;
    // The placeholder is cached too, so a missing name asks the sheet only once.
    cache.m_dict.emplace(m_lowerName, image);
    return image;
}

}  // namespace Orvix::Table
