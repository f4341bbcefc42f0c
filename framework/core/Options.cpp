/*
 * Reads and writes the player's switches through two helpers that turn a bool into a stored
 * integer and back. The sound and notification setters also pass the new value on to whatever is
 * registered in OptionEffects, so the change takes effect at once.
 */
#include "framework/core/Options.h"

#include "framework/core/Log.h"
#include "framework/core/OptionEffects.h"
#include "platform/services/PreferenceStore.h"

namespace Orvix {
namespace {
bool Read(const char* key, bool defaultValue) { return Platform::PreferenceStore::GetInt(key, defaultValue ? 1 : 0) > 0; }
void Write(const char* key, bool value) { Platform::PreferenceStore::SetInt(key, value ? 1 : 0); }
}  // namespace

bool Options::TermsAndPrivacyAgreed() { return Read(KEY_TERMS, false); }
void Options::SetTermsAndPrivacyAgreed(bool value) { Write(KEY_TERMS, value); }

bool Options::SoundOn() { return Read(KEY_SOUND, true); }
void Options::SetSoundOn(bool value) {
    // Stored first, so a sound manager that reads the option back inside Mute gets the new value.
    Write(KEY_SOUND, value);
    if (ISoundMute* sound = OptionEffects::SoundMute()) {
        sound->Mute(!value);
    } else {
        // The sound manager is there from boot on; without it only the value can change.
        Log::Warning("Sound option set without a sound manager; only the value is stored");
    }
}

bool Options::QualityOn() { return Read(KEY_QUALITY, true); }
void Options::SetQualityOn(bool value) { Write(KEY_QUALITY, value); }

bool Options::AllowNotification() { return Read(KEY_NOTIFICATION, true); }
void Options::SetAllowNotification(bool value) {
    Write(KEY_NOTIFICATION, value);
    // With no scheduler registered, only the stored value changes, without a warning.
    if (INotificationScheduler* notifications = OptionEffects::NotificationScheduler()) {
        if (value) {
            notifications->RegisterNotifications();
        } else {
            notifications->UnregisterNotifications();
        }
    }
}

bool Options::AudoSignIn() { return Read(KEY_AUTO_SIGNIN, true); }
void Options::SetAudoSignIn(bool value) { Write(KEY_AUTO_SIGNIN, value); }

bool Options::Vibration() { return Read(KEY_VIBRATION, true); }
void Options::SetVibration(bool value) { Write(KEY_VIBRATION, value); }

bool Options::ReducedMotion() { return Read(KEY_REDUCED_MOTION, false); }
void Options::SetReducedMotion(bool value) { Write(KEY_REDUCED_MOTION, value); }
// Reduced motion cuts a duration to 40%: 0.5 becomes 0.2. The setting is read on each call, so a
// change applies to the next duration asked for.
float Options::MotionDuration(float duration) { return ReducedMotion() ? duration * 0.4f : duration; }

}  // namespace Orvix
