#pragma once
// The rewarded advertisement as progression asks for it (unlocking a waiting mission now): the
// advertising manager's rewarded video, or a provider set in its place (tests, tools). With
// neither, no video is available and a request reports "not rewarded" at once, so nothing is
// granted for free.
#include <functional>

namespace Tavrin {

class RewardedVideo {
public:
    // Runs once, with true only when the player watched the video to its end.
    using Done = std::function<void(bool rewarded)>;
    using Provider = std::function<void(Done done)>;

    // Stands in for the advertising manager; empty goes back to it.
    static void SetProvider(Provider provider);
    static bool IsAvailable();
    static void Show(Done done);
};

}  // namespace Tavrin
