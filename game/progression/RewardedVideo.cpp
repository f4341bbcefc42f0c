#include "game/progression/RewardedVideo.h"

#include <memory>

#include "framework/core/Log.h"

namespace Tavrin {
namespace {
RewardedVideo::Provider& CurrentProvider() {
    static RewardedVideo::Provider s_provider;
    return s_provider;
}
}  // namespace

void RewardedVideo::SetProvider(Provider provider) { CurrentProvider() = std::move(provider); }

bool RewardedVideo::IsAvailable() { return static_cast<bool>(CurrentProvider()); }

void RewardedVideo::Show(Done done) {
    if (!CurrentProvider()) {
        Orvix::Log::Warning("No rewarded video can be shown: no advertising provider is installed");
        if (done) done(false);
        return;
    }
    // A provider that reports twice (a late callback after a timeout) must not grant twice.
    auto once = std::make_shared<Done>(std::move(done));
    CurrentProvider()([once](bool rewarded) {
        if (!*once) return;
        Done d = std::move(*once);
        *once = nullptr;
        d(rewarded);
    });
}

}  // namespace Tavrin
