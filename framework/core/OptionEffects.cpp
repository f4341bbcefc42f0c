/*
 * Holds the one registered sound mute and the one registered notification scheduler, each in a
 * static slot shared by the whole program. Set overwrites the slot, Clear empties it only for the
 * target it holds, and Get drops a target whose owner has died before handing it out.
 */
#include "framework/core/OptionEffects.h"

namespace Orvix {
namespace {
template <class I>
struct Registration {
    I* target = nullptr;
    bool owned = false;
    Platform::Ref<Platform::Component> owner;

    void Set(I* t, Platform::Component* o) {
        target = t;
        // Without an owner the target stays until it is cleared or replaced.
        owned = t && o;
        owner = o;
    }
    void Clear(const I* t) {
        if (t && target == t) Set(nullptr, nullptr);
    }
    I* Get() {
        if (owned && !owner) Set(nullptr, nullptr);  // its manager is gone
        return target;
    }
};

// Built on the first call, so registering doesn't depend on static initialisation order.
Registration<ISoundMute>& Sound() {
    static Registration<ISoundMute> s_sound;
    return s_sound;
}
Registration<INotificationScheduler>& Notifications() {
    static Registration<INotificationScheduler> s_notifications;
    return s_notifications;
}
}  // namespace

void OptionEffects::SetSoundMute(ISoundMute* sound, Platform::Component* owner) { Sound().Set(sound, owner); }
void OptionEffects::ClearSoundMute(const ISoundMute* sound) { Sound().Clear(sound); }
ISoundMute* OptionEffects::SoundMute() { return Sound().Get(); }

void OptionEffects::SetNotificationScheduler(INotificationScheduler* scheduler, Platform::Component* owner) {
    Notifications().Set(scheduler, owner);
}
void OptionEffects::ClearNotificationScheduler(const INotificationScheduler* scheduler) { Notifications().Clear(scheduler); }
INotificationScheduler* OptionEffects::NotificationScheduler() { return Notifications().Get(); }

}  // namespace Orvix
