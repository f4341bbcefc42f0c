#pragma once
// The managers the play board reaches, each asked only when it is present, so a board in a test
// scene without them plays silently instead of logging a missing instance every frame.
#include <memory>
#include <string_view>

#include "platform/core/Math.h"

namespace Platform {
class AudioClip;
}

namespace Tavrin {

class ContentConfigure;
class Pet;
class Player;

namespace BoardServices {

// The configuration in the scene, else the built-in defaults.
const ContentConfigure& Tuning();
Player* CurrentPlayer();
Pet* CurrentPet();
void PlaySfx(std::string_view name);
void PlayClip(const std::shared_ptr<Platform::AudioClip>& clip, float volume);
void LightHaptics();
void ShowPlayingSpeech(float duration = 2.f);
bool IsCoveredUI();
// Flies a collected item's icon from a world position to the HUD's counter, without sound.
void AcquireGamePoints(const Platform::Vector3& worldPosition);
std::string Localize(std::string_view textId);

}  // namespace BoardServices
}  // namespace Tavrin
