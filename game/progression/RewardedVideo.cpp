/*
 * Passes a request for a rewarded video to the provider if one is set, else to the advertising
 * manager, and with neither reports false at once.
 */
#include "game/progression/RewardedVideo.h"

#include <memory>

#include "framework/core/Log.h"
#include "framework/services/ADManager.h"

namespace Tavrin {
namespace {
// A local static is constructed on first use, so a provider can be set during static
// initialisation.
RewardedVideo::Provider& CurrentProvider() {
    static RewardedVideo::Provider s_provider;
    return s_provider;
}
}  // namespace

void RewardedVideo::SetProvider(Provider provider) { CurrentProvider() = std::move(provider); }

bool RewardedVideo::IsAvailable() {
    if (CurrentProvider()) return true;
    return Orvix::ADManager::IsValidInstance() && Orvix::ADManager::Instance()->IsReadyToRewardAdvertising();
}

void RewardedVideo::Show(Done done) {
    // A provider that reports twice (a late callback after a timeout) must not grant twice.
    auto once = std::make_shared<Done>(std::move(done));
    auto report = [once](bool rewarded) {
        if (!*once) return;
        // Moved out before the call, so a second report made from inside the callback finds
        // nothing left to run.
        Done d = std::move(*once);
        *once = nullptr;
        d(rewarded);
    };
    if (CurrentProvider()) {
        CurrentProvider()(report);
    } else if (Orvix::ADManager::IsValidInstance()) {
        Orvix::ADManager::Instance()->ShowRewardAds(report);
    } else {
        Orvix::Log::Warning("No rewarded video can be shown: there is no advertising manager");
        report(false);
    }
}

}  // namespace Tavrin
