#pragma once
// What changing an option does beyond storing it: the sound option mutes or unmutes the music,
// the notification option schedules or cancels the reminders. The managers that do it live above
// this layer, so they announce themselves here when they are created and withdraw when they go:
//
//   void SoundManager::OnCreateSingleton() { ...; OptionEffects::SetSoundMute(this, this); }
//   void SoundManager::OnDestroySingleton() { OptionEffects::ClearSoundMute(this); ... }
//
// Passing the manager's component as `owner` makes the registration lapse by itself if the
// manager is destroyed without withdrawing.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Orvix {

class ISoundMute {
public:
    virtual ~ISoundMute() = default;
    // Mutes (true) or unmutes the music at once.
    virtual void Mute(bool mute) = 0;
};

class INotificationScheduler {
public:
    virtual ~INotificationScheduler() = default;
    // Cancels everything and schedules the reminder series anew.
    virtual void RegisterNotifications() = 0;
    // Cancels every notification of the application, scheduled or shown.
    virtual void UnregisterNotifications() = 0;
};

class OptionEffects {
public:
    static void SetSoundMute(ISoundMute* sound, Platform::Component* owner = nullptr);
    // Withdraws `sound` if it is the one registered (a second, inert manager withdraws nothing).
    static void ClearSoundMute(const ISoundMute* sound);
    static ISoundMute* SoundMute();

    static void SetNotificationScheduler(INotificationScheduler* scheduler, Platform::Component* owner = nullptr);
    static void ClearNotificationScheduler(const INotificationScheduler* scheduler);
    static INotificationScheduler* NotificationScheduler();
};

}  // namespace Orvix
