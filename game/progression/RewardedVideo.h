#pragma once
// The rewarded advertisement as progression asks for it (unlocking a waiting mission now). The
// advertising manager installs itself as the provider; until one is installed no video is
// available and every request reports "not rewarded" at once, so nothing is granted for free.
#include <functional>

namespace Tavrin {

class RewardedVideo {
public:
    // Runs once, with true only when the player watched the video to its end.
    using Done = std::function<void(bool rewarded)>;
    using Provider = std::function<void(Done done)>;

    static void SetProvider(Provider provider);
    static bool IsAvailable();
    static void Show(Done done);
};

}  // namespace Tavrin
