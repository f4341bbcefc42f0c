#pragma once
// One named sound effect of the sound manager's table.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace Orvix::Sound {

struct UISfx {
    std::string m_name;  // matched without regard to letter case
    float m_volume = 1.f;
    std::shared_ptr<Platform::AudioClip> m_clip;
};

}  // namespace Orvix::Sound
