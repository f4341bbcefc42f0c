/*
 * Controls the main scene from start-up to teardown and keeps the record towers in step with the
 * rounds played. OnStart brings up the managers, the profile and the board's look before it
 * activates the lobby. SaveLatestScore writes tower files and marks the towers as changed; the
 * lobby's activation calls LoadRecords, whose routine rebuilds the marked ones and clears the
 * marks. The quality option, read at start and at each change message, decides whether the towers
 * are shown at all.
 */
#include "game/scenes/MainScene.h"

#include "framework/core/EventMessenger.h"
#include "framework/core/Log.h"
#include "framework/core/Options.h"
#include "framework/core/SubsceneManager.h"
#include "framework/services/ADManager.h"
#include "framework/services/SoundManager.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/progression/SkinManager.h"
#include "game/stacking/BoardServices.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/PlayStack.h"
#include "game/stacking/RecordStack.h"
#include "platform/core/Object.h"

namespace Tavrin {

void MainScene::OnCreate() {
    Scene::OnCreate();
    s_instance = this;
    if (m_environment) m_environment->SetActive(false);
}

void MainScene::OnStart() {
    // The scene's managers first: nothing below may be needed by their own set-up.
    Scene::OnStart();
    EventMessenger::AddListener(Message::UpdateQuality, MessengerAction::Bind<&MainScene::OnUpdateQuality>(this));
    // Remembers that the listener was added, so OnDestroy removes it only if OnStart got that far.
    m_listening = true;
    if (!m_subsceneManager) m_subsceneManager = GetObject().GetComponentInChildren<Orvix::SubsceneManager>(true);
    if (m_subsceneManager) m_subsceneManager->Initialize();
    if (auto* sound = Orvix::Sound::SoundManager::IsValidInstance() ? Orvix::Sound::SoundManager::Instance() : nullptr) {
        sound->Initialize(nullptr);
    }
    LoadPlayerData();
    m_board.ApplyQuality(Orvix::Options::QualityOn());
    // The lobby comes last because entering it places the pet and calls LoadRecords on this scene,
    // after the profile and the quality setting are in place.
    if (m_subsceneManager) m_subsceneManager->Activate("lobby");
    if (onReady) onReady();
}

void MainScene::OnDestroy() {
    if (m_listening) {
        EventMessenger::RemoveListener(Message::UpdateQuality,
                                              MessengerAction::Bind<&MainScene::OnUpdateQuality>(this));
        m_listening = false;
    }
    // Another main scene may have taken the pointer in its own OnCreate; it must not be cleared
    // from here.
    if (s_instance == this) s_instance = nullptr;
    Scene::OnDestroy();
}

std::string MainScene::PlayerDataPath() const { return Player::DefaultFilePath(); }

void MainScene::LoadPlayerData() {
    // A missing or unreadable profile is replaced by a fresh one, written at once.
    Player::LoadOrCreate(PlayerDataPath());
}

void MainScene::OnUpdateQuality() {
    m_board.ApplyQuality(Orvix::Options::QualityOn());
    LoadRecords();
}

void MainScene::LoadRecords() {
    // Stops a rebuild still under way so that two never overlap. A tower it had not reached keeps
    // its mark and is picked up by the next run.
    StopRoutine(LOAD_RECORDS);
    RecordStack* stacks[] = {m_highestStack, m_recentStack};
    // With quality off the marks are left alone, so towers changed meanwhile are rebuilt once it
    // is switched on again.
    if (!Orvix::Options::QualityOn()) {
        for (RecordStack* stack : stacks) {
            if (stack) stack->GetObject().SetActive(false);
        }
        return;
    }
    for (RecordStack* stack : stacks) {
        if (stack) stack->GetObject().SetActive(true);
    }
    StartRoutine(LOAD_RECORDS, RebuildRecords());
}

// A tower of a few thousand blocks takes some 25 ms to build and as long to upload: one a frame,
// from the frame after the lobby came in, keeps each frame short.
Platform::Routine MainScene::RebuildRecords() {
    for (RecordStack* stack : {m_highestStack, m_recentStack}) {
        co_await Platform::NextFrame();
        if (!stack) continue;
        // An unmarked tower keeps the blocks it has; it uses up its frame but is not loaded again.
        if (stack->IsUpdated()) stack->Load(stack->m_isHighestStack ? RecordStack::HIGHEST_DATA : RecordStack::RECENT_DATA);
        stack->SetUpdated(false);
    }
}

void MainScene::SaveLatestScore(int score) {
    // The limit itself is not saved: with a minimum of 10, a score of 10 writes nothing and 11
    // does.
    if (!m_playBoard || score <= BoardServices::Tuning().m_minSaveFloor) return;
    const Player* player = Player::Instance();
    // Call this before the profile's best is raised, or the comparison fails and the highest tower
    // is not written. With a best of 40, a score of 40 writes only the recent tower and 41 writes
    // both. Without a profile only the recent one is written.
    if (player && score > player->HighestScore()) {
        m_playBoard->Save(RecordStack::HIGHEST_DATA);
        if (m_highestStack) m_highestStack->SetUpdated(true);
    }
    m_playBoard->Save(RecordStack::RECENT_DATA);
    if (m_recentStack) m_recentStack->SetUpdated(true);
}

void MainScene::ShowRewardAdvertising(std::function<void(bool rewarded)> callback) {
    auto* ads = Orvix::ADManager::IsValidInstance() ? Orvix::ADManager::Instance() : nullptr;
    if (!ads) {
        // No advertising at all: nothing is granted for free.
        if (callback) callback(false);
        return;
    }
    ads->ShowRewardAds(std::move(callback));
}

int32_t MainScene::GetRandomReward(RewardType filter) const { return RewardDraw::GetRandomReward(m_economy.m_dailyBonuses, filter); }

RewardType MainScene::GiveDailyBonus(int32_t& rewardValue) const {
    // The draw receives functions, not item numbers, so it can ask for a skin or pet when it needs
    // one; each gives -1 if its manager is absent. The amount comes back through rewardValue.
    UnownedItems unowned;
    unowned.skin = [] { return SkinManager::IsValidInstance() ? SkinManager::Instance()->GetRandomFromUnownedList() : -1; };
    unowned.pet = [] { return PetManager::IsValidInstance() ? PetManager::Instance()->GetRandomFromUnownedList() : -1; };
    return RewardDraw::GiveDailyBonus(m_economy.m_dailyBonuses, unowned, rewardValue);
}

}  // namespace Tavrin
