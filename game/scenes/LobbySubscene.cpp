/*
 * Readies the lobby on each entry: the banner on the first one, then the pet and the record
 * towers, passing over managers that are absent.
 */
#include "game/scenes/LobbySubscene.h"

#include "framework/services/ADManager.h"
#include "game/progression/PetManager.h"
#include "game/scenes/MainScene.h"

namespace Tavrin {

void LobbySubscene::OnActive(const Orvix::SubsceneArgs& args) {
    Subscene::OnActive(args);
    if (s_isFirstOpen) {
        if (Orvix::ADManager::IsValidInstance()) Orvix::ADManager::Instance()->ShowBanner();
        // Cleared even when no ADManager exists, so later entries do not ask.
        s_isFirstOpen = false;
    }
    if (PetManager::IsValidInstance()) PetManager::Instance()->ActivatePet();
    if (MainScene* scene = MainScene::Instance()) scene->LoadRecords();
}

}  // namespace Tavrin
