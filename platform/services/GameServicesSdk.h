#pragma once
// The game-services SDK as the game reaches it: the local player's sign-in and leaderboards.
// Completions are called on the main thread, never from inside the call that started them.
#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

class GameServicesSdk {
public:
    using Completion = std::function<void(bool success)>;

    virtual ~GameServicesSdk() = default;

    // The default client configuration, without a server authorisation code.
    virtual void Configure() = 0;
    virtual void SetDebugLog(bool enabled) = 0;
    virtual void ActivateAsSocialPlatform() = 0;

    virtual bool IsAuthenticated() = 0;
    virtual void Authenticate(Completion completion) = 0;
    virtual void SetPopupsAtBottom() = 0;
    virtual void SignOut() = 0;

    // Reports a score to the leaderboard of that identifier.
    virtual void ReportScore(const std::string& leaderboardId, int64_t score, Completion completion) = 0;
    virtual void ShowLeaderboards() = 0;

    // Once a frame on the main loop; providers deliver their pending completions here.
    virtual void Tick() {}
};

}  // namespace Platform
