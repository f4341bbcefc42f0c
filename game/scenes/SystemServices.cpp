/*
 * Finds or creates four service singletons, gives them their settings and then initializes the
 * ones that need it. Start works in two passes: settings first, then the Initialize calls in a
 * fixed order, because advertising takes its debug mode from the configuration. Local flags carry
 * the decisions of the first pass into the second.
 */
#include "game/scenes/SystemServices.h"

#include "framework/core/Log.h"
#include "framework/services/ADManager.h"
#include "framework/services/NotificationManager.h"
#include "framework/services/PlatformService.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/SystemConfigure.h"
#include "platform/core/Object.h"

namespace Tavrin {
namespace {
// Returns the existing instance, or adds a new component to root. The object is made for the first
// missing service and shared by later ones in the same Start, so a call that finds them all leaves
// no empty object behind.
template <class T>
T* Ensure(Platform::Object*& root, bool& created) {
    created = !T::IsValidInstance();
    if (!created) return T::Instance();
    if (!root) root = Platform::Object::Create("SystemServices");
    return root->AddComponent<T>();
}
}  // namespace

void SystemServices::Start(bool signIn) {
    using namespace Orvix;
    Platform::Object* root = nullptr;
    bool created = false;
    // The play board brings its own configuration for haptics; it is the one to set up then.
    SystemConfigure* system = Ensure<SystemConfigure>(root, created);
    // Asks IsStarted rather than created, because a configuration that already exists may still be
    // waiting for its Initialize.
    const bool startSystem = !system->IsStarted();
    ServiceSettings::Apply(*system);
    ADManager* ads = Ensure<ADManager>(root, created);
    const bool startAds = created;
    if (startAds) ServiceSettings::Apply(*ads);
    NotificationManager* notifications = Ensure<NotificationManager>(root, created);
    const bool startNotifications = created;
    if (startNotifications) ServiceSettings::Apply(*notifications);
    PlatformService* services = Ensure<PlatformService>(root, created);
    const bool startServices = created;
    if (startServices) ServiceSettings::Apply(*services);

    if (!startSystem && !startAds && !startNotifications && !startServices) return;
    Log::Trace("Initialize Managers.");
    if (startSystem) system->Initialize(nullptr);
    if (startAds) ads->Initialize(system->IsDebugMode(), nullptr);
    if (startNotifications) notifications->Initialize(nullptr);
    if (!signIn) return;
    Log::Info("Verified Country - " + SystemConfigure::UserLocaleCountryCode());
    if (startServices) services->Initialize(nullptr);
}

void SystemServices::SignIn() {
    if (Orvix::PlatformService::IsValidInstance()) Orvix::PlatformService::Instance()->Initialize(nullptr);
}

}  // namespace Tavrin
