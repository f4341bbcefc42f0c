/*
 * Finds skin textures by id, using generated tiles for empty slots once UseGeneratedTiles has run,
 * and relies on the current profile for which skins are owned and equipped.
 */
#include "game/progression/SkinManager.h"

#include "game/progression/Player.h"
#include "game/progression/Rewards.h"
#include "game/progression/SkinTextures.h"
#include "platform/render/Texture.h"

namespace Tavrin {

void SkinManager::UseGeneratedTiles() {
    // Drops the textures held so far and sizes the list to the generated set, so every slot falls
    // through to a tile.
    m_textures.assign(static_cast<size_t>(SkinTextures::Count()), nullptr);
    m_generatedTiles = true;
}

std::shared_ptr<Platform::Texture> SkinManager::GetSkin(int id) const {
    if (id < 0 || id >= Count()) return nullptr;
    if (m_generatedTiles && !m_textures[id]) return SkinTextures::SharedOne(id);
    return m_textures[id];
}

std::string SkinManager::GetName(int id) const {
    // Takes the name from the table without requesting the tile's texture; an id out of range ends
    // as an empty name below.
    if (m_generatedTiles && id >= 0 && id < Count() && !m_textures[id]) return SkinTextures::Names()[static_cast<size_t>(id)];
    const std::shared_ptr<Platform::Texture> texture = GetSkin(id);
    return texture ? texture->Name() : std::string();
}

int SkinManager::GetRandomFromUnownedList() const {
    const Player* player = Player::Instance();
    if (!player) return -1;
    return RewardDraw::RandomUnowned(Count(), [player](int32_t id) { return player->HasSkin(id); });
}

std::shared_ptr<Platform::Texture> SkinManager::EquippedTexture() {
    const Player* player = Player::Instance();
    if (!player || !IsValidInstance()) return nullptr;
    return Instance()->GetSkin(player->Skin());
}

}  // namespace Tavrin
