/*
 * Gives the play board plain functions in place of direct calls to the game's managers. Sound,
 * haptics, speech and pickup calls do nothing when their manager is absent, CurrentPet then gives
 * null and IsCoveredUI false, while Tuning falls back to a default configuration. That fallback is
 * the only state kept here.
 */
#include "game/stacking/BoardServices.h"

#include <string>

#include "framework/services/SoundManager.h"
#include "framework/table/TextTable.h"
#include "game/progression/Player.h"
#include "game/stacking/ContentConfigure.h"
#include "framework/ui/AcquireDisplayer.h"
#include "game/progression/PetManager.h"
#include "framework/services/SystemConfigure.h"
#include "framework/ui/UIManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

namespace Tavrin::BoardServices {

const ContentConfigure& Tuning() {
    if (ContentConfigure::IsValidInstance()) return *ContentConfigure::Instance();
    // Made once, on the first call that finds no configuration, and never deleted, so references
    // to it stay valid. A later call may return the scene's instance instead, so call Tuning()
    // afresh rather than keep its result.
    static const ContentConfigure* s_defaults = new ContentConfigure();
    return *s_defaults;
}

Player* CurrentPlayer() { return Player::Instance(); }

Pet* CurrentPet() { return PetManager::IsValidInstance() ? PetManager::Instance()->CurrentPet() : nullptr; }

void PlaySfx(std::string_view name) {
    if (Orvix::Sound::SoundManager::IsValidInstance()) Orvix::Sound::SoundManager::Instance()->Play(name);
}

void PlayClip(const std::shared_ptr<Platform::AudioClip>& clip, float volume) {
    if (Orvix::Sound::SoundManager::IsValidInstance()) Orvix::Sound::SoundManager::Instance()->Play(clip, volume);
}

void LightHaptics() {
    if (Orvix::SystemConfigure::IsValidInstance()) Orvix::SystemConfigure::Instance()->TriggerHaptics();
}

void ShowPlayingSpeech(float duration) {
    if (PetManager::IsValidInstance()) PetManager::Instance()->ShowSpeech(PetManager::SpeechType::Playing, duration);
}

bool IsCoveredUI() { return Orvix::UI::UIManager::IsValidInstance() && Orvix::UI::UIManager::Instance()->IsCoveredUI(); }

void AcquireGamePoints(const Platform::Vector3& worldPosition) {
    if (!Orvix::UI::AcquireDisplayer::IsValidInstance()) return;
    Platform::Vector3 canvas(0.f);
    // Without a UI manager the icon still flies, starting from canvas point (0, 0, 0).
    if (Orvix::UI::UIManager::IsValidInstance()) canvas = Orvix::UI::UIManager::Instance()->WorldToCanvasPosition(worldPosition);
    Orvix::UI::AcquireDisplayer::Instance()->Activate("gamepoints", canvas, 0.f, false);
}

std::string Localize(std::string_view textId) { return Orvix::Table::TextTable::Localize(textId); }

}  // namespace Tavrin::BoardServices
