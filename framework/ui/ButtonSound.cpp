/*
 * Subscribes to the button's click and the toggle's change while enabled, and lets both play the
 * same effect.
 */
#include "framework/ui/ButtonSound.h"

#include "framework/services/SoundManager.h"
#include "platform/core/Object.h"

namespace Orvix::UI {

void ButtonSound::OnEnable() {
    Behaviour::OnEnable();
    m_click.Listen(GetObject().GetComponent<Platform::Button>(), &Platform::Button::onClick, [this] { Play(); });
    // The new toggle value is ignored, so switching on and switching off sound alike.
    m_change.Listen(GetObject().GetComponent<Platform::Toggle>(), &Platform::Toggle::onValueChanged, [this](bool) { Play(); });
}

void ButtonSound::OnDisable() {
    Behaviour::OnDisable();
    m_click.Stop();
    m_change.Stop();
}

void ButtonSound::Play() {
    if (Sound::SoundManager::IsValidInstance()) Sound::SoundManager::Instance()->Play(m_sfxName, 1.f);
}

}  // namespace Orvix::UI
