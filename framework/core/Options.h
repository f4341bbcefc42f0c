#pragma once
// The player's persisted switches. Nothing is kept in memory: every read and write goes to
// the preference store, as 1 (on) or 0 (off); a stored value reads as on exactly when it is
// greater than 0, and a switch never written reads as its default.
//
// Writing the sound switch mutes (off) or unmutes (on) the music at once, and writing the
// notification switch schedules (on) or cancels (off) the reminders when the notification
// manager exists (see OptionEffects.h).
#include <cstdint>

namespace Orvix {

class Options {
public:
    static constexpr const char* KEY_TERMS = "kestrova.options.terms";
    static constexpr const char* KEY_SOUND = "kestrova.options.sound";
    static constexpr const char* KEY_QUALITY = "kestrova.options.quality";
    static constexpr const char* KEY_NOTIFICATION = "kestrova.options.notification";
    static constexpr const char* KEY_AUTO_SIGNIN = "kestrova.options.auto_signin";
    static constexpr const char* KEY_VIBRATION = "kestrova.options.vibration";
    static constexpr const char* KEY_REDUCED_MOTION = "kestrova.options.reduced_motion";

    // Off by default: the consent dialogs are shown until accepted.
    static bool TermsAndPrivacyAgreed();
    static void SetTermsAndPrivacyAgreed(bool value);
    static bool SoundOn();
    static void SetSoundOn(bool value);
    static bool QualityOn();
    static void SetQualityOn(bool value);
    static bool AllowNotification();
    static void SetAllowNotification(bool value);
    // Automatic game-service sign-in (the name is spelled this way).
    static bool AudoSignIn();
    static void SetAudoSignIn(bool value);
    static bool Vibration();
    static void SetVibration(bool value);
    // Off by default. On, dialogs fade in and out quicker without sliding, and nothing shakes.
    static bool ReducedMotion();
    static void SetReducedMotion(bool value);
    // `duration` as the player's motion setting wants it.
    static float MotionDuration(float duration);
};

}  // namespace Orvix
