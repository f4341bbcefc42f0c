#pragma once
// A game-services SDK a test drives by hand: sign-in completes when the test says so, with the
// result it names; reports and calls are recorded in order.
#include <string>
#include <vector>

#include "platform/services/GameServicesSdk.h"

namespace Platform {

class ScriptedGameServicesSdk : public GameServicesSdk {
public:
    struct Report {
        std::string leaderboardId;
        int64_t score = 0;
        bool operator==(const Report&) const = default;
    };

    void Configure() override { m_calls.push_back("Configure"); }
    void SetDebugLog(bool enabled) override { m_calls.push_back(enabled ? "SetDebugLog(true)" : "SetDebugLog(false)"); }
    void ActivateAsSocialPlatform() override { m_calls.push_back("ActivateAsSocialPlatform"); }
    bool IsAuthenticated() override { return m_authenticated; }
    void Authenticate(Completion completion) override;
    void SetPopupsAtBottom() override { m_calls.push_back("SetPopupsAtBottom"); }
    void SignOut() override;
    void ReportScore(const std::string& leaderboardId, int64_t score, Completion completion) override;
    void ShowLeaderboards() override { m_calls.push_back("ShowLeaderboards"); }

    bool HasPendingSignIn() const { return static_cast<bool>(m_pendingSignIn); }
    // Ends the pending sign-in; the player is authenticated afterwards exactly when `success`.
    void CompleteSignIn(bool success);

    bool m_authenticated = false;
    int m_signInAttempts = 0;
    std::vector<Report> m_reports;
    std::vector<std::string> m_calls;

private:
    Completion m_pendingSignIn;
};

}  // namespace Platform
