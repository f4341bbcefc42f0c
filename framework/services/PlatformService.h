#pragma once
// Sign-in and the four leaderboards through the game-services SDK: silent sign-in at start while
// the player allows it, explicit sign-in when a leaderboard is asked for. There are no
// achievements. The outcome of every sign-in attempt is remembered in the AudoSignIn option.
//
// Without an SDK (a development build) the player is never authenticated and nothing is
// reported. The SDK comes from the factory set before the manager is created.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/SystemBehaviour.h"
#include "platform/services/GameServicesSdk.h"

namespace Orvix {

class PlatformService : public Generic::SystemBehaviour<PlatformService> {
public:
    // One configured leaderboard: the game's name for it and its identifiers at the service.
    struct Leaderboard {
        std::string m_category;
        std::string m_androidId;
        std::string m_iosId;
        const std::string& Id() const;
    };
    using SdkFactory = std::function<std::unique_ptr<Platform::GameServicesSdk>()>;

    // The categories the game reports after a round.
    static constexpr const char* SCORE = "Score";
    static constexpr const char* PERFECT = "Perfect";
    static constexpr const char* CUMULATIVE_SCORE = "CumulativeScore";
    static constexpr const char* CUMULATIVE_PERFECT = "CumulativePerfect";

    static void SetSdkFactory(SdkFactory factory);

    // Silent sign-in when allowed, then the leaderboard table; the callback (when given) gets
    // true without waiting for the sign-in.
    void Initialize(InitializeCallback callback) override;
    void SignIn(std::function<void(bool)> resultCallback);
    void SignOut();
    // The configured leaderboard whose category equals `id` ignoring case, or null.
    const Leaderboard* GetLeaderboard(std::string_view id) const;
    // Scores below 1 and reports while signed out or to an unknown leaderboard are dropped.
    void ReportLeaderboard(std::string_view id, int64_t score);
    // Signs in first when needed, behind the progress indicator.
    void OpenLeaderboards();

    bool IsAuthenticated();
    Platform::GameServicesSdk* Sdk() { return m_sdk.get(); }

    std::vector<Leaderboard> m_leaderBoards;

    void OnLateUpdate() override;

protected:
    void OnCreateSingleton() override;

private:
    Platform::Routine SignedInAtEndOfFrame(std::function<void(bool)> resultCallback);

    std::unique_ptr<Platform::GameServicesSdk> m_sdk;
    std::map<std::string, Leaderboard> m_leaderBoardTable;
};

}  // namespace Orvix
